// An open folder kept for the file operations of consecutive files in it.
#pragma once

#include <fcntl.h>

#include <string>
#include <string_view>

#include "platform/filesystem.h"

namespace jov::plan {

// An open folder kept for the renames of consecutive files in it: the kernel then
// walks only the last component of each name.
class FolderCache {
 public:
  explicit FolderCache(FileSystem& fs) : fs_(fs) {}
  ~FolderCache() {
    if (fd_ >= 0) fs_.Close(fd_);
  }
  FolderCache(const FolderCache&) = delete;
  FolderCache& operator=(const FolderCache&) = delete;

  // A descriptor of folder, or AT_FDCWD when it cannot be opened (the full path is
  // then used and fails or works as it would).
  int Of(std::string_view folder) {
    if (folder.empty()) return AT_FDCWD;
    if (fd_ >= 0 && folder == folder_) return fd_;
    if (fd_ >= 0) fs_.Close(fd_);
    folder_ = folder;
    fd_ = fs_.OpenAt(AT_FDCWD, folder_, O_PATH | O_DIRECTORY);
    if (fd_ < 0) fd_ = -1;
    return fd_ >= 0 ? fd_ : AT_FDCWD;
  }

 private:
  FileSystem& fs_;
  int fd_ = -1;
  std::string folder_;
};

}  // namespace jov::plan
