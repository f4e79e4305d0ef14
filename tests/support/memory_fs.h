// A file system held in memory for the plan's tests: files by full path with an inode
// each, optionally blind to ASCII letter case as a FAT or NTFS volume is, and renames
// that can be made to fail on the k-th call. Its calls may come from any thread: one
// lock keeps it, and failRename runs under it.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/filesystem.h"

namespace jov::test {

class MemoryFs : public FileSystem {
 public:
  explicit MemoryFs(bool caseInsensitive = false) : caseInsensitive_(caseInsensitive) {}

  // Adds a file whose content is text; returns its inode.
  ino_t Add(const std::string& path, const std::string& text = "x") {
    const std::lock_guard lock(mutex_);
    files_[Key(path)] = Entry{path, ++lastIno_, text};
    return lastIno_;
  }
  bool Has(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    return files_.count(Key(path)) != 0;
  }
  // The exact name a path is stored under ("" when absent).
  std::string Spelled(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto it = files_.find(Key(path));
    return it == files_.end() ? std::string() : it->second.path;
  }
  std::string Content(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto it = files_.find(Key(path));
    return it == files_.end() ? std::string() : it->second.text;
  }
  // Every file as "path=text", sorted by key.
  std::map<std::string, std::string> Tree() const {
    const std::lock_guard lock(mutex_);
    std::map<std::string, std::string> t;
    for (const auto& [k, e] : files_) t[e.path] = e.text;
    return t;
  }

  // fail(callNumber, from, to) gives an errno to fail that rename with, or 0.
  std::function<int(int, const std::string&, const std::string&)> failRename;
  int renames = 0;

  bool CallsFromAnyThread() const override { return true; }

  int OpenAt(int dir, const std::string& path, int flags, mode_t) override {
    const std::lock_guard lock(mutex_);
    const std::string full = Full(dir, path);
    if ((flags & O_DIRECTORY) != 0) {
      dirs_[++lastFd_] = full.ends_with("/") ? full.substr(0, full.size() - 1) : full;
      return lastFd_;
    }
    return -ENOSYS;
  }
  int Close(int fd) override {
    const std::lock_guard lock(mutex_);
    dirs_.erase(fd);
    return 0;
  }
  int StatAt(int dir, const std::string& path, struct stat& st, int) override {
    const std::lock_guard lock(mutex_);
    const auto it = files_.find(Key(Full(dir, path)));
    if (it == files_.end()) return -ENOENT;
    st = {};
    st.st_dev = 1;
    st.st_ino = it->second.ino;
    st.st_mode = S_IFREG | 0644;
    return 0;
  }
  int RenameAt(int fromDir, const std::string& from, int toDir, const std::string& to, unsigned flags) override {
    const std::lock_guard lock(mutex_);
    const std::string src = Full(fromDir, from), dst = Full(toDir, to);
    ++renames;
    if (failRename) {
      if (const int err = failRename(renames, src, dst); err != 0) return -err;
    }
    const auto it = files_.find(Key(src));
    if (it == files_.end()) return -ENOENT;
    // A volume blind to case finds the file itself under its other-case name.
    if ((flags & RENAME_NOREPLACE) != 0 && files_.count(Key(dst)) != 0) return -EEXIST;
    Entry e = it->second;
    files_.erase(it);
    e.path = dst;
    files_[Key(dst)] = e;
    return 0;
  }
  int LinkAt(int, const std::string&, int, const std::string&) override { return -ENOSYS; }
  bool IgnoresCase(int) override { return caseInsensitive_; }
  int AccessAt(int, const std::string&, int) override { return 0; }
  std::size_t NameMax(int) override { return 255; }
  int UnlinkAt(int dir, const std::string& path, int) override {
    const std::lock_guard lock(mutex_);
    return files_.erase(Key(Full(dir, path))) != 0 ? 0 : -ENOENT;
  }

 private:
  struct Entry {
    std::string path;
    ino_t ino = 0;
    std::string text;
  };
  std::string Full(int dir, const std::string& path) const {
    if (dir == AT_FDCWD || path.starts_with("/")) return path;
    const auto it = dirs_.find(dir);
    return it == dirs_.end() ? path : it->second + "/" + path;
  }
  std::string Key(const std::string& path) const {
    if (!caseInsensitive_) return path;
    std::string k = path;
    for (char& c : k) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return k;
  }

  mutable std::recursive_mutex mutex_;
  bool caseInsensitive_;
  std::map<std::string, Entry> files_;
  std::map<int, std::string> dirs_;
  ino_t lastIno_ = 100;
  int lastFd_ = 1000;
};

}  // namespace jov::test
