// The one scriptable failing file system of the tests: "fail call N of operation X with
// errno E", at the level of the seam's virtual calls, so the compositions above the
// seam (the rename that never replaces, the replacing write, the file handle) run as
// they do in the program. Calls can be narrowed to a path suffix or to opens for
// writing; a call relative to an open folder is seen with its full path, and fd calls
// with the path their descriptor was opened with. Its calls may come from any thread:
// one lock keeps its record and rules, and the before hook runs under it.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>

#include <climits>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "support/path_at.h"

namespace jov::test {

enum class FsOp {
  kRenameAt,
  kLinkAt,
  kUnlinkAt,
  kOpenAt,
  kStatAt,
  kFstat,
  kPRead,
  kPWrite,
  kFtruncate,
  kFsync,
  kClose,
  kReadDir,
  kMkdir,
  kChmod,
  kReplace,
  kReadLink,
  kAccessAt,
};

class FailingFs : public FileSystem {
 public:
  struct Call {
    FsOp op;
    std::string path;
    std::string other = {};  // the target of a rename or a link
    off_t at = 0;            // a read or write: where and how many bytes
    std::size_t size = 0;
  };
  struct Rule {
    FsOp op;
    int err;
    int first = 1;        // the first matching call that fails (1-based)
    int last = INT_MAX;   // the last one
    std::string suffix;   // only calls whose path ends with this
    bool writes = false;  // only opens for writing
    int seen = 0;
    std::function<bool(const Call&)> when = {};  // only calls it accepts
  };

  // Call n of op fails with err (only that one); with when, call n of those it accepts.
  FailingFs& FailCall(FsOp op, int n, int err, std::function<bool(const Call&)> when = {}) {
    return Add(Rule{op, err, n, n, {}, false, 0, std::move(when)});
  }
  // Every call of op from call n on fails.
  FailingFs& FailFrom(FsOp op, int n, int err) { return Add(Rule{op, err, n, INT_MAX, {}, false, 0}); }
  // Every call of op on a path ending with suffix fails.
  FailingFs& FailPath(FsOp op, const std::string& suffix, int err) {
    return Add(Rule{op, err, 1, INT_MAX, suffix, false, 0});
  }
  // Every open for writing of a path ending with suffix fails.
  FailingFs& FailWrites(const std::string& suffix, int err) {
    return Add(Rule{FsOp::kOpenAt, err, 1, INT_MAX, suffix, true, 0});
  }
  // Every call of op that when accepts fails.
  FailingFs& FailWhen(FsOp op, std::function<bool(const Call&)> when, int err) {
    return Add(Rule{op, err, 1, INT_MAX, {}, false, 0, std::move(when)});
  }
  FailingFs& Add(Rule rule) {
    const std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
    return *this;
  }
  void Clear() {
    const std::lock_guard lock(mutex_);
    rules_.clear();
  }
  // False makes the program take its single-threaded paths, as for a seam that must be
  // called from one thread.
  bool anyThread = true;
  bool CallsFromAnyThread() const override { return anyThread; }

  // Renames with RENAME_NOREPLACE fail with EINVAL, as on a file system without the flag.
  bool refuseNoReplace = false;
  // Every folder says it is blind to letter case, as a FAT or NTFS volume is (the names
  // stay as the real folder has them).
  bool blindToCase = false;
  // PWrite stores at most this many bytes a call (0: no limit), for short writes.
  std::size_t writeLimit = 0;
  // Every call made, in order.
  std::vector<Call> calls;
  // Runs before each call, to change the world under the program at that moment.
  std::function<void(const Call&)> before;
  int Count(FsOp op) const {
    const std::lock_guard lock(mutex_);
    int n = 0;
    for (const Call& c : calls) n += c.op == op;
    return n;
  }
  int Count(FsOp op, const std::string& suffix) const {
    const std::lock_guard lock(mutex_);
    int n = 0;
    for (const Call& c : calls) n += c.op == op && c.path.ends_with(suffix);
    return n;
  }

  int RenameAt(int fd, const std::string& from, int toFd, const std::string& to, unsigned flags) override {
    if (const int e = Check(FsOp::kRenameAt, PathAt(fd, from), PathAt(toFd, to))) return -e;
    if (refuseNoReplace && (flags & RENAME_NOREPLACE) != 0) return -EINVAL;
    return FileSystem::RenameAt(fd, from, toFd, to, flags);
  }
  int LinkAt(int fd, const std::string& from, int toFd, const std::string& to) override {
    if (const int e = Check(FsOp::kLinkAt, PathAt(fd, from), PathAt(toFd, to))) return -e;
    return FileSystem::LinkAt(fd, from, toFd, to);
  }
  int UnlinkAt(int dir, const std::string& path, int flags) override {
    if (const int e = Check(FsOp::kUnlinkAt, PathAt(dir, path))) return -e;
    return FileSystem::UnlinkAt(dir, path, flags);
  }
  int OpenAt(int dir, const std::string& path, int flags, mode_t mode) override {
    const std::string full = PathAt(dir, path);
    if (const int e = Check(FsOp::kOpenAt, full, {}, (flags & O_ACCMODE) != O_RDONLY)) return -e;
    const int fd = FileSystem::OpenAt(dir, path, flags, mode);
    if (fd >= 0) {
      const std::lock_guard lock(mutex_);
      paths_[fd] = full;
    }
    return fd;
  }
  int StatAt(int dir, const std::string& path, struct stat& st, int flags) override {
    if (const int e = Check(FsOp::kStatAt, PathAt(dir, path))) return -e;
    return FileSystem::StatAt(dir, path, st, flags);
  }
  int Fstat(int fd, struct stat& st) override {
    if (const int e = Check(FsOp::kFstat, PathOf(fd))) return -e;
    return FileSystem::Fstat(fd, st);
  }
  ssize_t PRead(int fd, void* buffer, std::size_t n, off_t at) override {
    if (const int e = Check(FsOp::kPRead, PathOf(fd), {}, false, at, n)) return -e;
    return FileSystem::PRead(fd, buffer, n, at);
  }
  ssize_t PWrite(int fd, const void* buffer, std::size_t n, off_t at) override {
    if (const int e = Check(FsOp::kPWrite, PathOf(fd), {}, false, at, n)) return -e;
    return FileSystem::PWrite(fd, buffer, writeLimit != 0 && n > writeLimit ? writeLimit : n, at);
  }
  int Ftruncate(int fd, off_t length) override {
    if (const int e = Check(FsOp::kFtruncate, PathOf(fd))) return -e;
    return FileSystem::Ftruncate(fd, length);
  }
  int Fsync(int fd) override {
    if (const int e = Check(FsOp::kFsync, PathOf(fd))) return -e;
    return FileSystem::Fsync(fd);
  }
  int Close(int fd) override {
    std::string path;
    {
      const std::lock_guard lock(mutex_);
      // Forgotten before the close: the number may be opened again at once elsewhere.
      if (const auto it = paths_.find(fd); it != paths_.end()) {
        path = std::move(it->second);
        paths_.erase(it);
      }
    }
    const int rc = FileSystem::Close(fd);  // the descriptor is gone even when the close fails
    if (const int e = Check(FsOp::kClose, path)) return -e;
    return rc;
  }
  int ReadDir(int fd, const std::function<void(const DirEntry&)>& each) override {
    if (const int e = Check(FsOp::kReadDir, PathOf(fd))) return -e;
    return FileSystem::ReadDir(fd, each);
  }
  int Mkdir(const std::string& path, mode_t mode) override {
    if (const int e = Check(FsOp::kMkdir, path)) return -e;
    return FileSystem::Mkdir(path, mode);
  }
  int Chmod(const std::string& path, mode_t mode) override {
    if (const int e = Check(FsOp::kChmod, path)) return -e;
    return FileSystem::Chmod(path, mode);
  }
  int Replace(const std::string& from, const std::string& to) override {
    if (const int e = Check(FsOp::kReplace, from, to)) return -e;
    return FileSystem::Replace(from, to);
  }
  int AccessAt(int dir, const std::string& path, int mode) override {
    if (const int e = Check(FsOp::kAccessAt, PathAt(dir, path))) return -e;
    return FileSystem::AccessAt(dir, path, mode);
  }
  bool IgnoresCase(int dirFd) override { return blindToCase || FileSystem::IgnoresCase(dirFd); }
  int ReadLink(const std::string& path, std::string& target) override {
    if (const int e = Check(FsOp::kReadLink, path)) return -e;
    return FileSystem::ReadLink(path, target);
  }

 private:
  // The errno for this call, 0 to let it through; a rename matches a rule by either of
  // its paths.
  int Check(FsOp op, const std::string& path, const std::string& other = {}, bool writing = false, off_t at = 0,
            std::size_t size = 0) {
    const std::lock_guard lock(mutex_);
    calls.push_back({op, path, other, at, size});
    if (before) before(calls.back());
    int err = 0;
    for (Rule& r : rules_) {
      const bool named = path.ends_with(r.suffix) || (!other.empty() && other.ends_with(r.suffix));
      if (r.op != op || !named || (r.writes && !writing) || (r.when && !r.when(calls.back()))) continue;
      const int n = ++r.seen;
      if (err == 0 && n >= r.first && n <= r.last) err = r.err;
    }
    return err;
  }

  std::string PathOf(int fd) const {
    const std::lock_guard lock(mutex_);
    const auto it = paths_.find(fd);
    return it == paths_.end() ? std::string() : it->second;
  }

  mutable std::recursive_mutex mutex_;  // the hook may call the file system again
  std::vector<Rule> rules_;
  std::map<int, std::string> paths_;
};

}  // namespace jov::test
