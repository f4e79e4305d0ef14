// The commands of jovaro-cli and what they share: the options as parsed, the program
// folder, the mount table. Each command returns the exit code.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_env.h"
#include "cli/output.h"
#include "cli/scan.h"
#include "platform/filesystem.h"
#include "platform/mounts.h"

namespace jov::cli {

enum ExitCode : int { kExitDone = 0, kExitRefused = 1, kExitUsage = 2 };

struct Common {
  Form form = Form::kPlain;
  bool quiet = false;
  bool apply = false;
  std::string programFolder;
  MountTable mounts;
  FileSystem* fs = &RealFileSystem();
};

// One filter option as given, or a saved filter list to load in its place.
struct FilterArg {
  ConvRec filter;
  std::string listPath;  // set for --filters
};

struct RenameArgs {
  std::vector<FilterArg> filters;
  std::vector<std::string> paths;
  std::string mapPath;  // --map
  bool all = false;
  ScanOptions scan;
  SettingOptions settings;
};

int RunRename(Common& common, const RenameArgs& args);
int RunEdit(Common& common, const RenameArgs& args);
int RunUndo(Common& common, const std::string& record);
int RunRecords(Common& common);

struct DupesArgs {
  std::vector<std::string> paths;
  ScanOptions scan;
  bool pairs = false;
};
int RunDupes(Common& common, const DupesArgs& args);

}  // namespace jov::cli
