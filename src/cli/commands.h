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
  bool noUndo = false;    // an applied run keeps no undo record
  bool anyDrive = false;  // files on removable and network drives are taken too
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
  std::string filesFrom;  // --files-from
  std::string mapPath;    // --map
  bool all = false;
  ScanOptions scan;
  SettingOptions settings;
};

// The paths given and those of --files-from; false when the list cannot be read (said
// on standard error).
bool AllPaths(const Common& common, const std::vector<std::string>& given, const std::string& filesFrom,
              std::vector<std::string>& paths);
// The undo folder an applied run writes its record in, made when it is missing; empty
// with --no-undo. Raises std::runtime_error when the folder cannot be made.
std::string UndoFolderForRun(const Common& common);

int RunRename(Common& common, const RenameArgs& args);
int RunEdit(Common& common, const RenameArgs& args);
int RunUndo(Common& common, const std::string& record);
int RunRecords(Common& common);

struct DupesArgs {
  std::vector<std::string> paths;
  std::string filesFrom;  // --files-from
  ScanOptions scan;
  bool pairs = false;
  bool hardLinks = false;  // two names of one file are duplicates
};
int RunDupes(Common& common, const DupesArgs& args);

}  // namespace jov::cli
