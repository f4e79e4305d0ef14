// What the desktop program asks of the machine it runs on: the folder it keeps its
// files in and whether its windows can be translucent.
#pragma once

#include <string>

namespace jov::qt {

// The program's folder, ending with "/", when it is writable; otherwise the user's
// "$XDG_DATA_HOME/jovaro/" (by default "~/.local/share/jovaro/"), created on demand.
// Returns programDir unchanged (with its "/") when no fallback can be made.
std::string ChooseStartupDir(const std::string& programDir);

// True when the window system of the running application shows window opacity.
bool CanShowTranslucentWindows();

}  // namespace jov::qt
