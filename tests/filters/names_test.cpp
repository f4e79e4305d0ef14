// The file-name part of a path and the trimming of blanks and control characters.
#include "filters/names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace jov {
namespace {

// Only "/" separates folders: a backslash belongs to the name.
TEST(ExtractNamePart, TakesTheTextAfterTheLastSlash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/music/AC\\DC - song.mp3", "AC\\DC - song.mp3"},
      {"/home/u/dir\\sub/file.txt", "file.txt"},
      {"file.txt", "file.txt"},
      {"back\\", "back\\"},
      {"/dir/", ""},
      {"/", ""},
      {"", ""},
      {"/Μουσική/τραγούδι.mp3", "τραγούδι.mp3"},
      {"/m/caf\xe9\xff.mp3", "caf\xe9\xff.mp3"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(ExtractNamePart(path), name) << path;
}

TEST(ExtractFolderPart, KeepsTheSeparator) {
  EXPECT_EQ(ExtractFolderPart("/a\\b/c\\d"), "/a\\b/");
  EXPECT_EQ(ExtractFolderPart("AC\\DC.mp3"), "");
  EXPECT_EQ(ExtractFolderPart("/a/b"), "/a/");
  EXPECT_EQ(ExtractFolderPart("file.txt"), "");
  const std::string path = "/\xce\xb1/b\xff/x";
  EXPECT_EQ(ExtractFolderPart(path) + ExtractNamePart(path), path);
}

TEST(TrimText, StripsCodesZeroTo32AtBothEnds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  a b  ", "a b"},
      {"\t\r\n x \x1f", "x"},
      {std::string("\0a\0", 3), "a"},
      {" \t\x01\x1f ", ""},
      {"", ""},
      {"inner  spaces", "inner  spaces"},
      {" άλφα ", "άλφα"},
      {" \xa0x\xa0 ", "\xa0x\xa0"},  // only codes up to 32 go; a lone high byte stays
      {"\x7f", "\x7f"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(TrimText(text), trimmed) << text;
}

}  // namespace
}  // namespace jov
