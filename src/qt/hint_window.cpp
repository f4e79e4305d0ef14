#include "qt/hint_window.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace jov::qt {

namespace {

QFont HintFont() {
  QFont f;
  f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
  f.setPointSize(8);
  f.setBold(true);
  return f;
}

constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

}  // namespace

void FloodFill(QImage& image, QPoint start, QColor target, QColor fill) {
  const QRgb from = target.rgb();
  const QRgb to = fill.rgb();
  if (!image.rect().contains(start) || from == to) return;
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  auto at = [&image](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(y))[x]; };
  if ((at(start.x(), start.y()) | 0xff000000u) != (from | 0xff000000u)) return;
  std::vector<QPoint> todo{start};
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    if (!image.rect().contains(p)) continue;
    QRgb& px = at(p.x(), p.y());
    if ((px | 0xff000000u) != (from | 0xff000000u)) continue;
    px = to | 0xff000000u;
    todo.insert(todo.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
  }
}

HintWindow::HintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("HintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(HintFont());
  setWindowOpacity(kAlpha / 255.0);
  hideTimer_.setSingleShot(true);
  hideTimer_.setInterval(kHideTimeoutMs);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

QSize HintWindow::SizeFor(const QString& text) const {
  const QRect extent = QFontMetrics(HintFont()).boundingRect(QRect(0, 0, kMaxWidth, 1 << 20), kTextFlags, text);
  return {extent.width() + 6, extent.height() + 2};
}

void HintWindow::ShowHint(const QString& text, const QPoint& cursorPos, QWidget* owner) {
  owner_ = owner;
  text_ = text;
  // Each hint takes the size of its own text, never the last one's.
  const QSize size = SizeFor(text);
  setFixedSize(size);
  QPoint at = cursorPos + QPoint(kOffset, kOffset);
  // Kept on the screen, as the system keeps its hint windows.
  if (const QScreen* screen = QGuiApplication::screenAt(cursorPos)) {
    const QRect area = screen->availableGeometry();
    at.setX(std::min(at.x(), area.right() - size.width()));
    at.setY(std::min(at.y(), area.bottom() - size.height()));
  }
  move(at);
  show();
  raise();
  update();
  hideTimer_.start();
}

QImage HintWindow::PaintHint() {
  // The toolkit's part: the window's background in the hint colour, black.
  QImage canvas(size(), QImage::Format_RGB32);
  canvas.fill(QColor(0, 0, 0));
  {
    QPainter p(&canvas);
    // 1. The text rectangle: 2 pixels in at the left and top, 8 out at the right and bottom.
    const int left = 2, top = 2, right = width() + 8, bottom = height() + 8;
    // 3. to 4. The polygon with the pen and brush the last painting left.
    brush_.setStyle(Qt::SolidPattern);
    p.setPen(pen_);
    p.setBrush(brush_);
    const QPoint corner[] = {{0, 0}, {25, 3}, {28, 6}, {15, 9}};
    p.drawPolygon(corner, 4);
    // 5. to 6. An ellipse from the middle of the text rectangle to a random point.
    pen_ = QPen(QColor(68, 68, 68), 4, Qt::SolidLine);
    p.setPen(pen_);
    const QPoint centre((left + right) / 2, (top + bottom) / 2);
    const int rx = static_cast<int>(random_() % static_cast<unsigned>(right - left));
    const int ry = static_cast<int>(random_() % static_cast<unsigned>(bottom - top));
    p.drawEllipse(QRect(centre, QPoint(rx, ry)).normalized());
  }
  // 7. The grey of the outline around (7, 5) turns a lighter grey.
  brush_ = QBrush(QColor(85, 85, 85), Qt::SolidPattern);
  FloodFill(canvas, QPoint(7, 5), QColor(68, 68, 68), brush_.color());
  // 8. to 9. White bold text on the dark red of the brush, wrapped, "&" as it is.
  brush_ = QBrush(QColor(32, 0, 0), Qt::SolidPattern);
  {
    QPainter p(&canvas);
    p.setFont(HintFont());
    p.setPen(QColor(255, 255, 255));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(brush_);
    p.setLayoutDirection(layoutDirection());
    const QRect r(QPoint(2, 2), QPoint(width() + 8 - 1, height() + 8 - 1));
    p.drawText(r, kTextFlags, text_);
  }
  // 10. Translucent.
  setWindowOpacity(kAlpha / 255.0);
  return canvas;
}

void HintWindow::paintEvent(QPaintEvent*) {
  const QImage canvas = PaintHint();
  QPainter(this).drawImage(0, 0, canvas);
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
