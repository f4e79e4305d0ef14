// What the desktop program asks of the machine it runs on: the folder it keeps its
// files in and whether its windows can be translucent.
#pragma once

#include <QMargins>
#include <string>

class QIcon;
class QWidget;

namespace jov::qt {

// True when the window system of the running application shows window opacity.
bool CanShowTranslucentWindows();

// The program's icon: the installed theme's, else the one carried inside the program.
QIcon ProgramIcon();

// The frame the window manager will draw around the window, asked before the window
// is first shown, so that it can be shown at its size at once; empty where the window
// system cannot tell (not X11, no window manager, no answer within the wait).
QMargins RequestFrameExtents(QWidget& window, int waitMs);

}  // namespace jov::qt
