// Binds widgets to the controls of a form: each widget shows its control's state and
// is refreshed whenever the control changes; what the user does to the widget becomes
// the control's user action, run so that an error escaping a handler reaches the
// application's error box. The widget's object name is the control's name.
#pragma once

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "controls/controls.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace jov::qt {

class LogView;
class UpDownWidget;

class Binder {
 public:
  using ErrorSink = std::function<void(const std::exception&)>;
  explicit Binder(ErrorSink onError);
  // Stops following the controls; they must outlive the binder.
  ~Binder();
  Binder(const Binder&) = delete;
  Binder& operator=(const Binder&) = delete;

  // Runs a user action; a std::exception that escapes it goes to the error sink.
  void Act(const std::function<void()>& action) const;

  // Calls sync now and after every change of c.
  void Follow(Control& c, std::function<void()> sync);

  // Name, hint, enabled and visible state, and (unless the caller takes the keys
  // itself) the key-down event of any control.
  void Common(Control& c, QWidget* w, bool forwardKeys = true);

  void Button(TButton& c, QAbstractButton* w);
  void CheckBox(TCheckBox& c, QCheckBox* w);
  void Label(TLabel& c, QLabel* w);
  void Edit(TEdit& c, QLineEdit* w);
  void ComboBox(TComboBox& c, QComboBox* w);
  // Lines added while a handler runs are shown together when the event loop next runs.
  void Memo(TMemo& c, LogView* w);
  // One label a panel.
  void StatusBar(TStatusBar& c, QWidget* bar, const std::vector<QLabel*>& panels);
  void UpDown(TUpDown& c, UpDownWidget* w);

 private:
  ErrorSink onError_;
  std::vector<std::pair<Control*, int>> subscriptions_;
};

}  // namespace jov::qt
