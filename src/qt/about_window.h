// The view of the About window: a fixed tool window with the picture, the credits over
// it and the two buttons; run modally until its state is hidden.
#pragma once

#include <QDialog>
#include <memory>

#include "mainwindow/about_form.h"
#include "qt/binder.h"

class QPlainTextEdit;

namespace jov::qt {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  // The window keeps its form alive; parent: the window it is centred on.
  AboutWindow(std::shared_ptr<TForm2> form, Binder::ErrorSink onError, QWidget* parent);
  ~AboutWindow() override;

  TForm2& Form() { return *form_; }
  // Shows the window modally until its form is hidden.
  void Run();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Sync();

  std::shared_ptr<TForm2> form_;
  Binder binder_;
};

}  // namespace jov::qt
