// Windows within the screen's available area: the design sizes are kept where they
// fit, and where they do not the window takes the room there is (its minimum gives way,
// its contents scroll), placed so that its frame and title bar stay on the screen.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace jov::qt {

// The available area of the screen the window is on, or of the screen under the
// point, or of the primary screen.
QRect AvailableArea(const QWidget& window);
QRect AvailableAreaAt(QPoint point);

// The window's frame as the window manager draws it: the real one once the window is
// framed, before that the last one seen on any window of the program (none at first).
QMargins FrameOf(const QWidget& window);
void RememberFrame(QMargins frame);

// The inside size for a design inside size that fits the area with the frame.
QSize FitInside(QSize design, QMargins frame, const QRect& area);
// Where the window's outer corner goes so that its outer size lies within the area,
// moved as little as possible from the wanted corner.
QPoint FitCorner(QPoint wanted, QSize inside, QMargins frame, const QRect& area);

// Moves the window's outer corner there: a shown window is placed by its inside, as
// its frame is known then; a hidden one by its corner, as the window manager frames it.
void MoveFrameTo(QWidget& window, QPoint corner);

// Resizes (within the design size) and moves the window into the available area of
// its screen; the window's minimum gives way where the area is smaller.
void KeepOnScreen(QWidget& window, QSize design);

}  // namespace jov::qt
