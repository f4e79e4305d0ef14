#include "platform/filesystem.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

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
int FileSystem::Close(int fd) { return Result(::close(fd)); }

int FileSystem::ReadDir(int dirFd, const std::function<void(const DirEntry&)>& each) {
  // getdents64 on a duplicate, so the caller's descriptor keeps its own position.
  const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -errno;
  if (::lseek(fd, 0, SEEK_SET) < 0) {
    const int err = errno;
    ::close(fd);
    return -err;
  }
  alignas(8) char buf[32768];
  int rc = 0;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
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
  ::close(fd);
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
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool folds = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & kCaseFold) != 0;
  ::close(fd);
  return folds;
}

int FileSystem::Mkdir(const std::string& path, mode_t mode) { return Result(::mkdir(path.c_str(), mode)); }
int FileSystem::Chmod(const std::string& path, mode_t mode) { return Result(::chmod(path.c_str(), mode)); }

int FileSystem::Replace(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

int FileSystem::RenameNoReplaceAt(int fromDir, const std::string& from, int toDir, const std::string& to) {
  const int rc = RenameAt(fromDir, from, toDir, to, RENAME_NOREPLACE);
  if (rc != -EINVAL && rc != -ENOSYS && rc != -ENOTSUP) return rc;
  const int linked = LinkAt(fromDir, from, toDir, to);
  if (linked < 0) return linked;
  const int unlinked = UnlinkAt(fromDir, from);
  if (unlinked < 0) {
    UnlinkAt(toDir, to);
    return unlinked;
  }
  return 0;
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

FileSystem& RealFileSystem() {
  static FileSystem fs;
  return fs;
}

FileHandle::FileHandle(FileSystem& fs, const std::string& path, OpenMode mode) : fs_(fs) {
  int flags = O_RDONLY;
  if (mode == OpenMode::kReadWrite) flags = O_RDWR;
  if (mode == OpenMode::kCreate) flags = O_RDWR | O_CREAT | O_TRUNC;
  if (path.empty()) RaiseIoError(ENOENT);
  fd_ = fs_.Open(path, flags);
  if (fd_ < 0) RaiseIoError(-fd_);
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

void FileHandle::Sync() {
  const int rc = fs_.Fsync(fd_);
  if (rc < 0) RaiseIoError(-rc);
}

void FileHandle::Close() {
  const int fd = fd_;
  fd_ = -1;
  const int rc = fs_.Close(fd);
  if (rc < 0) RaiseIoError(-rc);
}

void WriteFileReplacing(FileSystem& fs, const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string temp =
      path.substr(0, nameAt) + "." + path.substr(nameAt) + "." + std::to_string(::getpid()) + ".tmp";
  try {
    FileHandle file(fs, temp, OpenMode::kCreate);
    file.Write(bytes.data(), bytes.size());
    file.Sync();
    file.Close();
    const int rc = fs.Replace(temp, path);
    if (rc < 0) RaiseIoError(-rc);
  } catch (...) {
    fs.Unlink(temp);
    throw;
  }
}

}  // namespace jov
