#include "tag_fixture.h"

#include <fcntl.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace jov::test {

namespace {
// The tag code page follows the locale; fix it before the first tag is read so that
// the byte values below hold everywhere.
[[maybe_unused]] const int kPinnedLocale = ::setenv("LC_ALL", "C", 1);

std::string Padded(const std::string& text, std::size_t width, char pad) {
  std::string out = text.substr(0, width);
  out.resize(width, pad);
  return out;
}
}  // namespace

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string LastBytes(const std::string& path, std::size_t n) {
  const std::string all = ReadAll(path);
  return all.size() < n ? all : all.substr(all.size() - n);
}

std::string TagBytes(const TagFields& f) {
  return "TAG" + Padded(f.title, 30, f.pad) + Padded(f.artist, 30, f.pad) + Padded(f.album, 30, f.pad) +
         Padded(f.year, 4, f.pad) + Padded(f.comment, 30, f.pad) + std::string(1, static_cast<char>(f.genre));
}

std::string Audio(std::size_t n) {
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(0x80 | (i % 61));
  return out;
}

}  // namespace jov::test
