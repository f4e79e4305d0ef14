// Which entries of a scanned folder the command line takes: its own rules, kept apart
// from the walk so that they can follow it wherever the walk goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jov::cli {

struct ScanRules {
  std::string mask;                  // as typed; empty means "*", every name
  bool hidden = false;               // names starting with "." are taken too
  std::vector<std::string> exclude;  // shell patterns a name must not match
};

// Whether a folder scan takes the entry: a file by the mask, the hidden switch and the
// exclusions, a folder (to enter) by the last two. A mask the Add folder dialog takes
// as an error sets maskError and matches.
bool ScanTakes(const ScanRules& rules, std::string_view name, bool folder, bool& maskError);

}  // namespace jov::cli
