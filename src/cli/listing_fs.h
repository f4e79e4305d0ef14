// The folder listings a scan has read, and a file system over them for the check of a
// plan: a name the listing holds, or one that no entry of it equals in any letter case
// or normal form, is answered from the listing instead of asking the disk again; every
// other call goes to the file system below.
#pragma once

#include <sys/types.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/filesystem.h"

namespace jov::cli {

// A key equal for two names that a case-insensitive file system could take as one
// (NFKC case folding); nothing for a name that is not UTF-8. An ASCII name is its own
// key: keys are compared and hashed ignoring ASCII letter case.
std::optional<std::string> LooseKey(std::string_view name);

struct LooseHash {
  std::size_t operator()(std::string_view key) const;
};
struct LooseEqual {
  bool operator()(std::string_view a, std::string_view b) const;
};

class FolderListings {
 public:
  struct Entry {
    ino_t ino;
    mode_t type;           // S_IFREG, S_IFDIR, S_IFLNK; 0: ask the disk
    int* alike = nullptr;  // the entries with its LooseKey; none: it has no key
  };
  struct Listing {
    // The texts the maps point into; a deque never moves them.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, Entry> names;
    std::unordered_map<std::string_view, int, LooseHash, LooseEqual> loose;  // entries alike in letter case
    int unsure = 0;                                                          // names without a LooseKey
    void Add(std::string_view name, ino_t ino, mode_t type);
  };
  // The listing of a folder (its real path with a trailing "/"), empty at first.
  Listing& Of(const std::string& folder) { return listings_[folder]; }
  const Listing* Find(const std::string& folder) const;
  void Forget(const std::string& folder) { listings_.erase(folder); }

 private:
  std::unordered_map<std::string, Listing> listings_;
};

class ListingFs : public FileSystem {
 public:
  ListingFs(FileSystem& below, const FolderListings& listings) : below_(below), listings_(listings) {}

  int OpenAt(int dir, const std::string& path, int flags, mode_t mode = 0644) override;
  int Close(int fd) override;
  int StatAt(int dir, const std::string& path, struct stat& st, int flags = 0) override;

  int RenameAt(int a, const std::string& f, int b, const std::string& t, unsigned fl) override {
    return below_.RenameAt(a, f, b, t, fl);
  }
  int LinkAt(int a, const std::string& f, int b, const std::string& t) override { return below_.LinkAt(a, f, b, t); }
  int UnlinkAt(int d, const std::string& p, int fl) override { return below_.UnlinkAt(d, p, fl); }
  int Fstat(int fd, struct stat& st) override { return below_.Fstat(fd, st); }
  ssize_t PRead(int fd, void* b, std::size_t n, off_t at) override { return below_.PRead(fd, b, n, at); }
  ssize_t PWrite(int fd, const void* b, std::size_t n, off_t at) override { return below_.PWrite(fd, b, n, at); }
  int Ftruncate(int fd, off_t length) override { return below_.Ftruncate(fd, length); }
  int Fsync(int fd) override { return below_.Fsync(fd); }
  int ReadDir(int fd, const std::function<void(const DirEntry&)>& each) override { return below_.ReadDir(fd, each); }
  int Mkdir(const std::string& path, mode_t mode) override { return below_.Mkdir(path, mode); }
  int Chmod(const std::string& path, mode_t mode) override { return below_.Chmod(path, mode); }
  int Replace(const std::string& from, const std::string& to) override { return below_.Replace(from, to); }

 private:
  struct Open {
    const FolderListings::Listing* listing;
    dev_t dev;
  };
  FileSystem& below_;
  const FolderListings& listings_;
  std::unordered_map<int, Open> open_;
};

}  // namespace jov::cli
