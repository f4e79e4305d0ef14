// The ID3v1 tag: the fixed 128-byte record at the very end of a file, and the checked
// reads and writes of it through an open file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/filesystem.h"

namespace jov {

// Text fields hold bytes of the legacy 8-bit code page; the program writes them
// padded with zero bytes, other writers may pad with spaces.
struct ID3Rec {
  std::array<char, 3> TagId;  // "TAG" when the file has a tag
  std::array<char, 30> Title;
  std::array<char, 30> Artist;
  std::array<char, 30> Album;
  std::array<char, 4> Year;
  std::array<char, 30> Comment;  // bytes 125 and 126 belong to it: no track number
  std::uint8_t Genre;            // number of the standard genre list, 0 shown as "?"
};

constexpr std::size_t kTagSize = 128;
static_assert(sizeof(ID3Rec) == kTagSize);
static_assert(std::is_standard_layout_v<ID3Rec> && std::is_trivially_copyable_v<ID3Rec>);
static_assert(offsetof(ID3Rec, Title) == 3 && offsetof(ID3Rec, Artist) == 33 && offsetof(ID3Rec, Album) == 63 &&
              offsetof(ID3Rec, Year) == 93 && offsetof(ID3Rec, Comment) == 97 && offsetof(ID3Rec, Genre) == 127);

// All 128 bytes zero.
void ClearTag(ID3Rec& tag);
// A new, empty tag: all zero but "TAG"; the genre of a new tag is 0.
void NewTag(ID3Rec& tag);
// Byte comparison: "tag" in lower case is no tag.
bool TagPresent(const ID3Rec& tag);

template <std::size_t N>
std::string_view FieldBytes(const std::array<char, N>& field) {
  return {field.data(), N};
}

// Zeroes the field and copies at most N bytes into it; a text of N bytes leaves no
// zero byte.
template <std::size_t N>
void SetFieldBytes(std::array<char, N>& field, std::string_view bytes) {
  field.fill('\0');
  bytes.copy(field.data(), N);
}

// Reads the last 128 bytes of the file into tag. A file shorter than that has no room
// for one: the seek before its start fails with "I/O error 131".
void ReadTag(FileHandle& file, ID3Rec& tag);
// Overwrites the last 128 bytes, the size taken again now.
void WriteTagInPlace(FileHandle& file, const ID3Rec& tag);
// Writes the tag after the end of the file, which grows by 128 bytes. A write that
// fails (a full disk) cuts the file back to its old length before the error goes on,
// so no piece of a tag is left behind.
void AppendTag(FileHandle& file, const ID3Rec& tag);

// Opens a file for a tag routine, for reading and writing. Only a full path: a bare
// name would open relative to the working folder, a file that is not in the list
// ("File not found"). A file whose owner write bit is clear is read-only whoever runs
// the program ("File access denied").
void OpenTagFile(std::optional<FileHandle>& file, FileSystem& fs, const std::string& path);

}  // namespace jov
