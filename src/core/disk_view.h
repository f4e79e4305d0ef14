// What the check of a run plan needs of the disk: whether a name exists and which file
// it is, from folder listings or one lookup at a time.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/disk_listings.h"
#include "core/folder_cache.h"
#include "core/name_index.h"
#include "platform/filesystem.h"

namespace jov::plan {

// What the check needs of the disk: whether a name exists and which file it is. A
// folder that holds several files of the run is listed once (or was read ahead), which
// costs less than a lookup of each old and new name in it; the other folders are asked
// name by name.
class DiskView {
 public:
  // Where one thread asks: the folder it asked last, the folder it has open.
  struct Cursor {
    explicit Cursor(FileSystem& fs) : dirs(fs) {}
    const DiskListings::value_type* last = nullptr;
    FolderCache dirs;
    std::string caseFolder;  // the folder asked about its letter case last, and the answer
    bool caseKnown = false, ignoresCase = false;
  };

  // folders: the folders of the steps that rename, counted.
  DiskView(FileSystem& fs, const FolderCounter& folders, DiskListings ahead,
           const std::unordered_set<std::string>* gone = nullptr)
      : fs_(fs), listings_(std::move(ahead)), gone_(gone) {
    ListFolders(fs, folders.WorthListing(), listings_);
  }

  // The listing of folder, or nullptr.
  const DiskListing* Listed(std::string_view folder) const {
    const auto it = listings_.find(std::string(folder));
    return it == listings_.end() ? nullptr : it->second.get();
  }

  // Whether the folder finds a name under another spelling of its letter case. A
  // folder that was listed does not: one that does is never listed.
  bool IgnoresCase(Cursor& at, std::string_view folder) const {
    if (Listed(folder) != nullptr) return false;
    if (at.caseFolder != folder || !at.caseKnown) {
      const int dir = at.dirs.Of(folder);
      at.caseFolder = folder;
      at.caseKnown = true;
      at.ignoresCase = dir != AT_FDCWD && fs_.IgnoresCase(dir);
    }
    return at.ignoresCase;
  }

  // 0 with the file's identity, or -errno. Several threads may ask at once, each with
  // its own cursor.
  int Lookup(Cursor& at, std::string_view folder, std::string_view name, std::uint64_t& dev, std::uint64_t& ino) const {
    if (gone_ != nullptr && !gone_->empty() && gone_->count(std::string(folder).append(name)) != 0) return -ENOENT;
    // Steps of one folder come one after another: the last folder is asked first.
    if (at.last == nullptr || at.last->first != folder) {
      const auto it = listings_.find(std::string(folder));
      at.last = it == listings_.end() ? nullptr : &*it;
    }
    if (at.last != nullptr) {
      const DiskListing& l = *at.last->second;
      if (const std::uint32_t n = l.Find(name); n != DiskListing::kNone) {
        dev = l.dev;
        ino = l.inos[n];
        return 0;
      }
      return -ENOENT;
    }
    struct stat st {};
    const int dir = at.dirs.Of(folder);
    const int rc = dir == AT_FDCWD ? fs_.StatAt(AT_FDCWD, std::string(folder).append(name), st, AT_SYMLINK_NOFOLLOW)
                                   : fs_.StatAt(dir, std::string(name), st, AT_SYMLINK_NOFOLLOW);
    if (rc != 0) return rc;
    dev = st.st_dev;
    ino = st.st_ino;
    return 0;
  }

 private:
  FileSystem& fs_;
  DiskListings listings_;
  const std::unordered_set<std::string>* gone_;
};

}  // namespace jov::plan
