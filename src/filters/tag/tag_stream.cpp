/*
 * Gives TagLib a stream over a file whose edits go to a copy, leaving the original alone until
 * Commit puts the copy in its place. Small reads go through one cached block. An insert, removal
 * or truncation writes a whole new copy, while writeBlock makes one only if there is none and then
 * writes into it. An I/O error inside these calls is held, later reads come back empty and later
 * edits do nothing, and Commit throws it. Without a Commit the destructor deletes the copy.
 */
#include "filters/tag/tag_stream.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/errors.h"
#include "platform/ioerror.h"

namespace jov {

namespace {

constexpr std::size_t kReadBlock = 16 * 1024;
constexpr std::size_t kCopyBlock = 1024 * 1024;

// Loops because a read may return fewer bytes than asked; the end of the file before n bytes is an
// error, so a return means a full buffer.
void ReadAt(FileSystem& fs, int fd, char* buffer, std::size_t n, std::int64_t at) {
  while (n > 0) {
    const ssize_t got = fs.PRead(fd, buffer, n, static_cast<off_t>(at));
    if (got < 0) RaiseIoError(static_cast<int>(-got));
    if (got == 0) RaiseIoCode(kIoReadBeyondEnd);
    buffer += got;
    at += got;
    n -= static_cast<std::size_t>(got);
  }
}

// The extended attributes of one file onto another; a list that changes while it is
// read is read again.
void CopyXattrs(int from, int to) {
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return;
      RaiseIoError(errno);
    }
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return;
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) RaiseIoError(errno);
  }
  std::vector<char> value;
  // The names lie one after another, each closed by a zero byte: for "user.a" and "user.b" at
  // takes the values 0, 7 and 14, the last being the end.
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
    if (size < 0) RaiseIoError(errno);
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
    if (got < 0) RaiseIoError(errno);
    if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0) RaiseIoError(errno);
  }
}

}  // namespace

// A writable stream works on what the path leads to, as the rename in Commit would otherwise
// replace a link instead of its file. A negative size means the length is asked of the file.
TagStream::TagStream(FileSystem& fs, FileHandle& file, const std::string& path, bool writable, std::int64_t size)
    : fs_(fs), file_(file), path_(path), target_(writable ? FollowLinks(fs, path) : path), writable_(writable) {
  length_ = size >= 0 ? size : file_.Size();
}

TagStream::~TagStream() { DropCopy(); }

void TagStream::Fail() {
  // Must run inside a catch block, where there is a current exception; the first error wins.
  if (!error_) error_ = std::current_exception();
}

void TagStream::RaiseError() const {
  if (error_) std::rethrow_exception(error_);
}

TagLib::ByteVector TagStream::readBlock(unsigned long length) {
  if (length == 0 || error_ || pos_ >= length_) return {};
  const std::size_t n =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(length), length_ - pos_));
  try {
    const bool cached = cacheAt_ >= 0 && pos_ >= cacheAt_ &&
                        pos_ + static_cast<std::int64_t>(n) <= cacheAt_ + static_cast<std::int64_t>(cacheSize_);
    if (!cached && n <= kReadBlock) {
      // A block that reaches the end when the read is near it: the tags at the end of a
      // file (and the whole of a small one) come in one call.
      const std::int64_t from =
          std::max<std::int64_t>(0, std::min(pos_, length_ - static_cast<std::int64_t>(kReadBlock)));
      // With length_ 100000 and pos_ 99872, from is 83616 and the block is 16384 bytes, up to the
      // end.
      const std::size_t block =
          static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kReadBlock), length_ - from));
      if (!cache_) {
        cacheCapacity_ =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kReadBlock), length_));
        cache_ = std::make_unique_for_overwrite<char[]>(cacheCapacity_);
      }
      // The first buffer is no larger than the file was then; an edit may have made the file
      // longer since.
      if (block > cacheCapacity_) {
        cacheCapacity_ = kReadBlock;
        cache_ = std::make_unique_for_overwrite<char[]>(cacheCapacity_);
      }
      // Marked empty before the read, so a read that fails halfway leaves no mixed block that
      // passes for cached.
      cacheAt_ = -1;
      ReadAt(fs_, Fd(), cache_.get(), block, from);
      cacheSize_ = block;
      cacheAt_ = from;
    }
    TagLib::ByteVector out;
    // Checked again because the block may just have been filled; a larger read outside it goes
    // straight to the result.
    if (cacheAt_ >= 0 && pos_ >= cacheAt_ &&
        pos_ + static_cast<std::int64_t>(n) <= cacheAt_ + static_cast<std::int64_t>(cacheSize_)) {
      out = TagLib::ByteVector(cache_.get() + (pos_ - cacheAt_), static_cast<unsigned int>(n));
    } else {
      out.resize(static_cast<unsigned int>(n));
      ReadAt(fs_, Fd(), out.data(), n, pos_);
    }
    pos_ += static_cast<std::int64_t>(n);
    return out;
  } catch (const EInOutError&) {
    Fail();
    return {};
  }
}

void TagStream::CopyRange(int fromFd, std::int64_t from, std::int64_t to, FileHandle& out) {
  std::string buffer;
  while (from < to) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kCopyBlock), to - from));
    buffer.resize(n);
    ReadAt(fs_, fromFd, buffer.data(), n, from);
    out.Write(buffer.data(), n);
    from += static_cast<std::int64_t>(n);
  }
}

void TagStream::Rebuild(std::int64_t keep, const TagLib::ByteVector& data, std::int64_t resume) {
  if (!writable_) RaiseIoError(EACCES);
  const std::size_t slash = target_.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  // For "/m/a.mp3", process 42 and the first copy this is "/m/.a.mp3.42-1.tag". The same folder
  // lets Commit rename it, and the counter keeps a new copy apart from the earlier one that still
  // exists.
  const std::string next = target_.substr(0, nameAt) + "." + target_.substr(nameAt) + "." + std::to_string(::getpid()) +
                           "-" + std::to_string(++copies_) + ".tag";
  std::unique_ptr<FileHandle> out;
  try {
    // Whatever lies under the name (a crash's leftover, a link) is taken away, never
    // written through.
    try {
      out = std::make_unique<FileHandle>(fs_, next, OpenMode::kCreateNew);
    } catch (const EInOutError&) {
      if (fs_.UnlinkAt(AT_FDCWD, next) != 0) throw;
      out = std::make_unique<FileHandle>(fs_, next, OpenMode::kCreateNew);
    }
    CopyRange(Fd(), 0, keep, *out);
    if (!data.isEmpty()) out->Write(data.data(), data.size());
    CopyRange(Fd(), resume, length_, *out);
  } catch (...) {
    // Without out no file was created here, so there is none to delete.
    if (out) {
      out.reset();
      fs_.UnlinkAt(AT_FDCWD, next);
    }
    throw;
  }
  const std::int64_t newLength = out->Position();
  // The earlier copy goes only once the new one is complete, so a failure above leaves it and
  // length_ as they were.
  DropCopy();
  copy_ = std::move(out);
  copyPath_ = next;
  length_ = newLength;
  cacheAt_ = -1;
}

void TagStream::DropCopy() {
  if (!copy_) return;
  copy_.reset();
  fs_.UnlinkAt(AT_FDCWD, copyPath_);
  copyPath_.clear();
}

void TagStream::writeBlock(const TagLib::ByteVector& data) {
  if (error_ || data.isEmpty()) return;
  try {
    // Keeps every byte: the first write needs a full copy to write into.
    if (!copy_) Rebuild(length_, {}, length_);
    copy_->Seek(pos_);
    copy_->Write(data.data(), data.size());
    cacheAt_ = -1;
    pos_ += data.size();
    length_ = std::max(length_, pos_);
  } catch (const EInOutError&) {
    Fail();
  }
}

void TagStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) {
  if (error_) return;
  try {
    // Both ends are held within the file. For 1000 bytes, start 10, replace 20 and 50 bytes of
    // data, keep is 10, resume is 30 and the new length is 1030.
    const std::int64_t keep = std::min<std::int64_t>(static_cast<std::int64_t>(start), length_);
    const std::int64_t resume = std::min<std::int64_t>(keep + static_cast<std::int64_t>(replace), length_);
    Rebuild(keep, data, resume);
  } catch (const EInOutError&) {
    Fail();
  }
}

void TagStream::removeBlock(unsigned long start, unsigned long length) { insert({}, start, length); }

void TagStream::seek(long offset, Position p) {
  const std::int64_t base = p == Beginning ? 0 : p == Current ? pos_ : length_;
  // May lie past length_, where readBlock returns nothing.
  pos_ = std::max<std::int64_t>(0, base + offset);
}

void TagStream::truncate(long length) {
  if (error_) return;
  try {
    const std::int64_t keep = std::clamp<std::int64_t>(length, 0, length_);
    Rebuild(keep, {}, length_);
  } catch (const EInOutError&) {
    Fail();
  }
}

void TagStream::Commit() {
  // Comes first, so a save that failed partway never replaces the file.
  RaiseError();
  if (!copy_) return;
  try {
    struct stat old {};
    int rc = fs_.Fstat(file_.Fd(), old);
    if (rc < 0) RaiseIoError(-rc);
    // The new file must be the old one in all but its bytes: an owner or an attribute
    // that cannot be kept stops the write.
    if (::fchown(copy_->Fd(), old.st_uid, old.st_gid) != 0) RaiseIoError(errno);
    // After the change of owner, which can clear the set-user-ID and set-group-ID bits.
    rc = fs_.Chmod(copyPath_, old.st_mode & 07777);
    if (rc < 0) RaiseIoError(-rc);
    CopyXattrs(file_.Fd(), copy_->Fd());
    // The bytes reach the disk before the rename, so the name does not lead to a half-stored file
    // after a crash.
    copy_->Sync();
    copy_->Close();
    rc = fs_.Replace(copyPath_, target_);
    if (rc < 0) RaiseIoError(-rc);
  } catch (...) {
    // copy_ is still set even after Close, so this deletes the copy, and the original stays in
    // place.
    DropCopy();
    throw;
  }
  // Only the handle goes: the copy now bears the target's name, so nothing is unlinked.
  copy_.reset();
  copyPath_.clear();
  // The rename is durable with its folder; the file is whole either way.
  try {
    const std::size_t slash = target_.rfind('/');
    FileHandle folder(fs_, slash == 0 ? std::string("/") : target_.substr(0, slash), OpenMode::kFolder);
    folder.Sync();
  } catch (const EInOutError&) {
  }
}

}  // namespace jov
