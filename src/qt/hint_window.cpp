#include "qt/hint_window.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QWidget>

namespace jov::qt {

HintWindow::HintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("HintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setTextFormat(Qt::PlainText);  // "&" is drawn as it is
  setWordWrap(true);
  setMargin(3);
  QFont f;
  f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
  f.setPointSize(8);
  f.setBold(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  setAutoFillBackground(true);
  setWindowOpacity(kAlpha / 255.0);
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kHideTimeoutMs);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void HintWindow::ShowHint(const QString& text, const QPoint& cursorPos, QWidget* owner) {
  owner_ = owner;
  setText(text);
  const int natural = fontMetrics().horizontalAdvance(text) + 2 * margin() + 2;
  const int width = std::min(natural, kMaxWidth);
  setFixedWidth(width);
  setFixedHeight(heightForWidth(width));
  QPoint at = cursorPos + QPoint(kOffset, kOffset);
  // Kept on the screen, as the system keeps its hint windows.
  if (const QScreen* screen = QGuiApplication::screenAt(cursorPos)) {
    const QRect area = screen->availableGeometry();
    at.setX(std::min(at.x(), area.right() - width));
    at.setY(std::min(at.y(), area.bottom() - height()));
  }
  move(at);
  show();
  raise();
  hideTimer_.start();
}

HintFilter::HintFilter(QObject* parent) : QObject(parent) {}

bool HintFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w == nullptr) return false;
      // The nearest widget with a hint, as the toolkit's tool tips look up the parents.
      QWidget* owner = w;
      while (owner != nullptr && owner->toolTip().isEmpty() && !owner->isWindow()) owner = owner->parentWidget();
      if (owner == nullptr || owner->toolTip().isEmpty()) {
        window_.hide();
      } else if (!window_.isVisible() || window_.Owner() != owner) {
        window_.ShowHint(owner->toolTip(), static_cast<QHelpEvent*>(event)->globalPos(), owner);
      }
      return true;
    }
    case QEvent::Leave:
      if (watched == window_.Owner()) window_.hide();
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
      if (window_.isVisible()) window_.hide();
      return false;
    default:
      return false;
  }
}

}  // namespace jov::qt
