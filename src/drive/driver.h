// Runs the main window without a display from a script of user actions, one action a
// line, and prints what the script asks for and every box that is shown.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mainwindow/dialogs.h"
#include "mainwindow/frm_main.h"

namespace jov {

class Driver : public Dialogs, public MessagePump, public TextMeasure {
 public:
  Driver(std::ostream& out, MountTable& mounts, std::string startupDir);
  ~Driver() override;

  // Starts the program as its entry point does with the quiet switch.
  void Start();
  // False when the line cannot be understood.
  bool RunLine(const std::string& line);
  Tfrm_Main& Form() { return *form_; }

  // Dialogs
  bool Execute(TFileDialog& dialog) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& value) override;
  void MessageBox(const std::string& title, const std::string& text, BoxKind kind) override;
  // Answered by "answer Confirm yes|no", and then shown as a box with its answer; a
  // question the script does not answer is confirmed without a line, as scripts
  // written before the program asked expect.
  bool Confirm(const std::string& title, const std::string& text) override;
  // MessagePump: runs the lines queued by "pump" before this processing began.
  void ProcessMessages() override;
  // TextMeasure: 7 pixels a character, whatever the font.
  int TextWidth(const std::string& control, const std::string& text) override;

 private:
  // A user action: errors that escape a handler go to the application's error box.
  template <typename F>
  void Act(F&& action);
  // The lines that name no control first (nullopt: not one of them), then those of a
  // control and of a grid; false for a line not understood.
  std::optional<bool> RunScriptLine(const std::string& line, const std::vector<std::string>& words);
  bool RunControlLine(const std::vector<std::string>& words, Control& c);
  bool RunGridLine(const std::vector<std::string>& words, Control& c);
  bool Print(const std::vector<std::string>& words);
  bool PrintControl(Control& c, const std::string& property);
  bool PrintGrid(TStringGrid& grid, const std::string& property);
  // False when no answer is queued or the answer is to cancel.
  bool NextAnswer(const std::string& dialog, std::vector<std::string>& words);

  std::ostream& out_;
  MountTable& mounts_;
  std::string startupDir_;
  std::unique_ptr<Tfrm_Main> form_;
  struct Answer {
    bool cancel = false;
    std::vector<std::string> words;
  };
  std::map<std::string, std::deque<Answer>> answers_;
  std::deque<std::string> pumped_;
};

}  // namespace jov
