#include "platform/filesystem.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "platform/ioerror.h"

namespace jov {

namespace {
int Result(int rc) { return rc < 0 ? -errno : rc; }
}  // namespace

int FileSystem::RenameAt(int fromDir, const std::string& from, int toDir, const std::string& to, unsigned flags) {
  return Result(static_cast<int>(::syscall(SYS_renameat2, fromDir, from.c_str(), toDir, to.c_str(), flags)));
}

int FileSystem::LinkAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
  return Result(::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0));
}

int FileSystem::UnlinkAt(int dir, const std::string& path, int flags) {
  return Result(::unlinkat(dir, path.c_str(), flags));
}

int FileSystem::OpenAt(int dir, const std::string& path, int flags, mode_t mode) {
  return Result(::openat(dir, path.c_str(), flags | O_CLOEXEC, mode));
}

int FileSystem::StatAt(int dir, const std::string& path, struct stat& st, int flags) {
  return Result(::fstatat(dir, path.c_str(), &st, flags));
}

int FileSystem::Fstat(int fd, struct stat& st) { return Result(::fstat(fd, &st)); }

ssize_t FileSystem::PRead(int fd, void* buffer, std::size_t n, off_t at) {
  const ssize_t got = ::pread(fd, buffer, n, at);
  return got < 0 ? -errno : got;
}

ssize_t FileSystem::PWrite(int fd, const void* buffer, std::size_t n, off_t at) {
  const ssize_t put = ::pwrite(fd, buffer, n, at);
  return put < 0 ? -errno : put;
}

int FileSystem::Ftruncate(int fd, off_t length) { return Result(::ftruncate(fd, length)); }
int FileSystem::Fsync(int fd) { return Result(::fsync(fd)); }
int FileSystem::StartWriteback(int fd, off_t at, off_t length) {
  return Result(::sync_file_range(fd, at, length, SYNC_FILE_RANGE_WRITE));
}
int FileSystem::Close(int fd) { return Result(::close(fd)); }

int FileSystem::ReadDir(int dirFd, const std::function<void(const DirEntry&)>& each) {
  // From the start, whatever was read of it before. (A duplicate would share the
  // position anyway, and cost the descriptor table of a busy process a lock twice.)
  if (::lseek(dirFd, 0, SEEK_SET) < 0) return -errno;
  alignas(8) char buf[32768];
  int rc = 0;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, dirFd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      rc = -errno;
      break;
    }
    if (n == 0) break;
    for (long at = 0; at < n;) {
      struct Raw {
        std::uint64_t ino;
        std::int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* d = reinterpret_cast<const Raw*>(buf + at);
      at += d->reclen;
      const std::string_view name(d->name);
      if (name == "." || name == "..") continue;
      each(DirEntry{name, d->type, static_cast<ino_t>(d->ino)});
    }
  }
  return rc;
}

bool FileSystem::IgnoresCase(int dirFd) {
  struct statfs sf {};
  if (::fstatfs(dirFd, &sf) == 0) {
    switch (static_cast<unsigned long>(sf.f_type)) {
      case 0x4d44UL:      // msdos, vfat
      case 0x2011BAB0UL:  // exfat
      case 0x5346544eUL:  // ntfs, ntfs3
      case 0xFF534D42UL:  // cifs
      case 0xFE534D42UL:  // smb2
        return true;
      default:
        break;
    }
  }
  constexpr unsigned kCaseFold = 0x40000000;  // FS_CASEFOLD_FL
  unsigned flags = 0;
  if (::ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0) return (flags & kCaseFold) != 0;
  if (errno != EBADF) return false;
  // A descriptor for the path alone (O_PATH) takes no ioctl: the folder is opened.
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool folds = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & kCaseFold) != 0;
  ::close(fd);
  return folds;
}

int FileSystem::AccessAt(int dir, const std::string& path, int mode) {
  return Result(::faccessat(dir, path.c_str(), mode, AT_EACCESS));
}

std::size_t FileSystem::NameMax(int dirFd) {
  struct statfs sf {};
  if (::fstatfs(dirFd, &sf) != 0 || sf.f_namelen <= 0) return 255;
  return static_cast<std::size_t>(sf.f_namelen);
}

int FileSystem::Mkdir(const std::string& path, mode_t mode) { return Result(::mkdir(path.c_str(), mode)); }
int FileSystem::Chmod(const std::string& path, mode_t mode) { return Result(::chmod(path.c_str(), mode)); }

int FileSystem::ReadLink(const std::string& path, std::string& target) {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  if (n < 0) return -errno;
  if (static_cast<std::size_t>(n) == buf.size()) return -ENAMETOOLONG;
  buf.resize(static_cast<std::size_t>(n));
  target = std::move(buf);
  return 0;
}

int FileSystem::Replace(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

namespace {

// A fresh hidden name in the folder of path (relative to the same open folder), for a
// name moved aside by the link fallback: ".JOV<pid><count>.JOVaside".
std::string AsideNameOf(const std::string& path) {
  static std::atomic<std::uint64_t> count{0};
  const std::size_t slash = path.rfind('/');
  char name[64];
  std::snprintf(name, sizeof name, ".JOV%llx%llx.JOVaside", static_cast<unsigned long long>(::getpid()),
                static_cast<unsigned long long>(count.fetch_add(1)));
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int FileSystem::RenameNoReplaceAt(int fromDir, const std::string& from, int toDir, const std::string& to,
                                  const AsideNote& note) {
  const int rc = RenameAt(fromDir, from, toDir, to, RENAME_NOREPLACE);
  if (rc != -EINVAL && rc != -ENOSYS && rc != -ENOTSUP) return rc;
  return LinkRenameAt(fromDir, from, toDir, to, note);
}

int FileSystem::LinkRenameAt(int fromDir, const std::string& from, int toDir, const std::string& to,
                             const AsideNote& note) {
  // A link cannot replace anything. The old name is then not unlinked but moved aside
  // and removed only when it still is the linked file: another program may have saved
  // its own file under that name in the meantime, and that file is put back.
  if (const int linked = LinkAt(fromDir, from, toDir, to); linked < 0) return linked;
  struct stat made {};
  if (const int rc = StatAt(toDir, to, made, AT_SYMLINK_NOFOLLOW); rc < 0) return rc;
  const std::string aside = AsideNameOf(from);
  struct stat there {};
  int rc = StatAt(fromDir, aside, there, AT_SYMLINK_NOFOLLOW) == 0 ? -EEXIST : 0;
  if (rc == 0 && note) note(aside);
  if (rc == 0) rc = RenameAt(fromDir, from, fromDir, aside, 0);
  struct stat gone {};
  if (rc == 0 && (rc = StatAt(fromDir, aside, gone, AT_SYMLINK_NOFOLLOW)) == 0 && !SameFile(gone, made)) {
    // Not ours: our file kept only its new name when the other took the old one.
    if (LinkAt(fromDir, aside, fromDir, from) == 0) UnlinkAt(fromDir, aside);
    return 0;
  }
  if (rc == 0 && (rc = UnlinkAt(fromDir, aside)) == 0) return 0;
  // The file must not keep two names: the new link goes again, and the old name comes
  // back where it was moved aside.
  struct stat now {};
  if (StatAt(toDir, to, now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, made)) UnlinkAt(toDir, to);
  if (StatAt(fromDir, aside, now, AT_SYMLINK_NOFOLLOW) == 0 && StatAt(fromDir, from, there, AT_SYMLINK_NOFOLLOW) != 0) {
    RenameAt(fromDir, aside, fromDir, from, 0);
  }
  return rc;
}

int FileSystem::Rename(const std::string& from, const std::string& to) {
  return RenameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to);
}

int FileSystem::Stat(const std::string& path, struct stat& st) { return StatAt(AT_FDCWD, path, st); }

int FileSystem::Open(const std::string& path, int flags, mode_t mode) { return OpenAt(AT_FDCWD, path, flags, mode); }

int FileSystem::Unlink(const std::string& path) { return UnlinkAt(AT_FDCWD, path); }

bool FileSystem::FileExists(const std::string& path) {
  struct stat st {};
  return Stat(path, st) == 0 && !S_ISDIR(st.st_mode);
}

bool FileSystem::DirectoryExists(const std::string& path) {
  struct stat st {};
  return Stat(path, st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The real file system as a FUSE mount or a network file system shows it: without the
// no-replace rename, so that each rename takes the link fallback. For the tests of whole
// programs (JOV_TEST_LINK_FALLBACK=1 in their environment).
class WithoutNoReplace : public FileSystem {
 public:
  int RenameAt(int fromDir, const std::string& from, int toDir, const std::string& to, unsigned flags) override {
    if ((flags & RENAME_NOREPLACE) != 0) return -EINVAL;
    return FileSystem::RenameAt(fromDir, from, toDir, to, flags);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static FileSystem plain;
  static WithoutNoReplace withoutNoReplace;
  static const bool fallback = [] {
    const char* v = std::getenv("JOV_TEST_LINK_FALLBACK");
    return v != nullptr && std::string_view(v) == "1";
  }();
  return fallback ? static_cast<FileSystem&>(withoutNoReplace) : plain;
}

FileHandle::FileHandle(FileSystem& fs, const std::string& path, OpenMode mode) : fs_(fs), fd_(-1) {
  // Non-blocking, so that a FIFO or a device cannot hold the open; the type check
  // below then refuses them.
  int flags = O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    case OpenMode::kFolder:
      flags |= O_RDONLY | O_DIRECTORY;
      break;
  }
  if (path.empty()) RaiseIoError(ENOENT);
  const int fd = fs_.Open(path, flags);
  if (fd < 0) RaiseIoError(mode == OpenMode::kFolder || fd != -EISDIR ? -fd : EACCES);
  fd_ = fd;
  struct stat st {};
  const int rc = fs_.Fstat(fd_, st);
  const bool fits = mode == OpenMode::kFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
  if (rc < 0 || !fits) {
    fs_.Close(fd_);
    fd_ = -1;
    RaiseIoError(rc < 0 ? -rc : EACCES);
  }
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) fs_.Close(fd_);
}

std::int64_t FileHandle::Size() const {
  struct stat st {};
  const int rc = fs_.Fstat(fd_, st);
  if (rc < 0) RaiseIoError(-rc);
  return st.st_size;
}

void FileHandle::Seek(std::int64_t pos) {
  if (pos < 0) RaiseIoCode(kIoBadSeek);
  pos_ = pos;
}

std::size_t FileHandle::ReadSome(void* buffer, std::size_t n) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = fs_.PRead(fd_, out + done, n - done, pos_);
    if (got < 0) {
      if (got == -EINTR) continue;
      RaiseIoError(static_cast<int>(-got));
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    pos_ += got;
  }
  return done;
}

void FileHandle::ReadExact(void* buffer, std::size_t n) {
  if (ReadSome(buffer, n) != n) RaiseIoCode(kIoReadBeyondEnd);
}

void FileHandle::Write(const void* buffer, std::size_t n) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t put = fs_.PWrite(fd_, in + done, n - done, pos_);
    if (put < 0) {
      if (put == -EINTR) continue;
      RaiseIoError(static_cast<int>(-put));
    }
    if (put == 0) RaiseIoError(ENOSPC);
    done += static_cast<std::size_t>(put);
    pos_ += put;
  }
}

void FileHandle::Truncate(std::int64_t length) {
  const int rc = fs_.Ftruncate(fd_, static_cast<off_t>(length));
  if (rc < 0) RaiseIoError(-rc);
}

void FileHandle::Sync() {
  const int rc = fs_.Fsync(fd_);
  if (rc < 0) RaiseIoError(-rc);
}

void FileHandle::StartWriteback(std::int64_t from) {
  if (pos_ > from) fs_.StartWriteback(fd_, from, pos_ - from);
}

void FileHandle::Close() {
  const int fd = fd_;
  fd_ = -1;
  const int rc = fs_.Close(fd);
  if (rc < 0) RaiseIoError(-rc);
}

std::string FollowLinks(FileSystem& fs, const std::string& path) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  std::string p = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (fs.StatAt(AT_FDCWD, p, st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (hops == kMaxLinks) RaiseIoError(ELOOP);
    std::string target;
    const int rc = fs.ReadLink(p, target);
    if (rc < 0) RaiseIoError(-rc);
    if (target.empty() || target.front() != '/') {
      const std::size_t slash = p.rfind('/');
      target = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
    }
    p = std::move(target);
  }
}

void WriteFileReplacing(FileSystem& fs, const std::string& path, std::string_view bytes) {
  const std::string target = FollowLinks(fs, path);
  struct stat old {};
  const bool exists = fs.StatAt(AT_FDCWD, target, old) == 0;
  // Read-only is the owner's missing write bit, checked here because root may write
  // anything.
  if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0)) RaiseIoError(EACCES);
  const std::size_t slash = target.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string temp =
      target.substr(0, nameAt) + "." + target.substr(nameAt) + "." + std::to_string(::getpid()) + ".tmp";
  bool made = false;
  try {
    // A new name only: whatever lies under the temporary name (a leftover of a crash,
    // a link) is taken away rather than written through.
    std::optional<FileHandle> file;
    try {
      file.emplace(fs, temp, OpenMode::kCreateNew);
    } catch (const EInOutError&) {
      if (fs.UnlinkAt(AT_FDCWD, temp) != 0) throw;
      file.emplace(fs, temp, OpenMode::kCreateNew);
    }
    made = true;
    file->Write(bytes.data(), bytes.size());
    if (exists) {
      const int rc = fs.Chmod(temp, old.st_mode & 07777);
      if (rc < 0) RaiseIoError(-rc);
    }
    file->Sync();
    file->Close();
    const int rc = fs.Replace(temp, target);
    if (rc < 0) RaiseIoError(-rc);
  } catch (...) {
    if (made) fs.UnlinkAt(AT_FDCWD, temp);
    throw;
  }
}

std::uint64_t TempNameSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         (static_cast<std::uint64_t>(::getpid()) << 40);
}

}  // namespace jov
