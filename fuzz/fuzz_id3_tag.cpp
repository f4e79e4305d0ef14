// Fuzzes the ID3v1 tag reader and the three tag routines over a file held in memory:
// none may raise anything but an I/O error, a name from a tag never holds a folder
// separator, and a tag write leaves the bytes before the tag as they were.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"
#include "filters/conv_env.h"
#include "filters/tag/id3rec.h"
#include "filters/tag/tag_filters.h"
#include "filters/tag/tag_text.h"
#include "platform/filesystem.h"

namespace {

constexpr int kFd = 7;
const std::string kPath = "/music/Abba - Waterloo.mp3";

// One regular file at kPath.
class MemoryFs : public jov::FileSystem {
 public:
  std::string bytes;
  bool CallsFromAnyThread() const override { return false; }
  int OpenAt(int, const std::string& path, int, mode_t) override { return path == kPath ? kFd : -ENOENT; }
  int Fstat(int, struct stat& st) override {
    st = {};
    st.st_mode = S_IFREG | 0644;
    st.st_size = static_cast<off_t>(bytes.size());
    return 0;
  }
  ssize_t PRead(int, void* buffer, std::size_t n, off_t at) override {
    if (static_cast<std::size_t>(at) >= bytes.size()) return 0;
    const std::size_t k = std::min(n, bytes.size() - static_cast<std::size_t>(at));
    std::memcpy(buffer, bytes.data() + at, k);
    return static_cast<ssize_t>(k);
  }
  ssize_t PWrite(int, const void* buffer, std::size_t n, off_t at) override {
    if (bytes.size() < static_cast<std::size_t>(at) + n) bytes.resize(static_cast<std::size_t>(at) + n);
    std::memcpy(bytes.data() + at, buffer, n);
    return static_cast<ssize_t>(n);
  }
  int Ftruncate(int, off_t length) override {
    bytes.resize(static_cast<std::size_t>(length));
    return 0;
  }
  int Close(int) override { return 0; }
};

class Effects : public jov::ConvEffects {
 public:
  MemoryFs fs;
  jov::ID3Rec tag{};
  void LogDebug(const std::string&) override {}
  jov::ID3Rec& TagBuf() override { return tag; }
  jov::FileSystem& Fs() override { return fs; }
  void CountFailure(const std::string&) override {}
};

jov::ConvSettings Settings() {
  jov::ConvSettings s;
  s.renameChecked = true;
  s.addTagIfMissing = true;
  s.autoFormat = true;
  s.defaultComment = "a comment";
  return s;
}

template <typename F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const jov::EInOutError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Effects fx;
  static const jov::ConvRec kNone[1];
  jov::ConvEnv env(kNone, Settings(), fx);
  fx.fs.bytes.assign(reinterpret_cast<const char*>(data), size);
  const std::string before = fx.fs.bytes;
  const std::size_t keep = size >= jov::kTagSize ? size - jov::kTagSize : size;

  Guarded([&] {
    std::string out = kPath;
    jov::cnv_tagtofile(env, 0, kPath, out);
    if (out != kPath && out.find('/') != std::string::npos) std::abort();
  });
  if (fx.fs.bytes != before) std::abort();  // reading never writes

  Guarded([&] {
    std::string out = kPath;
    jov::cnv_filetotag(env, 0, kPath, out);
  });
  std::string out = kPath;
  jov::cnv_addcomment(env, 0, kPath, out);  // catches its own errors
  if (out != kPath) std::abort();
  const std::string& after = fx.fs.bytes;
  // Only the last 128 bytes change, or a tag of 128 bytes is appended.
  if (after.size() != size && after.size() != size + jov::kTagSize) std::abort();
  if (after.compare(0, keep, before, 0, keep) != 0) std::abort();
  if (after.size() >= jov::kTagSize && after.size() != size &&
      std::memcmp(after.data() + after.size() - jov::kTagSize, "TAG", 3) != 0)
    std::abort();
  return 0;
}
