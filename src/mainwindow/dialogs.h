// The waiting windows of the program (file dialogs, input box, message boxes), the
// processing of pending window messages and the measuring of texts: the desktop
// program shows real ones, the driver answers from its script.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jov {

class TForm;

struct FileFilter {
  std::string description;
  std::string patterns;  // "*.WAV;*.MP3"
};

// The settings and the result of an open or save dialog.
struct TFileDialog {
  std::string Name;
  std::string Title;
  std::vector<FileFilter> Filters;
  std::string DefaultExt;
  std::string InitialDir;
  std::string FileName;            // in: the proposed name; out: the chosen one
  std::vector<std::string> Files;  // out: every chosen file (multiple selection)
  bool Save = false;
  bool MultiSelect = false;
  bool OverwritePrompt = false;
  bool MustExist = false;
};

// kPlain: a box with no icon.
enum class BoxKind { kError, kInformation, kWarning, kConfirmation, kPlain };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // False when the user cancels.
  virtual bool Execute(TFileDialog& dialog) = 0;
  // The text typed, or nothing when the user cancels.
  virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& value) = 0;
  // Shows a modal box with one OK button and returns when it is closed.
  virtual void MessageBox(const std::string& title, const std::string& text, BoxKind kind) = 0;
  // A question with Yes and No buttons, No being the default; true for Yes. A window
  // that cannot ask takes the default.
  virtual bool Confirm(const std::string& title, const std::string& text) {
    (void)title;
    (void)text;
    return false;
  }
  // A secondary window of the program, already made visible: modal returns once it is
  // hidden again, modeless at once. Without a display both return at once, and the
  // window stays open until its state is closed.
  virtual void ShowModal(const std::shared_ptr<TForm>& window) { (void)window; }
  virtual void ShowModeless(const std::shared_ptr<TForm>& window) { (void)window; }
};

class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual void ProcessMessages() = 0;
  // Lets a window paint and take Escape during a long step, where the step itself has
  // no pause for window messages: nothing else of the program runs meanwhile.
  virtual void KeepAlive() {}
  // As KeepAlive, now, however recently the window painted: for a step whose changes
  // cost the paint more the more of them wait.
  virtual void Paint() { KeepAlive(); }
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Width in pixels of the text in the font of the named control.
  virtual int TextWidth(const std::string& control, const std::string& text) = 0;
};

}  // namespace jov
