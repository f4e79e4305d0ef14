/*
 * Fits a window and its frame into the available area of a screen. KeepOnScreen runs the whole
 * path: it looks up the area and the frame, FitInside cuts the size, FitCorner picks the corner
 * and MoveFrameTo places the window. Sizes passed between these steps exclude the frame, while
 * corners are those of the frame.
 */
#include "qt/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace jov::qt {

namespace {

QMargins& LastFrame() {
  static QMargins frame;
  return frame;
}

}  // namespace

QRect AvailableAreaAt(QPoint point) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  // A point on no screen falls back to the primary one. With no screen at all the area is empty,
  // which FitInside and FitCorner answer by returning their input.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QRect AvailableArea(const QWidget& window) {
  if (window.isVisible() && window.screen() != nullptr) return window.screen()->availableGeometry();
  return AvailableAreaAt(window.frameGeometry().center());
}

QMargins FrameOf(const QWidget& window) {
  // Before the window manager framed the window, the program's windows share its
  // frame. A full screen window has none.
  const QWindow* handle = window.windowHandle();
  if (handle != nullptr && handle->handle() != nullptr) {
    const QMargins frame = handle->frameMargins();
    if (!frame.isNull() || window.isFullScreen()) return frame;
  }
  return LastFrame();
}

void RememberFrame(QMargins frame) {
  if (!frame.isNull()) LastFrame() = frame;
}

QSize FitInside(QSize design, QMargins frame, const QRect& area) {
  if (area.isEmpty()) return design;
  const QSize room = area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  // In an 800x600 area with margins 4, 30, 4, 4 the room is 792x566, so a 1000x500 design becomes
  // 792x500. The floor of 1x1 matters where the margins exceed the area.
  return design.boundedTo(room).expandedTo(QSize(1, 1));
}

QPoint FitCorner(QPoint wanted, QSize inside, QMargins frame, const QRect& area) {
  if (area.isEmpty()) return wanted;
  const QSize outer = inside + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  // The top left wins where the window is larger: the title bar stays where it can be
  // dragged.
  const int x = std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - outer.width()));
  const int y = std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - outer.height()));
  return {x, y};
}

void MoveFrameTo(QWidget& window, QPoint corner) {
  if (!window.isVisible()) {
    window.move(corner);
    return;
  }
  const QMargins frame = FrameOf(window);
  window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window.size()));
}

void KeepOnScreen(QWidget& window, QSize design) {
  const QRect area = AvailableArea(window);
  const QMargins frame = FrameOf(window);
  const QSize inside = FitInside(design, frame, area);
  // Lowered before the resize, because Qt holds a widget to its minimum size.
  window.setMinimumSize(window.minimumSize().boundedTo(inside));
  if (window.size() != inside) window.resize(inside);
  const QPoint corner = FitCorner(window.frameGeometry().topLeft(), inside, frame, area);
  if (corner != window.frameGeometry().topLeft()) MoveFrameTo(window, corner);
}

}  // namespace jov::qt
