#include "filelist/folder_scan.h"

#include <fcntl.h>

#include <optional>
#include <vector>

namespace jov {

namespace {

// Open folders kept on the way down: the deepest ones, and one in every kMark levels,
// from which a folder closed on the way is opened again by a short walk.
constexpr std::size_t kRecent = 32;
constexpr std::size_t kMark = 64;

class Walker {
 public:
  Walker(FileSystem& fs, const MountTable& mounts, const std::string& top, const FolderScanRules& rules,
         const FolderScanCalls& calls)
      : fs_(fs), rules_(rules), calls_(calls), subfolders_(mounts, WithSlash(top), rules.drive) {}

  ~Walker() {
    for (const Level& level : levels_) {
      if (level.fd >= 0) fs_.Close(level.fd);
    }
  }
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  void Run(const std::string& top) {
    path_ = WithSlash(top);
    const int fd = fs_.OpenAt(AT_FDCWD, top, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FolderListing listing;
    if (fd < 0) {
      listing.error = -fd;
    } else {
      listing = ReadListing(fs_, fd, rules_.listing);
    }
    levels_.push_back({fd, 0, 0, subfolders_.TopType()});
    if (rules_.listing.recurse) ahead_.emplace(fs_, rules_.listing, subfolders_);
    Visit(listing);
  }

 private:
  struct Level {
    int fd = -1;                             // -1: not open (read ahead, or closed on the way down)
    std::size_t nameAt = 0, nameLength = 0;  // the folder's name in path_
    int type = 0;
  };

  static std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
  }

  // The folder of path_ at levels_.back(), its listing read.
  void Visit(FolderListing& listing) {
    const std::size_t depth = levels_.size() - 1;
    if (listing.error != 0 && calls_.failed) calls_.failed(path_, listing.error);
    if (calls_.listed) calls_.listed(path_, listing);
    if (ahead_) ahead_->Entered(path_, depth, levels_.back().type, listing);
    for (const FolderListing::Item& item : listing.items) {
      if (stopped_) break;
      if (!item.folder) {
        if (calls_.file) calls_.file(path_, listing, item);
        continue;
      }
      const std::size_t keep = path_.size();
      path_ += listing.Name(item);
      path_ += '/';
      // A subfolder may be the mount point of a network share, an optical disc or a
      // pseudo file system: only the drives the rule accepts are scanned.
      const int type = subfolders_.TypeOf(path_, levels_.back().type);
      if (subfolders_.Accepts(type)) Enter(keep, item.length, type);
      path_.resize(keep);
    }
    if (calls_.done) calls_.done(path_);
    if (calls_.stop && calls_.stop()) stopped_ = true;
  }

  // The subfolder whose name is at path_[at, at + length).
  void Enter(std::size_t at, std::size_t length, int type) {
    FolderListing listing;
    int fd = -1;
    if (!ahead_ || !ahead_->Take(path_, listing)) {
      const int parent = FdOf(levels_.size() - 1);
      fd = parent < 0 ? parent : OpenChild(parent, at, length);
      if (fd < 0) {
        listing.error = -fd;
      } else {
        listing = ReadListing(fs_, fd, rules_.listing);
      }
    }
    levels_.push_back({fd, at, length, type});
    Trim();
    Visit(listing);
    if (levels_.back().fd >= 0) fs_.Close(levels_.back().fd);
    levels_.pop_back();
  }

  int OpenChild(int parent, std::size_t at, std::size_t length) {
    name_.assign(path_, at, length);
    return fs_.OpenAt(parent, name_, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }

  // The open folder of level k: opened again, where it is not, from the nearest open
  // folder above it, one name at a time.
  int FdOf(std::size_t k) {
    if (levels_[k].fd >= 0) return levels_[k].fd;
    std::size_t open = k;
    while (levels_[open].fd < 0) {
      if (open == 0) return levels_[0].fd;  // the top itself could not be opened
      --open;
    }
    for (std::size_t i = open + 1; i <= k; ++i) {
      const int fd = OpenChild(levels_[i - 1].fd, levels_[i].nameAt, levels_[i].nameLength);
      if (fd < 0) return fd;
      levels_[i].fd = fd;
    }
    // What was opened on the way stays open by the same rule as on the way down.
    for (std::size_t i = open + 1; i < k; ++i) {
      if (!Kept(i, k)) {
        fs_.Close(levels_[i].fd);
        levels_[i].fd = -1;
      }
    }
    return levels_[k].fd;
  }

  static bool Kept(std::size_t level, std::size_t deepest) {
    return level == 0 || level % kMark == 0 || level + kRecent > deepest;
  }

  // Keeps the number of open folders bounded on the way down.
  void Trim() {
    const std::size_t deepest = levels_.size() - 1;
    if (deepest < kRecent) return;
    Level& old = levels_[deepest - kRecent];
    if (old.fd >= 0 && !Kept(deepest - kRecent, deepest)) {
      fs_.Close(old.fd);
      old.fd = -1;
    }
  }

  FileSystem& fs_;
  const FolderScanRules& rules_;
  const FolderScanCalls& calls_;
  const SubfolderRule subfolders_;
  std::string path_;  // the folder being scanned, with "/"
  std::string name_;
  std::vector<Level> levels_;
  bool stopped_ = false;
  std::optional<FolderReadAhead> ahead_;  // last: its helpers end first
};

}  // namespace

void ScanFolder(FileSystem& fs, const MountTable& mounts, const std::string& folder, const FolderScanRules& rules,
                const FolderScanCalls& calls) {
  Walker walker(fs, mounts, folder, rules, calls);
  walker.Run(folder);
}

}  // namespace jov
