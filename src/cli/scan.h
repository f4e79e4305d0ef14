// The files a command works on: the paths given, folders scanned (the names the rules
// take, subfolders on request, links to folders not followed, only fixed disks unless
// any drive is allowed), and files on a mount that is not a fixed disk refused.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/scan_rules.h"
#include "core/disk_listings.h"
#include "platform/filesystem.h"
#include "platform/mounts.h"

namespace jov::cli {

class Progress;

// The files in the order given, a folder's entries sorted by name. Each path is held
// once, in blocks that never move (a run's plan views them there): the path as the
// user gave it is made from it when asked.
class InputFiles {
 public:
  InputFiles() : texts_(std::make_shared<PathBlocks>()) {}
  std::size_t size() const { return paths_.size(); }
  bool empty() const { return paths_.empty(); }
  // The file's folder with its links resolved, and its name.
  std::string_view Path(std::size_t i) const { return paths_[i]; }
  std::span<const std::string_view> Paths() const { return paths_; }
  // A copy of every path, for a reader that wants strings.
  std::vector<std::string> PathStrings() const { return {paths_.begin(), paths_.end()}; }
  // What holds the paths' texts: kept by a plan that views them.
  std::shared_ptr<const void> Texts() const { return texts_; }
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
  void Add(std::string_view path) { paths_.push_back(texts_->Copy(path)); }
  // Takes the file added last away again.
  void DropLast() {
    texts_->Unwind(paths_.back());
    paths_.pop_back();
  }

 private:
  // Blocks of paths one after another; a block is never moved nor grown.
  class PathBlocks {
   public:
    std::string_view Copy(std::string_view path);
    // Gives back the bytes of the path copied last.
    void Unwind(std::string_view last) {
      free_ -= last.size();
      left_ += last.size();
    }

   private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
  };
  struct Spelling {
    std::size_t first;  // the first file it applies to
    std::size_t cut;
    std::string shown;
  };
  std::shared_ptr<PathBlocks> texts_;
  std::vector<std::string_view> paths_;
  std::vector<Spelling> spellings_;
};

struct ScanOptions {
  ScanRules rules;
  bool recurse = false;
  bool anyDrive = false;      // removable and network drives are taken too
  bool filesOnly = false;     // a folder is refused rather than scanned
  bool keepListings = false;  // the folders' listings are kept for the check of a run
  // Told the paths of the files taken (InputFiles::Path), a batch at a time in their
  // order, while the scan goes on; the last batch when it ends. texts holds what the
  // paths view (InputFiles::Texts).
  std::function<void(std::span<const std::string_view> paths, const std::shared_ptr<const void>& texts)> taken;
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
