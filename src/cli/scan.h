// The files a command works on: the paths given, folders scanned (the names the rules
// take, subfolders on request, links to folders not followed, only fixed disks unless
// any drive is allowed), and files on a mount that is not a fixed disk refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/scan_rules.h"
#include "core/disk_listings.h"
#include "platform/filesystem.h"
#include "platform/mounts.h"

namespace jov::cli {

class Progress;

// The files in the order given, a folder's entries sorted by name. Each path is held
// once: the path as the user gave it is made from it when asked.
class InputFiles {
 public:
  std::size_t size() const { return paths_.size(); }
  bool empty() const { return paths_.empty(); }
  // The file's folder with its links resolved, and its name.
  const std::string& Path(std::size_t i) const { return paths_[i]; }
  const std::vector<std::string>& Paths() const { return paths_; }
  // The path as the user gave it (a scanned file: the folder as given + its name).
  std::string Shown(std::size_t i) const {
    std::string out;
    ShownInto(i, out);
    return out;
  }
  void ShownInto(std::size_t i, std::string& out) const;

  // A file given by its path (shown) or found by a scan: the files from now on are
  // shown with the first cut bytes of their paths replaced by shown.
  void Spell(std::string shown, std::size_t cut);
  void Add(std::string path) { paths_.push_back(std::move(path)); }
  // Takes the file added last away again.
  void DropLast() { paths_.pop_back(); }
  void Reserve(std::size_t n) { paths_.reserve(n); }
  std::size_t Capacity() const { return paths_.capacity(); }

 private:
  struct Spelling {
    std::size_t first;  // the first file it applies to
    std::size_t cut;
    std::string shown;
  };
  std::vector<std::string> paths_;
  std::vector<Spelling> spellings_;
};

struct ScanOptions {
  ScanRules rules;
  bool recurse = false;
  bool anyDrive = false;      // removable and network drives are taken too
  bool filesOnly = false;     // a folder is refused rather than scanned
  bool keepListings = false;  // the folders' listings are kept for the check of a run
};

struct ScanResult {
  InputFiles files;
  int errors = 0;         // paths that were refused or could not be read
  DiskListings listings;  // the folders scanned, by their real path with its "/"
};

// Refusals and errors go to standard error, each naming its path.
ScanResult CollectFiles(FileSystem& fs, const MountTable& mounts, const std::vector<std::string>& args,
                        const ScanOptions& options, Progress& progress);

// The folder of path with its links resolved and a trailing "/"; empty when it does
// not exist.
std::string RealFolderOf(const std::string& path);

}  // namespace jov::cli
