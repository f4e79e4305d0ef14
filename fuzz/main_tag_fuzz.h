// The body of the main-tag fuzz targets: the bytes as a file named kPath (its extension
// picks the reader where the content does not), read through TagLib over the routines'
// own stream, then written with new texts (into the stream's copy) and read again.
// Nothing may crash, hang or raise anything but an I/O error, and the texts never hold
// a zero byte.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "base/errors.h"
#include "filters/tag/main_tag.h"
#include "filters/tag/tag_stream.h"
#include "platform/filesystem.h"

namespace jov::fuzz {

// Files held in memory, by path and by descriptor.
class MemoryFs : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  int OpenAt(int, const std::string& path, int flags, mode_t) override {
    if ((flags & O_CREAT) != 0) {
      if ((flags & O_EXCL) != 0 && files.count(path) != 0) return -EEXIST;
      files[path];
    } else if (files.count(path) == 0) {
      return -ENOENT;
    }
    fds_[next_] = path;
    return next_++;
  }
  int StatAt(int, const std::string& path, struct stat& st, int) override {
    if (files.count(path) == 0) return -ENOENT;
    st = {};
    st.st_mode = S_IFREG | 0644;
    st.st_size = static_cast<off_t>(files[path].size());
    return 0;
  }
  int Fstat(int fd, struct stat& st) override { return StatAt(AT_FDCWD, fds_[fd], st, 0); }
  ssize_t PRead(int fd, void* buffer, std::size_t n, off_t at) override {
    const std::string& bytes = files[fds_[fd]];
    if (static_cast<std::size_t>(at) >= bytes.size()) return 0;
    const std::size_t k = std::min(n, bytes.size() - static_cast<std::size_t>(at));
    std::memcpy(buffer, bytes.data() + at, k);
    return static_cast<ssize_t>(k);
  }
  ssize_t PWrite(int fd, const void* buffer, std::size_t n, off_t at) override {
    std::string& bytes = files[fds_[fd]];
    if (bytes.size() < static_cast<std::size_t>(at) + n) bytes.resize(static_cast<std::size_t>(at) + n);
    std::memcpy(bytes.data() + at, buffer, n);
    return static_cast<ssize_t>(n);
  }
  int Ftruncate(int fd, off_t length) override {
    files[fds_[fd]].resize(static_cast<std::size_t>(length));
    return 0;
  }
  int UnlinkAt(int, const std::string& path, int) override { return files.erase(path) != 0 ? 0 : -ENOENT; }
  int ReadLink(const std::string&, std::string&) override { return -EINVAL; }
  int Close(int fd) override { return fds_.erase(fd) != 0 ? 0 : -EBADF; }

 private:
  std::map<int, std::string> fds_;
  int next_ = 3;
};

inline void CheckText(const MainTagText& t) {
  for (const std::string* s : {&t.artist, &t.title, &t.album, &t.year, &t.comment, &t.genre})
    if (s->find('\0') != std::string::npos) std::abort();
}

inline int MainTagOneInput(const char* path, const std::uint8_t* data, std::size_t size) {
  MemoryFs fs;
  fs.files[path].assign(reinterpret_cast<const char*>(data), size);
  try {
    FileHandle file(fs, path, OpenMode::kReadWrite);
    TagStream stream(fs, file, path, true);
    bool saved = false;
    {
      MainTag tag(stream, path);
      if (tag.Kind() == TagKind::kNone) return 0;
      CheckText(tag.Text());
      if (tag.Broken() || !tag.Present()) return 0;
      tag.SetArtistTitle("Σταύρος Ξαρχάκος", "夜来香");
      tag.SetComment("ça va");
      saved = tag.Save();
    }
    stream.RaiseError();
    // The file itself is never written: the stream's copy is.
    if (fs.files[path] != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    if (!saved) return 0;
    MainTag again(stream, path);
    CheckText(again.Text());
  } catch (const EInOutError&) {
  }
  return 0;
}

}  // namespace jov::fuzz
