// The view of the conversion-types help window: a tool window that stays on top,
// at the place its form holds, with the fixed text; a click into the text or the close
// box closes it, and the view goes once its form is hidden.
#pragma once

#include <QWidget>
#include <memory>

#include "mainwindow/help_form.h"
#include "qt/binder.h"

namespace jov::qt {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // The window keeps its form alive and deletes itself once the form is hidden.
  HelpWindow(std::shared_ptr<TForm4> form, Binder::ErrorSink onError, QWidget* parent);
  ~HelpWindow() override;
  TForm4& Form() { return *form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Sync();

  std::shared_ptr<TForm4> form_;
  Binder binder_;
  bool closing_ = false;
};

}  // namespace jov::qt
