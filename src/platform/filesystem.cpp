#include "platform/filesystem.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ioerror.h"

namespace jov {

namespace {
int Result(int rc) { return rc < 0 ? -errno : rc; }
}  // namespace

int FileSystem::Rename(const std::string& from, const std::string& to) {
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return -err;
  // The file system refuses the flag: a hard link cannot replace anything either.
  if (::link(from.c_str(), to.c_str()) != 0) return -errno;
  if (::unlink(from.c_str()) != 0) {
    const int unlinkErr = errno;
    ::unlink(to.c_str());
    return -unlinkErr;
  }
  return 0;
}

int FileSystem::Replace(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

int FileSystem::Stat(const std::string& path, struct stat& st) { return Result(::stat(path.c_str(), &st)); }

int FileSystem::Open(const std::string& path, int flags, mode_t mode) {
  return Result(::open(path.c_str(), flags | O_CLOEXEC, mode));
}

int FileSystem::Mkdir(const std::string& path, mode_t mode) { return Result(::mkdir(path.c_str(), mode)); }
int FileSystem::Chmod(const std::string& path, mode_t mode) { return Result(::chmod(path.c_str(), mode)); }
int FileSystem::Unlink(const std::string& path) { return Result(::unlink(path.c_str())); }
int FileSystem::Fsync(int fd) { return Result(::fsync(fd)); }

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
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t FileHandle::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) RaiseIoError(errno);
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
    const ssize_t got = ::pread(fd_, out + done, n - done, pos_);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseIoError(errno);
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
    const ssize_t put = ::pwrite(fd_, in + done, n - done, pos_);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseIoError(errno);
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
  if (::close(fd) != 0) RaiseIoError(errno);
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
