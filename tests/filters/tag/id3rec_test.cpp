// The tag record, its reading and writing, the field texts and the three tag lines.

#include "filters/tag/id3rec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/errors.h"
#include "filters/tag/tag_text.h"
#include "tag_fixture.h"

namespace jov::test {
namespace {

// Checks the 128-byte tag record step by step: found and written at the end of a file, its
// fixed-width fields filled and read, its texts converted between UTF-8 and the code page, and its
// contents logged. The file tests go through a FileHandle on a temporary file and compare with
// TagBytes, while the log tests put a record straight into env.buf and need no file. Parse copies
// bytes over the record without checking the length, so it must be given at least kTagSize of
// them.
ID3Rec Parse(const std::string& bytes) {
  ID3Rec tag;
  std::memcpy(&tag, bytes.data(), kTagSize);
  return tag;
}

// Each case is a whole file of at least 128 bytes, because the test takes the last 128 with
// substr.
struct PresenceCase {
  const char* what;
  std::string bytes;
  bool present;
};

TEST(ReadTag, FindsOnlyAnUpperCaseTagInTheLast128Bytes) {
  const std::string tagged = TagBytes({.title = "Waterloo", .artist = "Abba"});
  std::string lower = tagged;
  // Only the three marker letters change, so the differing answer can come from nothing but their
  // case.
  lower.replace(0, 3, "tag");
  const PresenceCase cases[] = {
      {"tag at the end", Audio(2000) + tagged, true},
      {"lower-case tag", Audio(2000) + lower, false},
      {"TAG one byte early", Audio(2000) + tagged + "x", false},
      {"TAG at the start", tagged + Audio(2000), false},
      {"exactly 128 bytes", tagged, true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileHandle file(RealFileSystem(), dir.Write("f.mp3", c.bytes), OpenMode::kRead);
    ID3Rec tag{};
    ReadTag(file, tag);
    EXPECT_EQ(TagPresent(tag), c.present);
    // ReadTag fills the record whether or not a tag is there, and TagPresent judges it afterwards.
    // For the tag one byte early the record starts with "AG".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tag), kTagSize), c.bytes.substr(c.bytes.size() - 128));
  }
}

TEST(ReadTag, FileShorterThanATagFailsWithCode131) {
  TempDir dir;
  // 127 is the longest file that still fails; the 128-byte case above is read.
  for (std::size_t size : {0u, 100u, 127u}) {
    FileHandle file(RealFileSystem(), dir.Write("short.mp3", Audio(size)), OpenMode::kRead);
    ID3Rec tag{};
    try {
      ReadTag(file, tag);
      ADD_FAILURE() << size << " bytes read as a tag";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Code(), 131);
      EXPECT_STREQ(e.what(), "I/O error 131");
    }
  }
}

TEST(WriteTag, InPlaceOverwritesTheLast128BytesAndAppendGrowsTheFile) {
  TempDir dir;
  const std::string audio = Audio(500);
  const std::string path = dir.Write("f.mp3", audio + TagBytes({.title = "Old"}));
  ID3Rec tag;
  NewTag(tag);
  SetFieldBytes(tag.Title, "New");
  tag.Genre = 17;
  {
    // The handle lives only in this block, so it is gone before the file is read back.
    FileHandle file(RealFileSystem(), path, OpenMode::kReadWrite);
    WriteTagInPlace(file, tag);
  }
  EXPECT_EQ(ReadAll(path), audio + TagBytes({.title = "New", .genre = 17}));
  {
    FileHandle file(RealFileSystem(), path, OpenMode::kReadWrite);
    AppendTag(file, tag);
  }
  // AppendTag does not look for a tag that is already there: 500 + 128 + 128 bytes, with two tags
  // in a row. The caller has to choose between the two ways of writing.
  EXPECT_EQ(ReadAll(path), audio + TagBytes({.title = "New", .genre = 17}) + TagBytes({.title = "New", .genre = 17}));
}

TEST(SetFieldBytes, ZeroPadsAndAFullTextLeavesNoZero) {
  ID3Rec tag{};
  // 40 characters are cut to the field's 30 and no end marker is left, so a reader must go by the
  // field's width and not look for a zero byte.
  SetFieldBytes(tag.Comment, std::string(40, 'c'));
  EXPECT_EQ(FieldBytes(tag.Comment), std::string(30, 'c'));
  EXPECT_EQ(tag.Genre, 0);  // the byte after the field is not touched
  // The short text follows a full one on purpose: the 28 zeros show that the old characters are
  // wiped.
  SetFieldBytes(tag.Comment, "ab");
  EXPECT_EQ(FieldBytes(tag.Comment), "ab" + std::string(28, '\0'));
}

TEST(TagFieldText, TrimsBlanksAndZerosAndFallsBackWhenEmpty) {
  // Trimming comes before the fallback, so a field of 30 spaces shrinks to nothing and gives
  // "fallback". Tabs and carriage returns are trimmed like spaces.
  const struct {
    std::string field;
    std::string text;
  } cases[] = {
      {std::string(30, '\0'), "fallback"},
      {std::string(30, ' '), "fallback"},
      {"Abba" + std::string(26, '\0'), "Abba"},
      {"  Abba  " + std::string(22, '\0'), "Abba"},
      {std::string("Ab\0ba", 5) + std::string(25, ' '), std::string("Ab\0ba", 5)},  // inner zero bytes stay
      {"\tThe Who\r" + std::string(21, '\0'), "The Who"},
      {"Caf\xE9" + std::string(26, '\0'), "Caf\xC3\xA9"},  // the code page's é as UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(TagFieldText(c.field, "fallback"), c.text) << c.field;
}

TEST(TagBytesOf, CutsOnCharactersAndMarksWhatTheCodePageLacks) {
  EXPECT_EQ(TagBytesOf("Caf\xC3\xA9", 30), "Caf\xE9");
  EXPECT_EQ(TagBytesOf("\xCE\xA9mega", 30), "?mega");  // Greek capital omega is not in windows-1252
  std::string thirtyE;
  for (int i = 0; i < 30; ++i) thirtyE += "\xC3\xA9";
  // The limit counts characters: 30 of them take 60 bytes in UTF-8, and a cut after 29 bytes would
  // split the fifteenth.
  EXPECT_EQ(TagBytesOf(thirtyE, 29), std::string(29, '\xE9'));
}

TEST(LogTagLines, ShowsEveryFieldWithItsFallback) {
  TagEnv env;
  env.buf = Parse(TagBytes({.title = "Waterloo",
                            .artist = "Abba",
                            .album = "Gold",
                            .year = "1974",
                            .comment = "hi",
                            .genre = 17,
                            .pad = ' '}));
  LogTagLines(env, "/music/Rock-Pop/song.mp3", "A?", "T?");
  EXPECT_EQ(env.log, (std::vector<std::string>{
                         "[T] song.mp3 /  Abba - Waterloo",
                         "[T] song.mp3 |  Album: Gold, year 1974",
                         "[T] song.mp3 \\  Comment: hi, Genre 17",
                     }));

  env.log.clear();
  NewTag(env.buf);
  // The artist and title fallbacks come from the caller; those for album, year, comment and genre
  // are LogTagLines' own.
  LogTagLines(env, "/music/empty.mp3", "Unknown Artist", "Unknown Title");
  EXPECT_EQ(env.log, (std::vector<std::string>{
                         "[T] empty.mp3 /  Unknown Artist - Unknown Title",
                         "[T] empty.mp3 |  Album: <no Album>, year ????",
                         "[T] empty.mp3 \\  Comment: <no Comment>, Genre ?",
                     }));
}

TEST(LogTagLines, GenreInDecimal) {
  // Genre 0 is shown as "?", the same as in a new tag, and 255 is the largest value the byte
  // holds.
  for (const auto& [genre, shown] : {std::pair{0, "?"}, {1, "1"}, {17, "17"}, {255, "255"}}) {
    TagEnv env;
    NewTag(env.buf);
    env.buf.Genre = static_cast<std::uint8_t>(genre);
    LogTagLines(env, "x.mp3", "a", "t");
    // An assertion that stops the test, since log[2] would otherwise be read past the end.
    ASSERT_EQ(env.log.size(), 3u);
    EXPECT_EQ(env.log[2], std::string("[T] x.mp3 \\  Comment: <no Comment>, Genre ") + shown);
  }
}

}  // namespace
}  // namespace jov::test
