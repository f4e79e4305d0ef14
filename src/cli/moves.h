// New names that come from the user rather than from filters: a map file of
// OLD<TAB>NEW lines, or the names edited in the user's editor. Every line is checked
// before anything is planned; a bad line refuses the whole run.
#pragma once

#include <string>
#include <vector>

#include "cli/run_report.h"
#include "cli/scan.h"

namespace jov::cli {

struct MapResult {
  bool ok = false;  // false: each fault has been reported, naming its line
  ShownRun run;     // the plan of moves, not yet checked
};

// path "-" reads standard input.
MapResult ReadMap(FileSystem& fs, const MountTable& mounts, const std::string& path, bool anyDrive, Progress& progress);

// The paths of a list, one a line or, with nul, NUL-separated; empty ones left out.
// path "-" reads standard input. Raises EInOutError.
std::vector<std::string> ReadPathList(const std::string& path, bool nul);

using EditResult = MapResult;

// Writes "NUMBER<TAB>NAME" lines to a temporary file, runs $VISUAL or $EDITOR (or vi)
// on it and reads the lines back.
EditResult EditNames(FileSystem& fs, const InputFiles& files);

}  // namespace jov::cli
