// The folder listings a scan has read, and a file system over them for the check of a
// plan: a name the listing holds, or one that no entry of it equals in any letter case
// or normal form, is answered from the listing instead of asking the disk again; every
// other call goes to the file system below.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/filesystem.h"

namespace jov::cli {

// A key equal for two names that a case-insensitive file system could take as one
// (NFKC case folding); nothing for a name that is not UTF-8. An ASCII name is its own
// key: keys are compared ignoring ASCII letter case.
std::optional<std::string> LooseKey(std::string_view name);

class FolderListings {
 public:
  // The entries of one folder, kept sorted for lookups once the listing is complete.
  class Listing {
   public:
    // type: S_IFREG, S_IFDIR, S_IFLNK; 0 when the disk is to be asked.
    void Add(std::string_view name, ino_t ino, mode_t type);
    // The listing is complete: lookups work from now on.
    void Seal();
    bool Sealed() const { return sealed_; }
    // Names without a LooseKey: then no answer of the listing is sure.
    int Unsure() const { return unsure_; }

    struct Found {
      ino_t ino;
      mode_t type;
      int alike;  // the entries with its LooseKey, itself included
    };
    std::optional<Found> Name(std::string_view name) const;
    // True when an entry has this LooseKey.
    bool AnyLike(std::string_view key) const;

   private:
    struct Item {
      std::uint32_t name, nameLen, key, keyLen;  // in pool_
      ino_t ino;
      mode_t type;
      int alike;
    };
    std::string_view NameOf(const Item& i) const { return {pool_.data() + i.name, i.nameLen}; }
    std::string_view KeyOf(const Item& i) const { return {pool_.data() + i.key, i.keyLen}; }

    std::string pool_;
    std::vector<Item> items_;           // by name after Seal
    std::vector<std::uint32_t> byKey_;  // items with a key, by key ignoring ASCII letter case
    int unsure_ = 0;
    bool sealed_ = false;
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
