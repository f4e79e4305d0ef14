/*
 * Moves the 128-byte tag record between memory and the end of a file, byte for byte, so its layout
 * in memory is its layout on disk. OpenTagFile comes first and fills the handle that the reads and
 * writes use.
 */
#include "filters/tag/id3rec.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "platform/ioerror.h"

namespace jov {

void ClearTag(ID3Rec& tag) { std::memset(&tag, 0, sizeof tag); }

void NewTag(ID3Rec& tag) {
  ClearTag(tag);
  std::memcpy(tag.TagId.data(), "TAG", 3);
}

bool TagPresent(const ID3Rec& tag) { return FieldBytes(tag.TagId) == "TAG"; }

void ReadTag(FileHandle& file, ID3Rec& tag) {
  file.Seek(file.Size() - static_cast<std::int64_t>(kTagSize));
  file.ReadExact(&tag, kTagSize);
}

void WriteTagInPlace(FileHandle& file, const ID3Rec& tag) {
  file.Seek(file.Size() - static_cast<std::int64_t>(kTagSize));
  file.Write(&tag, kTagSize);
}

void AppendTag(FileHandle& file, const ID3Rec& tag) {
  // Taken once before the write, since it is both where the tag starts and the length to cut back
  // to.
  const std::int64_t size = file.Size();
  file.Seek(size);
  try {
    file.Write(&tag, kTagSize);
  } catch (const EInOutError&) {
    // The error of the write is the one to report; a failed cut cannot be helped.
    try {
      file.Truncate(size);
    } catch (const EInOutError&) {
    }
    // The inner handler has ended by here, so this rethrows the error of the write.
    throw;
  }
}

void OpenTagFile(std::optional<FileHandle>& file, FileSystem& fs, const std::string& path) {
  if (path.empty() || path.front() != '/') RaiseIoError(ENOENT);
  file.emplace(fs, path, OpenMode::kReadWrite);
  struct stat st {};
  const int rc = fs.Fstat(file->Fd(), st);
  if (rc < 0) RaiseIoError(-rc);
  if ((st.st_mode & S_IWUSR) == 0) RaiseIoError(EACCES);
}

}  // namespace jov
