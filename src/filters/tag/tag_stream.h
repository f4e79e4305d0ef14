// A TagLib stream over a file that a tag routine opened through the file-system seam.
// Reads come from the file. The first change makes a hidden copy beside it, and every
// later read and write goes to the copy, so the file keeps its old bytes until Commit
// puts the finished, synced copy in its place with one rename: a full disk, an I/O error
// or a kill at any moment leaves the old file or the new one, never a mixture.
#pragma once

#include <taglib/tiostream.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/filesystem.h"

namespace jov {

class TagStream : public TagLib::IOStream {
 public:
  // file stays open and unchanged for the life of the stream; a stream that is not
  // writable refuses every change (TagLib then saves nothing). size is the file's, when
  // the caller took it already.
  TagStream(FileSystem& fs, FileHandle& file, const std::string& path, bool writable, std::int64_t size = -1);
  // Takes away a copy that was not committed.
  ~TagStream() override;

  // True once a change was made (to the copy).
  bool Changed() const { return copy_ != nullptr; }
  // Raises the first I/O error that a TagLib call met, if any: TagLib sees a failed
  // read as the end of the file and a failed write not at all.
  void RaiseError() const;
  // Puts the copy in place of the file, with the file's mode, owner and extended
  // attributes; nothing when there was no change. Raises EInOutError, the file then
  // being as it was.
  void Commit();

  TagLib::FileName name() const override { return path_.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector& data) override;
  void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
  void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
  bool readOnly() const override { return !writable_; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position p = Beginning) override;
  long tell() const override { return static_cast<long>(pos_); }
  long length() override { return static_cast<long>(length_); }
  void truncate(long length) override;

 private:
  int Fd() const { return copy_ ? copy_->Fd() : file_.Fd(); }
  // A new hidden file beside the target holding the current bytes [0, keep), data,
  // then the current bytes from resume on; it becomes the copy.
  void Rebuild(std::int64_t keep, const TagLib::ByteVector& data, std::int64_t resume);
  void CopyRange(int fromFd, std::int64_t from, std::int64_t to, FileHandle& out);
  void DropCopy();
  void Fail();

  FileSystem& fs_;
  FileHandle& file_;
  std::string path_;
  std::string target_;  // path with its symbolic links followed: what the rename replaces
  bool writable_;
  std::unique_ptr<FileHandle> copy_;
  std::string copyPath_;
  int copies_ = 0;
  std::int64_t pos_ = 0;
  std::int64_t length_ = 0;
  // The last block read, so that TagLib's many small reads of a header cost one call.
  std::unique_ptr<char[]> cache_;
  std::size_t cacheCapacity_ = 0;
  std::size_t cacheSize_ = 0;
  std::int64_t cacheAt_ = -1;
  std::exception_ptr error_;
};

}  // namespace jov
