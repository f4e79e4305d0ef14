// What the desktop program asks of the machine it runs on: the folder it keeps its
// files in and whether its windows can be translucent.
#pragma once

#include <string>

namespace jov::qt {

// True when the window system of the running application shows window opacity.
bool CanShowTranslucentWindows();

}  // namespace jov::qt
