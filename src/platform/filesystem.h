// The thin seam for file-system calls that can fail in the middle of a batch, so that
// tests can make one of them fail; and an owning file handle with checked operations.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jov {

// One entry of a folder listing; name points into the listing's buffer and is valid
// only during the callback.
struct DirEntry {
  std::string_view name;
  unsigned char type = 0;  // DT_REG, DT_DIR, DT_LNK, ... or DT_UNKNOWN
  ino_t ino = 0;
};

// Every call returns 0 (or a descriptor, or a byte count) on success and -errno on
// failure. The forms taking a folder descriptor accept AT_FDCWD. Tests override the
// virtual calls to make one of them fail; the compositions above them (the rename
// that never replaces with its link+unlink fallback, the path forms, FileHandle) then
// run as in the program.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // ---- the seam
  // renameat2(2); flags such as RENAME_NOREPLACE.
  virtual int RenameAt(int fromDir, const std::string& from, int toDir, const std::string& to, unsigned flags);
  virtual int LinkAt(int fromDir, const std::string& from, int toDir, const std::string& to);
  virtual int UnlinkAt(int dir, const std::string& path, int flags = 0);
  virtual int OpenAt(int dir, const std::string& path, int flags, mode_t mode = 0644);
  // fstatat(2); flags such as AT_SYMLINK_NOFOLLOW.
  virtual int StatAt(int dir, const std::string& path, struct stat& st, int flags = 0);
  virtual int Fstat(int fd, struct stat& st);
  virtual ssize_t PRead(int fd, void* buffer, std::size_t n, off_t at);
  virtual ssize_t PWrite(int fd, const void* buffer, std::size_t n, off_t at);
  virtual int Ftruncate(int fd, off_t length);
  virtual int Fsync(int fd);
  // sync_file_range(2) SYNC_FILE_RANGE_WRITE: starts writing a written range to the disk
  // without waiting, so that the Fsync of a long file has less left to do. A hint: the
  // errors of the writing are the Fsync's.
  virtual int StartWriteback(int fd, off_t at, off_t length);
  virtual int Close(int fd);
  // True for a folder that finds a name under another spelling of its letter case
  // (FAT, exFAT, NTFS, SMB, an ext4 or f2fs folder with case folding).
  virtual bool IgnoresCase(int dirFd);
  // faccessat(2) for the effective user (AT_EACCESS), as a rename will be checked.
  virtual int AccessAt(int dir, const std::string& path, int mode);
  // The longest name the file system of the open folder takes, in bytes (255 when it
  // cannot be told).
  virtual std::size_t NameMax(int dirFd);
  // Calls each for every entry of the open folder but "." and "..".
  virtual int ReadDir(int dirFd, const std::function<void(const DirEntry&)>& each);
  virtual int Mkdir(const std::string& path, mode_t mode = 0777);
  virtual int Chmod(const std::string& path, mode_t mode);
  // readlink(2): the text of a symbolic link.
  virtual int ReadLink(const std::string& path, std::string& target);
  // Renames over an existing file in one step (for the program's own files).
  virtual int Replace(const std::string& from, const std::string& to);
  // Whether the calls may come from several threads at once. The plain seam holds no
  // state; a subclass that keeps some without a lock says no.
  virtual bool CallsFromAnyThread() const { return true; }

  // ---- compositions over the seam
  // Renames without ever replacing an existing file: renameat2 with RENAME_NOREPLACE,
  // or where the file system refuses that flag LinkRenameAt; a failure there takes the
  // new link away again, so the file never keeps two names.
  // note, when given, is told the hidden name (relative to fromDir) that the fallback is
  // about to move the old name to, so that it can be written down first.
  using AsideNote = std::function<void(const std::string& aside)>;
  int RenameNoReplaceAt(int fromDir, const std::string& from, int toDir, const std::string& to,
                        const AsideNote& note = {});
  // The fallback alone: link, then the old name moved aside to a hidden name and removed
  // only when it is still the same file (another program may have saved its own file
  // under the old name in between; that file is put back).
  int LinkRenameAt(int fromDir, const std::string& from, int toDir, const std::string& to, const AsideNote& note = {});
  // The path forms, relative to the working folder, over the open-folder calls.
  int Rename(const std::string& from, const std::string& to);
  int Stat(const std::string& path, struct stat& st);
  int Open(const std::string& path, int flags, mode_t mode = 0644);
  int Unlink(const std::string& path);

  bool FileExists(const std::string& path);
  bool DirectoryExists(const std::string& path);
};

// The real file system; it holds no state.
FileSystem& RealFileSystem();

// True when the calls of fs may come from several threads at once: the work of a run is
// then split over threads, and folders and files are read ahead.
inline bool CallsFromAnyThread(const FileSystem& fs) { return fs.CallsFromAnyThread(); }

// The path with the symbolic links of its last part followed, as a write through it
// would reach; a dangling link gives the file it would create. Raises EInOutError
// ("I/O error 40") for a loop of links.
std::string FollowLinks(FileSystem& fs, const std::string& path);

// Writes bytes to a hidden file beside the file that path names (through its symbolic
// links), makes them durable, then puts the new file in place in one step: the old file
// stays whole until the new one is complete, a link stays a link, and the new file takes
// the old one's permission bits. A file whose owner write bit is clear, or that is not a
// regular file, is not replaced: "File access denied".
void WriteFileReplacing(FileSystem& fs, const std::string& path, std::string_view bytes);

// kCreateNew fails when the name exists (also as a link); kFolder opens a folder, for
// its sync.
enum class OpenMode { kRead, kReadWrite, kCreate, kCreateNew, kFolder };

// An open file that closes itself; every operation raises EInOutError on failure. The
// open never blocks, and a FIFO, device, socket or folder where a file is expected is
// refused with "File access denied", the error of a file that cannot be read.
class FileHandle {
 public:
  FileHandle(FileSystem& fs, const std::string& path, OpenMode mode);
  // Takes over a descriptor opened through fs.
  FileHandle(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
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
  // Cuts the file to length bytes.
  void Truncate(std::int64_t length);
  void Sync();
  // Starts writing the bytes written before the position out to the disk, Sync to come.
  void StartWriteback(std::int64_t from);
  // Closes now, raising the error of the close.
  void Close();
  int Fd() const { return fd_; }

 private:
  FileSystem& fs_;
  int fd_;
  std::int64_t pos_ = 0;
};

// A seed for the temporary names of one run: unlike any other process's or moment's.
std::uint64_t TempNameSeed();

}  // namespace jov
