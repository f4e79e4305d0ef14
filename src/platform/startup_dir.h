// Where the programs keep their files: the folder of the program file, or the user's
// data folder when an installed program's folder cannot be written.
#pragma once

#include <string>

namespace jov {

// The program's folder, ending with "/", when it is writable and no system folder (a
// build tree, a folder of the program's own); otherwise the user's
// "$XDG_DATA_HOME/jovaro/" (by default "~/.local/share/jovaro/"), created on demand,
// for every user, root too. Returns programDir unchanged (with its "/") when no
// fallback can be made.
std::string ChooseStartupDir(const std::string& programDir);

// A folder of installed programs (named bin, sbin or libexec) or inside a tree the
// system owns (/usr, /opt, /etc, ...).
bool IsSystemFolder(const std::string& dir);

}  // namespace jov
