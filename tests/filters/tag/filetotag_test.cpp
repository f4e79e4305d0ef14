// "MP3: Filename -> Tag": artist and title out of the name, into the tag.

#include <gtest/gtest.h>

#include "base/errors.h"
#include "filters/tag/tag_filters.h"
#include "tag_fixture.h"

namespace jov::test {
namespace {

// Runs cnv_filetotag on files in a temporary folder and checks the returned name, the bytes left
// on disk and the log. The constructor switches env.rename on, so a test that wants no writing has
// to switch it off. One env serves a whole test, so flags and log lines carry over from one Run to
// the next, and the loops that compare the log clear it first. Expected files are built as audio
// plus TagBytes, so one comparison covers the audio and the tag together.
class FileToTag : public ::testing::Test {
 protected:
  FileToTag() { env.rename = true; }
  // Output starts as something else, to see whether the routine sets it.
  std::string Run(const std::string& path) {
    std::string output = "<running text>";
    cnv_filetotag(env, 0, path, output);
    return output;
  }
  TempDir dir;
  TagEnv env;
};

TEST_F(FileToTag, RewritesArtistAndTitleAndKeepsTheRestOfTheTag) {
  const std::string audio = Audio(3000);
  // Album, year, comment and genre are filled so that a tag rebuilt from nothing, instead of
  // changed in two fields, would fail the comparison.
  const TagFields old{.title = "x", .artist = "y", .album = "Gold", .year = "1974", .comment = "hi", .genre = 17};
  // The folder has a dash of its own: split over the whole path, this would no longer be a name
  // with one dash.
  const std::string path = dir.Write("Rock-Pop/Abba - Waterloo.mp3", audio + TagBytes(old));
  EXPECT_EQ(Run(path), path);
  TagFields want = old;
  want.title = "Waterloo";
  want.artist = "Abba";
  EXPECT_EQ(ReadAll(path), audio + TagBytes(want));
  EXPECT_EQ(env.log, std::vector<std::string>{"[i] cnv_filetotag:[i] \"Abba\" - \"Waterloo\""});
}

TEST_F(FileToTag, RenameUncheckedReadsButWritesNothing) {
  env.rename = false;
  // With addTag on as well, it is rename alone that holds the write back.
  env.addTag = true;
  const std::string bytes = Audio(3000) + TagBytes({.title = "x"});
  const std::string path = dir.Write("Abba - Waterloo.mp3", bytes);
  EXPECT_EQ(Run(path), path);
  EXPECT_EQ(ReadAll(path), bytes);
  EXPECT_EQ(env.log, std::vector<std::string>{"[i] cnv_filetotag:[i] \"Abba\" - \"Waterloo\""});
  // The tag is read in every mode, so a file with no room for one fails here too.
  EXPECT_THROW(Run(dir.Write("A - B.mp3", Audio(100))), EInOutError);
}

TEST_F(FileToTag, SplitsTheNameAtItsOnlyDash) {
  // These files start without a tag, so nothing would be written unless addTag let the routine
  // append one.
  env.addTag = true;
  // The title loses its text from the last full stop on, so "B.tar.gz" gives "B.tar"; with no full
  // stop after the dash it comes out empty. Blanks around both halves go, and either half may be
  // empty without the name being refused.
  const struct {
    std::string name, artist, title;
  } cases[] = {
      {"Mr. Big - Wild World.mp3", "Mr. Big", "Wild World"},
      {"Artist - Title", "Artist", ""},  // no full stop after the dash
      {"-Title.mp3", "", "Title"},
      {"Artist-.mp3", "Artist", ""},
      {"  Spaced  -  Out  .ogg", "Spaced", "Out"},
      {"A - B.tar.gz", "A", "B.tar"},
      {"Bj\xC3\xB6rk - J\xC3\xB3ga.mp3", "Bj\xF6rk", "J\xF3ga"},  // UTF-8 name, code-page tag
      {"\xCE\xA9 - x.mp3", "?", "x"},
  };
  for (const auto& c : cases) {
    const std::string audio = Audio(500);
    const std::string path = dir.Write(c.name, audio);
    EXPECT_EQ(Run(path), path);
    EXPECT_EQ(ReadAll(path), audio + TagBytes({.title = c.title, .artist = c.artist})) << c.name;
  }
}

TEST_F(FileToTag, TaglessFileWithoutAddTagIsLeftAlone) {
  const std::string audio = Audio(500);
  const std::string path = dir.Write("A - B.mp3", audio);
  EXPECT_EQ(Run(path), path);
  EXPECT_EQ(ReadAll(path), audio);
  // A line is logged even though the file is left as it was.
  EXPECT_EQ(env.log.size(), 1u);
}

TEST_F(FileToTag, NamesWithoutExactlyOneDashAreOnlyLogged) {
  // Auto-format cannot rescue these names: with no dash or with two, both settings give the same
  // answer.
  for (const bool autoFormat : {false, true}) {
    env.autoFormat = autoFormat;
    for (const std::string name : {"NoDash.mp3", "a-b-c.mp3", "a - b - c.mp3"}) {
      env.log.clear();
      const std::string bytes = Audio(500) + TagBytes({.title = "old"});
      const std::string path = dir.Write(name, bytes);
      // The untouched running text, not the path, is what a caller gets for a name that could not
      // be split.
      EXPECT_EQ(Run(path), "<running text>");
      EXPECT_EQ(ReadAll(path), bytes);
      EXPECT_EQ(env.log, std::vector<std::string>{"[!] " + name + ": Unable to resolve Artist & Track name!"});
    }
  }
  // Without auto-format the track number's dash counts.
  env.autoFormat = false;
  env.log.clear();
  EXPECT_EQ(Run(dir.Write("01 - Artist - Title.mp3", Audio(500))), "<running text>");
  EXPECT_EQ(env.log, std::vector<std::string>{"[!] 01 - Artist - Title.mp3: Unable to resolve Artist & Track name!"});
  // The folder's dashes do not count, and an unopenable file is not opened.
  env.log.clear();
  EXPECT_EQ(Run("/no-such/dir-x/Name.mp3"), "<running text>");
  EXPECT_EQ(env.log.size(), 1u);
}

TEST_F(FileToTag, AutoFormatTidiesTheNameBeforeSplittingIt) {
  env.addTag = true;
  // Formatting comes first: "(05) Abba-Waterloo.mp3" loses its number and gains blanks around the
  // dash, and only then is split into "Abba" and "Waterloo".
  const struct {
    std::string name, formatted, artist, title;
  } cases[] = {
      {"Artist-Title.mp3", "Artist - Title.mp3", "Artist", "Title"},
      {"01 - Artist - Title.mp3", "Artist - Title.mp3", "Artist", "Title"},
      {"(05) Abba-Waterloo.mp3", "Abba - Waterloo.mp3", "Abba", "Waterloo"},
  };
  for (const auto& c : cases) {
    // Dashes and numbers in the folders are not touched.
    const std::string audio = Audio(500);
    const std::string path = dir.Write("07-Best-Of/" + c.name, audio);
    env.autoFormat = true;
    EXPECT_EQ(Run(path), dir.Path() + "/07-Best-Of/" + c.formatted);
    // The bytes are read under the old path: the tidied name is only in the output, and the file
    // on disk is not renamed.
    EXPECT_EQ(ReadAll(path), audio + TagBytes({.title = c.title, .artist = c.artist})) << c.name;
  }
}

TEST_F(FileToTag, LongTextsAreCutTo29CharactersAndMarkedInTheLog) {
  env.addTag = true;
  const std::string artist35 = "Orchestra of the Age of Enlighten3";  // 34 + below
  const std::string artist = artist35 + "5";
  const std::string title30(30, 't');
  std::string accents;  // 30 two-byte characters: cut by characters, not bytes
  for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";
  // The log shows the full text with a mark, while the tag gets its first 29 characters. Texts of
  // exactly 29 pass unmarked and 30 is marked, which pins the limit from both sides.
  const struct {
    std::string artist, title, line, tagArtist, tagTitle;
  } cases[] = {
      {artist, "Title", "[i] cnv_filetotag:[i] \"" + artist + "\" *(truncated) - \"Title\"", artist.substr(0, 29),
       "Title"},
      {"A", title30, "[i] cnv_filetotag:[i] \"A\" - \"" + title30 + "\" *(truncated)", "A", title30.substr(0, 29)},
      {std::string(29, 'a'), std::string(29, 'b'),
       "[i] cnv_filetotag:[i] \"" + std::string(29, 'a') + "\" - \"" + std::string(29, 'b') + "\"",
       std::string(29, 'a'), std::string(29, 'b')},
      {accents, "x", "[i] cnv_filetotag:[i] \"" + accents + "\" *(truncated) - \"x\"", std::string(29, '\xE9'), "x"},
  };
  for (const auto& c : cases) {
    env.log.clear();
    const std::string path = dir.Write(c.artist + " - " + c.title + ".mp3", Audio(500));
    Run(path);
    EXPECT_EQ(env.log, std::vector<std::string>{c.line});
    EXPECT_EQ(LastBytes(path, 128), TagBytes({.title = c.tagTitle, .artist = c.tagArtist}));
  }
  ASSERT_EQ(artist.size(), 35u);
}

TEST_F(FileToTag, FileErrorsPassOutAfterTheLogLine) {
  // 100 bytes cannot hold a 128-byte tag, so the read fails before any write is tried.
  const std::string shortFile = dir.Write("A - B.mp3", Audio(100));
  try {
    Run(shortFile);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 131");
  }
  EXPECT_EQ(env.log, std::vector<std::string>{"[i] cnv_filetotag:[i] \"A\" - \"B\""});

  FailingFs fs;
  fs.FailWrites("", EACCES);
  // env keeps a pointer to this local object, so no run may follow once the test body has ended.
  env.fs = &fs;
  // The tag is already there, so a write is due although addTag is off, and the error comes from
  // the write and not from the read.
  const std::string bytes = Audio(500) + TagBytes({});
  const std::string locked = dir.Write("C - D.mp3", bytes);
  try {
    Run(locked);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(ReadAll(locked), bytes);
}

}  // namespace
}  // namespace jov::test
