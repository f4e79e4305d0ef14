// A pair of horizontal arrows that step a position down or up, reachable with Tab and
// worked with the arrow keys as well as the mouse.
#pragma once

#include <QWidget>

class QToolButton;

namespace jov::qt {

class UpDownWidget : public QWidget {
  Q_OBJECT

 public:
  explicit UpDownWidget(QWidget* parent = nullptr);
  QToolButton* DownArrow() const { return down_; }
  QToolButton* UpArrow() const { return up_; }

 Q_SIGNALS:
  // -1 for the left (down) arrow, +1 for the right (up) arrow.
  void Stepped(int direction);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QToolButton* down_;
  QToolButton* up_;
};

}  // namespace jov::qt
