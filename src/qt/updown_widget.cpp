/*
 * Turns clicks on two arrow buttons and the arrow keys into one signal, Stepped; it holds no
 * position itself.
 */
#include "qt/updown_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace jov::qt {

UpDownWidget::UpDownWidget(QWidget* parent)
    : QWidget(parent), down_(new QToolButton(this)), up_(new QToolButton(this)) {
  setFocusPolicy(Qt::StrongFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (QToolButton* b : {down_, up_}) {
    // The focus stays on the widget, so Tab stops here once and the keys reach keyPressEvent.
    b->setFocusPolicy(Qt::NoFocus);
    // A held button goes on emitting clicked, and so Stepped.
    b->setAutoRepeat(true);
    b->setFixedSize(16, 18);
    row->addWidget(b);
  }
  down_->setArrowType(Qt::LeftArrow);
  up_->setArrowType(Qt::RightArrow);
  connect(down_, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(-1); });
  connect(up_, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(+1); });
}

void UpDownWidget::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      Q_EMIT Stepped(-1);
      return;
    case Qt::Key_Right:
    case Qt::Key_Up:
      Q_EMIT Stepped(+1);
      return;
    default:
      // The base class ignores the key, which lets the parent have it.
      QWidget::keyPressEvent(event);
  }
}

}  // namespace jov::qt
