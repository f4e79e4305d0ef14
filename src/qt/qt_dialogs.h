// The real waiting windows of the desktop program (file dialogs, input box, message
// boxes), the processing of pending window messages and the measuring of texts in the
// font of a control.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <map>
#include <memory>

#include "mainwindow/dialogs.h"

class QFileDialog;
class QWidget;

namespace jov::qt {

// "Audio files (WAV/MP3)" with "*.WAV;*.MP3" as Qt name filters: Qt reads the patterns
// from the last parentheses and matches them case-sensitively, so every letter becomes
// a set of both cases, and "*.*" (every file, on the platform the program began on) becomes "*".
QString QtNameFilter(const FileFilter& filter);

class QtDialogs : public Dialogs, public MessagePump, public TextMeasure {
 public:
  QtDialogs();
  ~QtDialogs() override;

  bool Execute(TFileDialog& dialog) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& value) override;
  void MessageBox(const std::string& title, const std::string& text, BoxKind kind) override;
  bool Confirm(const std::string& title, const std::string& text) override;
  void ShowModal(const std::shared_ptr<TForm>& window) override;
  void ShowModeless(const std::shared_ptr<TForm>& window) override;
  void ProcessMessages() override;
  void KeepAlive() override;
  void Paint() override;
  int TextWidth(const std::string& control, const std::string& text) override;

 private:
  QWidget* FindWidget(const std::string& name);
  // The application's error box, for an error escaping a handler of a secondary window.
  std::function<void(const std::exception&)> ErrorBox();
  // One Qt dialog per file dialog of the form, kept for the life of the program so
  // that each remembers the folder the user was last in, as the system's dialogs do.
  std::map<std::string, std::unique_ptr<QFileDialog>> fileDialogs_;
  std::map<std::string, QPointer<QWidget>> widgets_;
  // When the window last painted: a long step asks far more often than an eye can see.
  QElapsedTimer sincePump_;
};

}  // namespace jov::qt
