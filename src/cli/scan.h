// The files a command works on: the paths given, folders scanned (the names the rules
// take, subfolders on request, links to folders not followed, only fixed disks unless
// any drive is allowed), and files on a mount that is not a fixed disk refused.
#pragma once

#include <string>
#include <vector>

#include "cli/scan_rules.h"
#include "core/disk_listings.h"
#include "platform/filesystem.h"
#include "platform/mounts.h"

namespace jov::cli {

class Progress;

struct InputFile {
  std::string shown;  // the path as the user gave it (a scanned file: the folder as given + its name)
  std::string path;   // the file's folder with its links resolved, and its name
};

struct ScanOptions {
  ScanRules rules;
  bool recurse = false;
  bool anyDrive = false;      // removable and network drives are taken too
  bool filesOnly = false;     // a folder is refused rather than scanned
  bool keepListings = false;  // the folders' listings are kept for the check of a run
};

struct ScanResult {
  std::vector<InputFile> files;  // in the order given; a folder's entries sorted by name
  int errors = 0;                // paths that were refused or could not be read
  DiskListings listings;         // the folders scanned, by their real path with its "/"
};

// Refusals and errors go to standard error, each naming its path.
ScanResult CollectFiles(FileSystem& fs, const MountTable& mounts, const std::vector<std::string>& args,
                        const ScanOptions& options, Progress& progress);

// The folder of path with its links resolved and a trailing "/"; empty when it does
// not exist.
std::string RealFolderOf(const std::string& path);

}  // namespace jov::cli
