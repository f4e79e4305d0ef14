// Small files with and without tags for the tag tests, in a folder of their own.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "filters/tag/id3rec.h"
#include "platform/filesystem.h"
#include "support/failing_fs.h"
#include "support/fake_env.h"
#include "support/scratch_dir.h"

namespace jov::test {

std::string ReadAll(const std::string& path);
std::string LastBytes(const std::string& path, std::size_t n);

struct TagFields {
  std::string title{}, artist{}, album{}, year{}, comment{};
  std::uint8_t genre = 0;
  char pad = '\0';  // other writers pad with spaces
};
// The 128 bytes of a tag holding these fields, each padded to its width.
std::string TagBytes(const TagFields& f);
// n bytes of audio stand-in (never "TAG" anywhere).
std::string Audio(std::size_t n);

// A tag routine's environment with its own tag buffer.
struct TagEnv : FakeEnv {
  ID3Rec buf{};
  TagEnv() { tag = &buf; }
};

}  // namespace jov::test
