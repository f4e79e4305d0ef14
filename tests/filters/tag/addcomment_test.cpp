// "MP3: Add Comment": the default comment written into tags, and every way it does not.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "filters/tag/tag_filters.h"
#include "tag_fixture.h"

namespace jov::test {
namespace {

// Each test gets its own folder and environment, because gtest builds a new fixture object for
// each one. Renaming is switched on here since the routine leaves files alone without it; tests
// that want a missing tag created set addTag themselves.
class AddComment : public ::testing::Test {
 protected:
  AddComment() {
    env.rename = true;
    env.defComment = "www.jovaro.org";
  }
  // The qualified name is needed: a plain Run would find this member instead of the namespace's
  // helper. The result is the name the routine hands on, which should equal the path given.
  std::string Run(const std::string& path) { return test::Run(cnv_addcomment, env, 0, path); }

  TempDir dir;
  TagEnv env;
};

TEST_F(AddComment, RenameUncheckedTouchesNothing) {
  // This file system also counts calls, so zero opens shows that the routine stopped before
  // reaching the file, not that an open failed.
  FailingFs fs;
  fs.FailWrites("", EACCES);
  env.fs = &fs;
  env.rename = false;
  const std::string path = dir.Write("a.mp3", Audio(2000));
  EXPECT_EQ(Run(path), path);
  EXPECT_EQ(fs.Count(FsOp::kOpenAt), 0);
  EXPECT_TRUE(env.log.empty());
}

TEST_F(AddComment, FilesBelow1024BytesAreSkippedSilently) {
  // With adding allowed, size is the only thing left to stop the routine; 1023 is the largest size
  // skipped, and the next test takes 1024.
  env.addTag = true;
  for (std::size_t size : {0u, 127u, 1023u}) {
    const std::string bytes = Audio(size);
    const std::string path = dir.Write("small.mp3", bytes);
    EXPECT_EQ(Run(path), path);
    EXPECT_EQ(ReadAll(path), bytes) << size;
  }
  EXPECT_TRUE(env.log.empty());
}

TEST_F(AddComment, TaglessFileOf1024BytesGetsANewTag) {
  env.addTag = true;
  const std::string audio = Audio(1024);
  const std::string path = dir.Write("Abba - Waterloo.mp3", audio);
  EXPECT_EQ(Run(path), path);
  EXPECT_EQ(ReadAll(path), audio + TagBytes({.comment = "www.jovaro.org"}));
  EXPECT_EQ(env.log, (std::vector<std::string>{
                         "[!] Abba - Waterloo.mp3: Appending ID3 tag.",
                         "[T] Abba - Waterloo.mp3 /  Unknown Artist - Unknown Title",
                         "[T] Abba - Waterloo.mp3 |  Album: <no Album>, year ????",
                         "[T] Abba - Waterloo.mp3 \\  Comment: <no Comment>, Genre ?",
                         "[!] Abba - Waterloo.mp3 Setting comment \"\" to \"www.jovaro.org\"",
                     }));
}

TEST_F(AddComment, TaglessFileWithoutAddTagStaysAsItWas) {
  const std::string audio = Audio(3000);
  // The file ends in a block laid out as a tag but marked "tag" in small letters, so this also
  // shows that the marker's case matters.
  std::string lowerTag = TagBytes({.title = "x"});
  lowerTag.replace(0, 3, "tag");
  const std::string path = dir.Write("a.mp3", audio + lowerTag);
  EXPECT_EQ(Run(path), path);
  EXPECT_EQ(ReadAll(path), audio + lowerTag);
  EXPECT_EQ(env.log, std::vector<std::string>{"[!] a.mp3: ID3 tag not found, and I'm not creating it!"});
}

TEST_F(AddComment, ReplacesTheCommentAndKeepsEveryOtherByte) {
  // The old tag has no artist: this name must appear in the log but must not be written into the
  // artist field.
  env.unknownArtist = "Nobody";
  env.defComment = std::string(30, 'c');
  const TagFields old{.title = "Waterloo", .album = "Gold", .year = "1974", .comment = "old one", .genre = 17};
  const std::string audio = Audio(4000);
  const std::string path = dir.Write("w.mp3", audio + TagBytes(old));
  Run(path);
  TagFields want = old;
  want.comment = std::string(30, 'c');  // a full field: no zero byte left in it
  EXPECT_EQ(ReadAll(path), audio + TagBytes(want));
  EXPECT_EQ(env.log, (std::vector<std::string>{
                         "[T] w.mp3 /  Nobody - Waterloo",
                         "[T] w.mp3 |  Album: Gold, year 1974",
                         "[T] w.mp3 \\  Comment: old one, Genre 17",
                         "[!] w.mp3 Setting comment \"old one\" to \"" + std::string(30, 'c') + "\"",
                     }));
}

TEST_F(AddComment, TrailingSpacesMakeACommentDiffer) {
  const std::string spaced = TagBytes({.comment = "www.jovaro.org", .pad = ' '});
  const std::string path = dir.Write("s.mp3", Audio(2000) + spaced);
  Run(path);
  std::string want = spaced;  // the other fields keep their blanks
  // The comment starts at byte 97 of the 128-byte tag, after the marker (3), title, artist and
  // album (30 each) and year (4). The 14 characters are now followed by 16 zero bytes where 16
  // blanks stood.
  want.replace(97, 30, "www.jovaro.org" + std::string(16, '\0'));
  EXPECT_EQ(LastBytes(path, 128), want);
  // Both texts look alike because the log leaves out the blanks at the end; the rewrite happened
  // all the same.
  EXPECT_EQ(env.log.back(), "[!] s.mp3 Setting comment \"www.jovaro.org\" to \"www.jovaro.org\"");
}

TEST_F(AddComment, EqualCommentIsNotRewritten) {
  // The text with zero bytes inside is built with its length, 16, because a plain C string would
  // end at the first zero; 14 more zeros fill the field to 30.
  const struct {
    std::string defComment;
    std::string field;  // 30 bytes
  } cases[] = {
      {"www.jovaro.org", "www.jovaro.org" + std::string(16, '\0')},
      {"www.jovaro.org", std::string("www\0.jovaro\0.org", 16) + std::string(14, '\0')},  // zero bytes do not count
      {"", std::string(30, '\0')},
      // What the code page cannot hold is stored as "?", and found again next time.
      {"Caf\xC3\xA9 \xCE\xA9", "Caf\xE9 ?" + std::string(24, '\0')},
  };
  for (const auto& c : cases) {
    env.defComment = c.defComment;
    env.log.clear();
    std::string tag = TagBytes({.title = "t"});
    tag.replace(97, 30, c.field);
    const std::string path = dir.Write("same.mp3", Audio(2000) + tag);
    // Set after the file is written, since writing would move the time again. Equal bytes alone
    // would not reveal a rewrite with the same comment; the old time still in place does.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    Run(path);
    EXPECT_EQ(LastBytes(path, 128), tag) << c.defComment;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << c.defComment;
    EXPECT_EQ(env.log.back(), "[!] same.mp3 Comment found, not rewriting!");
  }
}

TEST_F(AddComment, EmptyDefaultClearsAnyOtherComment) {
  env.defComment = "";
  const std::string audio = Audio(2000);
  // The genre is set so that the expected bytes show it surviving while the comment is cleared.
  const std::string path = dir.Write("c.mp3", audio + TagBytes({.comment = "x", .genre = 3}));
  Run(path);
  EXPECT_EQ(ReadAll(path), audio + TagBytes({.genre = 3}));
}

TEST_F(AddComment, TheDefaultIsReadOnEveryCall) {
  const std::string path = dir.Write("d.mp3", Audio(2000) + TagBytes({}));
  Run(path);
  env.defComment = "changed";
  Run(path);
  EXPECT_EQ(LastBytes(path, 128), TagBytes({.comment = "changed"}));
}

TEST_F(AddComment, ErrorsAreLoggedWithTheWholeInputAndTheRunGoesOn) {
  env.addTag = true;
  const std::string tagged = Audio(2000) + TagBytes({});
  const std::string path = dir.Write("ro.mp3", tagged);

  FailingFs readOnly;
  readOnly.FailWrites("", EACCES);
  env.fs = &readOnly;
  EXPECT_EQ(Run(path), path);
  EXPECT_EQ(Run("ro.mp3"), "ro.mp3");  // a bare name left by an earlier filter
  EXPECT_EQ(Run(dir.Path() + "/missing.mp3"), dir.Path() + "/missing.mp3");
  // Other messages begin with the bare file name; a failed open gives the input as received,
  // folder included.
  EXPECT_EQ(env.log, (std::vector<std::string>{
                         "[!] Error opening " + path,
                         "[!] Error opening ro.mp3",
                         "[!] Error opening " + dir.Path() + "/missing.mp3",
                     }));
  EXPECT_EQ(ReadAll(path), tagged);

  // The environment stays the same and only its file system changes, so the next file shows that
  // earlier errors leave nothing behind that stops the routine.
  env.fs = &RealFileSystem();
  const std::string second = dir.Write("second.mp3", tagged);
  Run(second);
  EXPECT_EQ(LastBytes(second, 128), TagBytes({.comment = "www.jovaro.org"}));
}

}  // namespace
}  // namespace jov::test
