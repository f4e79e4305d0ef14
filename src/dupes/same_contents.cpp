/*
 * Compares two files block by block through the given file system, stopping at the first
 * difference.
 */
#include "dupes/same_contents.h"

#include <cstring>
#include <memory>

#include "base/errors.h"

namespace jov {

namespace {
constexpr std::size_t kBlock = 256 * 1024;
}  // namespace

bool SameContents(FileSystem& fs, const std::string& a, const std::string& b) {
  try {
    FileHandle fa(fs, a, OpenMode::kRead);
    FileHandle fb(fs, b, OpenMode::kRead);
    if (fa.Size() != fb.Size()) return false;
    auto bufA = std::make_unique_for_overwrite<unsigned char[]>(kBlock);
    auto bufB = std::make_unique_for_overwrite<unsigned char[]>(kBlock);
    for (;;) {
      const std::size_t na = fa.ReadSome(bufA.get(), kBlock);
      const std::size_t nb = fb.ReadSome(bufB.get(), kBlock);
      // Unequal counts mean one file changed size while being read.
      if (na != nb || std::memcmp(bufA.get(), bufB.get(), na) != 0) return false;
      // The counts are equal here, so zero means both files ended together with no difference
      // found; two empty files therefore count as the same on the first round.
      if (na == 0) return true;
    }
  } catch (const EInOutError&) {
    return false;
  }
}

}  // namespace jov
