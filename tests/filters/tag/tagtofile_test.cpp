// "MP3: Tag -> Filename" and the Tag to filename step of the rename commit.

#include <gtest/gtest.h>

#include "base/errors.h"
#include "filters/tag/tag_commit.h"
#include "filters/tag/tag_filters.h"
#include "tag_fixture.h"

namespace jov::test {
namespace {

class TagToFile : public ::testing::Test {
 protected:
  // Nothing is queued for position 0: the fallback texts come from env, not from a queue entry.
  // The qualified call is needed because this member hides the free Run.
  std::string Run(const std::string& path) { return test::Run(cnv_tagtofile, env, 0, path); }
  TempDir dir;
  TagEnv env;
};

TEST_F(TagToFile, NamesTheFileArtistDashTitle) {
  const std::string path = dir.Write("Track01.wav", Audio(500) + TagBytes({.title = "Waterloo", .artist = "Abba"}));
  EXPECT_EQ(Run(path), "Abba - Waterloo.mp3");
  // Album, year and comment were left empty, so the log shows placeholders for them; genre 0
  // appears as a question mark.
  EXPECT_EQ(env.log, (std::vector<std::string>{
                         "[T] Track01.wav /  Abba - Waterloo",
                         "[T] Track01.wav |  Album: <no Album>, year ????",
                         "[T] Track01.wav \\  Comment: <no Comment>, Genre ?",
                     }));
  EXPECT_EQ(test::Run(cnv_tagtofile, env, 7, path), "Abba - Waterloo.mp3");  // same again, any position
}

TEST_F(TagToFile, EmptyFieldsTakeTheSettings) {
  const struct {
    TagFields fields;
    std::string name;
  } cases[] = {
      {{.title = "Waterloo"}, "Unknown Artist - Waterloo.mp3"},
      {{.title = "Waterloo", .pad = ' '}, "Unknown Artist - Waterloo.mp3"},
      {{.artist = "Abba"}, "Abba - Unknown Title.mp3"},
      {{}, "Unknown Artist - Unknown Title.mp3"},
      {{.title = "  Dancing Queen ", .artist = " Abba", .pad = ' '}, "Abba - Dancing Queen.mp3"},
  };
  // A field of nothing but padding counts as empty, whether the padding is zero bytes or spaces.
  // Real text loses its outer spaces but keeps the inner ones, as in "Dancing Queen".
  for (const auto& c : cases) {
    EXPECT_EQ(Run(dir.Write("t.mp3", Audio(300) + TagBytes(c.fields))), c.name);
  }
}

TEST_F(TagToFile, ChangedFallbackReachesTheNameButNotTheLog) {
  env.unknownArtist = "Various";
  const std::string path = dir.Write("v.mp3", Audio(300) + TagBytes({.title = "Hit"}));
  EXPECT_EQ(Run(path), "Various - Hit.mp3");
  // The log line keeps its own fixed wording for a missing artist, so the setting must not be
  // expected there.
  EXPECT_EQ(env.log.front(), "[T] v.mp3 /  Unknown Artist - Hit");
}

TEST_F(TagToFile, FieldsBecomeSafeNamePieces) {
  const struct {
    std::string artist;
    std::string name;
  } cases[] = {
      {"AC/DC", "AC_DC - T.mp3"},                           // would split the name
      {"Back\\Slash", "Back\\Slash - T.mp3"},               // a character of a name on Linux
      {std::string("Abba\0garbage", 12), "Abba - T.mp3"},   // a zero byte ends the text
      {std::string("\0\0  Abba \0x", 11), "Abba - T.mp3"},  // leading zeros are trimmed first
      {std::string(" \0 ", 3), "Unknown Artist - T.mp3"},   // nothing left
      {"Bj\xF6rk", "Bj\xC3\xB6rk - T.mp3"},                 // code page to UTF-8
  };
  // The explicit lengths above keep the zero bytes, since a std::string made from a bare literal
  // stops at the first one. Order matters for the fourth case: cutting at the first zero before
  // trimming would leave no artist at all, and the name would start with "Unknown Artist".
  for (const auto& c : cases) {
    EXPECT_EQ(Run(dir.Write("t.mp3", Audio(300) + TagBytes({.title = "T", .artist = c.artist}))), c.name);
  }
}

TEST_F(TagToFile, NoTagKeepsTheInputAndLogsNothing) {
  std::string lower = TagBytes({.title = "T", .artist = "A"});
  // The marker is matched with its case, so a block that is complete except for a lower-case "tag"
  // counts as no tag. Both inputs exceed 128 bytes, which keeps them clear of the short-file
  // error.
  lower.replace(0, 3, "tag");
  for (const std::string& bytes : {Audio(300), Audio(300) + lower}) {
    const std::string path = dir.Write("plain.mp3", bytes);
    // Without a tag the whole input path comes back, folder included, whereas a tagged file yields
    // a bare name.
    EXPECT_EQ(Run(path), path);
  }
  EXPECT_TRUE(env.log.empty());
}

TEST_F(TagToFile, ReadsAFileThatMayNotBeWritten) {
  FailingFs fs;
  fs.FailWrites("", EACCES);
  env.fs = &fs;
  EXPECT_EQ(Run(dir.Write("ro.mp3", Audio(300) + TagBytes({.title = "T", .artist = "A"}))), "A - T.mp3");
  // A single open is expected, so trying one mode and then retrying in another would break this.
  EXPECT_EQ(fs.Count(FsOp::kOpenAt), 1);
}

TEST_F(TagToFile, FileErrorsEndTheRun) {
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {dir.Write("short.mp3", Audio(100)), "I/O error 131"},
      {dir.Write("short127.mp3", std::string(127, 'T')), "I/O error 131"},
      {dir.Path() + "/missing.mp3", "File not found"},
  };
  // The tag is the last 128 bytes, so 127 is the longest file that still fails. ADD_FAILURE does
  // not leave the loop, so the remaining cases run even if one raises nothing.
  for (const auto& c : cases) {
    try {
      Run(c.path);
      ADD_FAILURE() << c.path << " raised nothing";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.path;
    }
  }
}

TEST(TagToFilenameStep, RereadsEveryTaggedEntryForEachTagFilterAndKeepsTheList) {
  TempDir dir;
  TagEnv env;
  env.Use(1, "x_");  // Prefix
  env.Use(8);
  env.Use(0);
  env.Use(8);
  const std::vector<std::string> list = {
      dir.Write("a.mp3", Audio(300) + TagBytes({.title = "T", .artist = "A"})),
      "",
      dir.Write("plain.mp3", Audio(300)),
  };
  const std::vector<std::string> before = list;
  // The empty entry must be skipped rather than opened, and the untagged file adds no lines, which
  // leaves one tagged file times two filters times three lines. The queued prefix does not show in
  // the logged name.
  TagToFilenameStep(env, static_cast<std::uint16_t>(env.queue.size()), list);
  EXPECT_EQ(list, before);
  ASSERT_EQ(env.log.size(), 6u);  // three tag lines for each of the two type-8 filters
  EXPECT_EQ(env.log[0], "[T] a.mp3 /  A - T");
  EXPECT_EQ(env.log[3], "[T] a.mp3 /  A - T");

  // Only filters up to the count are live.
  env.log.clear();
  // A count of 2 covers the prefix and the first type-8 filter; the later one stays in the queue
  // but is not reached.
  TagToFilenameStep(env, 2, list);
  EXPECT_EQ(env.log.size(), 3u);
}

TEST(TagToFilenameStep, RaisesTheErrorsOfTheRoutine) {
  TempDir dir;
  TagEnv env;
  env.Use(8);
  const std::vector<std::string> list = {dir.Write("short.mp3", Audio(50))};
  // Fifty bytes cannot hold a tag, and the step lets the routine's exception through instead of
  // moving on to the next entry.
  EXPECT_THROW(TagToFilenameStep(env, 1, list), EInOutError);
  TagToFilenameStep(env, 0, list);  // no tag filter: no file is read
}

}  // namespace
}  // namespace jov::test
