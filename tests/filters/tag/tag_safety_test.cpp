// Tag writes reach only the listed file, never a read-only one, and never leave a piece
// of a tag behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/errors.h"
#include "filters/tag/tag_filters.h"
#include "support/failing_fs.h"
#include "tag_fixture.h"

namespace jov {
namespace {

using test::Audio;
using test::FailingFs;
using test::FsOp;
using test::TagBytes;

struct Routine {
  ConvRoutine run;
  const char* name;
};
const Routine kRoutines[] = {
    {cnv_addcomment, "Add Comment"}, {cnv_filetotag, "Filename -> Tag"}, {cnv_tagtofile, "Tag -> Filename"}};

class TagSafety : public ::testing::Test {
 protected:
  TagSafety() { env.rename = env.addTag = true; }
  void Reset() {
    env.log.clear();
    env.failures = 0;
  }
  test::ScratchDir dir;
  test::TagEnv env;
};

// After a name-part filter the routine gets a bare name: it must not open the file of
// that name in the working folder, which is not in the list.
TEST_F(TagSafety, BareNameOpensNothingInTheWorkingFolder) {
  const std::string bytes = Audio(2000) + TagBytes({.title = "Old", .artist = "Someone"});
  dir.Write("Abba - Waterloo.mp3", bytes);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  for (const Routine& r : kRoutines) {
    Reset();
    EXPECT_EQ(test::Run(r.run, env, 0, "Abba - Waterloo.mp3"), "Abba - Waterloo.mp3") << r.name;
    ASSERT_FALSE(env.log.empty()) << r.name;
    EXPECT_EQ(env.log.back(), "[!] Error opening Abba - Waterloo.mp3") << r.name;
    EXPECT_EQ(env.failures, 1) << r.name;
    EXPECT_EQ(dir.Read("Abba - Waterloo.mp3"), bytes) << r.name;
  }
  std::filesystem::current_path(before);
}

// The owner's write bit decides, whoever runs the program (root opens anything).
TEST_F(TagSafety, ReadOnlyFileIsNeverWritten) {
  const std::string bytes = Audio(2000);
  const std::string path = dir.Write("Abba - Waterloo.mp3", bytes);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  test::Run(cnv_addcomment, env, 0, path);
  EXPECT_EQ(env.log.back(), "[!] Error opening " + path);
  EXPECT_EQ(env.failures, 1);
  try {
    test::Run(cnv_filetotag, env, 0, path);
    ADD_FAILURE() << "Filename -> Tag wrote a read-only file";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(dir.Read("Abba - Waterloo.mp3"), bytes);
}

// The disk fills after 64 of the 128 bytes: the file goes back to its old length, the
// comment routine logs and counts the file, the tag routine raises "Disk full".
TEST_F(TagSafety, FailedAppendCutsTheFileBack) {
  const std::string bytes = Audio(2000);
  const std::string path = dir.Write("Abba - Waterloo.mp3", bytes);
  FailingFs fs;
  env.fs = &fs;
  fs.writeLimit = 64;

  fs.FailCall(FsOp::kPWrite, 2, ENOSPC);
  test::Run(cnv_addcomment, env, 0, path);
  EXPECT_EQ(env.log.front(), "[!] Abba - Waterloo.mp3: Appending ID3 tag.");
  EXPECT_EQ(env.log.back(), "[!] Error opening " + path);
  EXPECT_EQ(env.failures, 1);
  EXPECT_EQ(dir.Read("Abba - Waterloo.mp3"), bytes);

  fs.Clear();
  fs.FailCall(FsOp::kPWrite, 2, ENOSPC);
  try {
    test::Run(cnv_filetotag, env, 0, path);
    ADD_FAILURE() << "the failed append raised nothing";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  EXPECT_EQ(dir.Read("Abba - Waterloo.mp3"), bytes);
}

}  // namespace
}  // namespace jov
