#include "qt/binder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "qt/keys.h"
#include "qt/log_view.h"
#include "qt/text.h"
#include "qt/updown_widget.h"

namespace jov::qt {

namespace {

QString Q(const std::string& s) { return ToQt(s); }

// Hands the keys pressed in a widget to its control's key-down event, before the
// widget's own handling of the key.
class KeyForwarder : public QObject {
 public:
  KeyForwarder(Control& c, const Binder& binder, QObject* parent) : QObject(parent), c_(c), binder_(binder) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && c_.OnKeyDown) {
      const auto* keyEvent = static_cast<QKeyEvent*>(event);
      // Tab moves the focus before a control sees the key.
      if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) return false;
      // Alt and the keys pressed with it are the window's accelerators: a drive list
      // that dropped down on them would take the accelerator for itself.
      if (keyEvent->key() == Qt::Key_Alt || (keyEvent->modifiers() & Qt::AltModifier) != 0) return false;
      const std::string key = KeyName(*keyEvent);
      binder_.Act([&] { c_.OnKeyDown(key); });
    }
    return false;
  }

 private:
  Control& c_;
  const Binder& binder_;
};

// Shows the memo's new lines when the event loop runs, so that a handler that logs many
// lines costs one update of the view, not one a line; a clear shows at once.
class MemoFollower : public QObject {
 public:
  MemoFollower(TMemo& memo, LogView* w) : QObject(w), memo_(memo), w_(w) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &MemoFollower::Flush);
  }
  void Changed() {
    if (memo_.Count() < static_cast<std::size_t>(w_->RowCount())) w_->Sync();
    if (memo_.Count() > static_cast<std::size_t>(w_->RowCount()) && !timer_.isActive()) timer_.start();
  }
  void Flush() {
    if (w_->Sync()) w_->ScrollToEnd();
  }

 private:
  TMemo& memo_;
  LogView* w_;
  QTimer timer_;
};

}  // namespace

Binder::Binder(ErrorSink onError) : onError_(std::move(onError)) {}

Binder::~Binder() {
  for (auto& [control, id] : subscriptions_) control->Unsubscribe(id);
}

void Binder::Act(const std::function<void()>& action) const {
  try {
    action();
  } catch (const std::exception& e) {
    onError_(e);
  }
}

void Binder::Follow(Control& c, std::function<void()> sync) {
  sync();
  subscriptions_.emplace_back(&c, c.Subscribe(std::move(sync)));
}

void Binder::Common(Control& c, QWidget* w, bool forwardKeys) {
  w->setObjectName(Q(c.Name()));
  if (forwardKeys) w->installEventFilter(new KeyForwarder(c, *this, w));
  QPointer<QWidget> guard(w);
  Follow(c, [&c, guard] {
    if (!guard) return;
    guard->setToolTip(Q(c.Hint()));
    guard->setEnabled(c.Enabled());
    // Only the widget's own shown or hidden state: a child also waits for its window.
    if (guard->isHidden() == c.Visible()) guard->setVisible(c.Visible());
  });
}

void Binder::Button(TButton& c, QAbstractButton* w) {
  Common(c, w);
  Follow(c, [&c, w] { w->setText(Q(c.Caption())); });
  QObject::connect(w, &QAbstractButton::clicked, w, [this, &c] { Act([&] { c.Click(); }); });
}

void Binder::CheckBox(TCheckBox& c, QCheckBox* w) {
  Common(c, w);
  auto sync = [&c, w] {
    w->setText(Q(c.Caption()));
    w->setChecked(c.Checked());
  };
  Follow(c, sync);
  QObject::connect(w, &QAbstractButton::clicked, w, [this, &c, sync] {
    Act([&] { c.Click(); });
    // The widget toggled itself; the control decides what it shows.
    sync();
  });
}

void Binder::Label(TLabel& c, QLabel* w) {
  Common(c, w);
  Follow(c, [&c, w] { w->setText(Q(c.Caption())); });
}

void Binder::Edit(TEdit& c, QLineEdit* w) {
  Common(c, w);
  if (c.MaxLength() > 0) w->setMaxLength(c.MaxLength());
  auto sync = [&c, w] {
    const QString text = Q(c.Text());
    if (w->text() == text) return;
    const int cursor = w->cursorPosition();
    w->setText(text);
    w->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
  };
  Follow(c, sync);
  QObject::connect(w, &QLineEdit::textEdited, w, [this, &c, sync](const QString& text) {
    Act([&] { c.UserSet(FromQt(text)); });
    sync();
  });
}

void Binder::ComboBox(TComboBox& c, QComboBox* w) {
  Common(c, w);
  auto sync = [&c, w] {
    const auto& items = c.Items();
    bool same = w->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < w->count(); ++i) same = w->itemText(i) == Q(items[static_cast<std::size_t>(i)]);
    if (!same) {
      const QSignalBlocker block(w);
      w->clear();
      for (const auto& item : items) w->addItem(Q(item));
    }
    w->setMaxVisibleItems(std::max(c.DropDownCount, 1));
    if (w->currentIndex() != c.ItemIndex()) {
      const QSignalBlocker block(w);
      w->setCurrentIndex(c.ItemIndex());
    }
  };
  Follow(c, sync);
  QObject::connect(w, &QComboBox::activated, w, [this, &c, sync](int index) {
    Act([&] { c.Select(index); });
    sync();
  });
}

void Binder::Memo(TMemo& c, LogView* w) {
  Common(c, w);
  auto* follower = new MemoFollower(c, w);
  QPointer<MemoFollower> guard(follower);
  Follow(c, [guard] {
    if (guard) guard->Changed();
  });
}

void Binder::StatusBar(TStatusBar& c, QWidget* bar, const std::vector<QLabel*>& panels) {
  bar->setObjectName(Q(c.Name()));
  Follow(c, [&c, panels] {
    for (std::size_t i = 0; i < panels.size() && static_cast<int>(i) < c.PanelCount(); ++i) {
      panels[i]->setText(Q(c.Panel(static_cast<int>(i))));
    }
  });
}

void Binder::UpDown(TUpDown& c, UpDownWidget* w) {
  Common(c, w);
  QObject::connect(w, &UpDownWidget::Stepped, w,
                   [this, &c](int direction) { Act([&] { c.Click(c.Position() + direction * c.Increment()); }); });
}

}  // namespace jov::qt
