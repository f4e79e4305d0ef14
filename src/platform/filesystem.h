// The thin seam for file-system calls that can fail in the middle of a batch, so that
// tests can make one of them fail; and an owning file handle with checked operations.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jov {

// Every call returns 0 (or a descriptor) on success and -errno on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Renames without ever replacing an existing file.
  virtual int Rename(const std::string& from, const std::string& to);
  // Renames over an existing file in one step (for the program's own files).
  virtual int Replace(const std::string& from, const std::string& to);
  virtual int Stat(const std::string& path, struct stat& st);
  virtual int Open(const std::string& path, int flags, mode_t mode = 0644);
  virtual int Mkdir(const std::string& path, mode_t mode = 0777);
  virtual int Chmod(const std::string& path, mode_t mode);
  virtual int Unlink(const std::string& path);
  virtual int Fsync(int fd);

  bool FileExists(const std::string& path);
  bool DirectoryExists(const std::string& path);
};

// The real file system; it holds no state.
FileSystem& RealFileSystem();

// Writes bytes to a hidden file beside path, makes them durable, then puts the file in
// place of path in one step: the old file stays whole until the new one is complete.
void WriteFileReplacing(FileSystem& fs, const std::string& path, std::string_view bytes);

enum class OpenMode { kRead, kReadWrite, kCreate };

// An open file that closes itself; every operation raises EInOutError on failure.
class FileHandle {
 public:
  FileHandle(FileSystem& fs, const std::string& path, OpenMode mode);
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  std::int64_t Size() const;
  void Seek(std::int64_t pos);
  std::int64_t Position() const { return pos_; }
  // Reads exactly n bytes ("Read beyond end of file" when the file ends first).
  void ReadExact(void* buffer, std::size_t n);
  // Reads up to n bytes and returns how many were read.
  std::size_t ReadSome(void* buffer, std::size_t n);
  void Write(const void* buffer, std::size_t n);
  void Sync();
  // Closes now, raising the error of the close.
  void Close();
  int Fd() const { return fd_; }

 private:
  FileSystem& fs_;
  int fd_;
  std::int64_t pos_ = 0;
};

}  // namespace jov
