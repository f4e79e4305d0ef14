// The processing run through the window: renames that fail in the middle of a batch,
// changes of letter case alone, names that are not UTF-8, the file list's limits.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::test {
namespace {

// Compares whole lines, so a message that the window logs across several lines has to be looked up
// piece by piece, each piece exactly as its line stands. The order of the lines and how often one
// occurs are not checked.
bool Logged(const Tfrm_Main& f, const std::string& line) {
  for (const auto& l : f.dbug.Lines()) {
    if (l == line) return true;
  }
  return false;
}

// Filter 5 with "1" turns A.mp3 into a.mp3. After the refused direct rename the file goes A.mp3 ->
// A.mp3.JOVtemp -> a.mp3; the failure rule matches only the pair A.mp3 and a.mp3, so both of these
// steps go through.
TEST(Process, CaseOnlyChangeGoesThroughTemporaryName) {
  FailingFs fs;
  fs.blindToCase = true;
  TestWindow w(fs);
  const std::string a = w.dir.File("A.mp3", "data");
  // A file system that ignores letter case refuses the direct rename: the name exists.
  fs.FailWhen(
      FsOp::kRenameAt, [&](const FailingFs::Call& c) { return c.path == a && c.other == w.dir.Path() + "/a.mp3"; },
      EEXIST);
  w.Add({a});
  w.AddFilter(5, "1");
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  EXPECT_TRUE(w.dir.Exists("a.mp3"));
  EXPECT_FALSE(w.dir.Exists("A.mp3"));
  EXPECT_FALSE(w.dir.Exists("A.mp3.JOVtemp"));
  EXPECT_EQ(w.dir.Read("a.mp3"), "data");
  EXPECT_EQ(w.form->status.Panel(2), "[!] Everything OK.");
  // The refused attempt counts too: direct, to the temporary name, to the final name. The test
  // makes no JOV-Undo folder, whose record would add a rename of its own.
  EXPECT_EQ(fs.Count(FsOp::kRenameAt), 3);
}

// A rename is refused unless its target contains "_0000", which rules out both a.mp3 and
// A.mp3.JOVtemp. Of the numbered names _00001.mp3 is taken by another file, so the data ends up in
// _00002.mp3.
TEST(Process, NumberedFallbackKeepsFolderAndExtension) {
  FailingFs fs;
  fs.blindToCase = true;
  TestWindow w(fs);
  const std::string a = w.dir.File("A.mp3", "data");
  w.dir.File("_00001.mp3", "other");
  // Neither the direct rename nor the temporary name works.
  fs.FailWhen(
      FsOp::kRenameAt, [](const FailingFs::Call& c) { return c.other.find("_0000") == std::string::npos; }, EACCES);
  w.Add({a});
  w.AddFilter(5, "1");
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  EXPECT_EQ(w.dir.Read("_00001.mp3"), "other");  // never replaced
  EXPECT_EQ(w.dir.Read("_00002.mp3"), "data");
  EXPECT_FALSE(w.dir.Exists("A.mp3"));
  EXPECT_TRUE(Logged(*w.form, "[!] Renamed \"A.mp3\" to \"_00002.mp3\""));
  // A file that had to take a numbered name is not counted as an error, though it did not get the
  // name the filter asked for.
  EXPECT_EQ(w.form->status.Panel(2), "[!] Everything OK.");
}

// The rule looks at the source alone, so every way out of A.mp3 is closed: direct, temporary and
// numbered. B.mp3 is another source and is renamed as usual.
TEST(Process, CaseOnlyChangeThatFailsEveryWayCountsAnError) {
  FailingFs fs;
  fs.blindToCase = true;
  TestWindow w(fs);
  const std::string a = w.dir.File("A.mp3", "data");
  const std::string b = w.dir.File("B.mp3", "more");
  fs.FailWhen(
      FsOp::kRenameAt, [&](const FailingFs::Call& c) { return c.path == a; }, EACCES);
  w.Add({a, b});
  w.AddFilter(5, "1");
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  EXPECT_EQ(w.dir.Read("A.mp3"), "data");
  EXPECT_EQ(w.dir.Read("b.mp3"), "more");  // the run goes on after the failure
  EXPECT_TRUE(Logged(*w.form, "[#] Cannot rename tmp \""));
  EXPECT_TRUE(Logged(*w.form, "A.mp3\" to \""));
  EXPECT_TRUE(Logged(*w.form, "a.mp3\"."));
  // One file makes one error, however many attempts for it failed. The run does not stop here,
  // unlike after the failed rename in FailingThirdRename.
  EXPECT_EQ(w.form->status.Panel(2), "[!] Check debug info: 1 errors!");
}

// The parameter is the errno given to the third rename. Even EXDEV, the error for a rename across
// file systems, has to stop the run like the others.
class FailingThirdRename : public ::testing::TestWithParam<int> {};

// Files are renamed in list order: a and b are done, c is refused, d is not tried. What was
// renamed before the failure stays renamed; the run does not roll it back.
TEST_P(FailingThirdRename, StopsTheCommitAndLosesNothing) {
  FailingFs fs;
  TestWindow w(fs);
  std::vector<std::string> files;
  for (const char* n : {"a", "b", "c", "d"}) files.push_back(w.dir.File(std::string(n) + ".txt", n));
  fs.FailCall(FsOp::kRenameAt, 3, GetParam());
  w.Add(files);
  w.AddFilter(0, "x_");
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  EXPECT_EQ(w.dir.Read("x_a.txt"), "a");
  EXPECT_EQ(w.dir.Read("x_b.txt"), "b");
  EXPECT_EQ(w.dir.Read("c.txt"), "c");
  EXPECT_EQ(w.dir.Read("d.txt"), "d");  // later files are untouched
  EXPECT_TRUE(Logged(*w.form, "[#] Cannot rename \""));
  EXPECT_TRUE(Logged(*w.form, "Done!"));
  EXPECT_EQ(w.form->status.Panel(2), "[#] Stopped at \"c.txt\" (file 3 of 4): the rename failed");
  // The stopped run leaves the renaming box off, so another click of gobutton would only test
  // until the box is checked again.
  EXPECT_FALSE(w.form->renchk.Checked());
}

INSTANTIATE_TEST_SUITE_P(Errors, FailingThirdRename, ::testing::Values(EXDEV, EACCES, ENOSPC));

// A stop asked for while the files are renamed (the program's SIGTERM) lets the rename
// in flight finish and stops the run there, saying where.
TEST(Process, StopRequestEndsTheRunAfterTheRenameInFlight) {
  FailingFs fs;
  TestWindow w(fs);
  std::vector<std::string> files;
  for (const char* n : {"a", "b", "c", "d"}) files.push_back(w.dir.File(std::string(n) + ".txt", n));
  std::atomic<bool> stop{false};
  int renames = 0;
  // The hook runs ahead of the call, so stop is already set when the second rename starts. That
  // rename still completes, and the run ends before c.txt. Renames inside JOV-Undo are left out of
  // the count.
  fs.before = [&](const FailingFs::Call& c) {
    if (c.op == FsOp::kRenameAt && c.path.find("/JOV-Undo/") == std::string::npos && ++renames == 2) stop = true;
  };
  w.form->stopRequest = &stop;
  w.Add(files);
  w.AddFilter(0, "x_");
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  EXPECT_EQ(w.dir.Read("x_a.txt"), "a");
  EXPECT_EQ(w.dir.Read("x_b.txt"), "b");
  EXPECT_EQ(w.dir.Read("c.txt"), "c");
  EXPECT_EQ(w.dir.Read("d.txt"), "d");
  EXPECT_EQ(w.form->status.Panel(2), "[#] Stopped at \"c.txt\" (file 3 of 4): interrupted");
}

// The bytes 0xFF and 0xFE occur in no valid UTF-8, so a conversion anywhere between list, filter
// and rename would alter the name or refuse it.
TEST(Process, NameThatIsNotUtf8SurvivesByteForByte) {
  TestWindow w;
  const std::string odd = "\xff\xfe-\xe9t\xe9.mp3";  // Latin-1 bytes
  const std::string path = w.dir.File(odd, "z");
  w.Add({path});
  w.AddFilter(0, "x_");
  w.form->renchk.SetChecked(true);
  // With this box on, the list entry follows the rename, so the path held in memory is compared as
  // well as the name on disk.
  w.form->cfgUpdateFList.SetChecked(true);
  w.form->gobutton.Click();
  EXPECT_EQ(w.dir.Read("x_" + odd), "z");
  EXPECT_EQ(w.form->FileList[0], w.dir.Path() + "/x_" + odd);
}

// The renaming box is left alone, so the run only plans. Filter 5 with "2" makes capitals:
// song.mp3 becomes SONG.MP3 while SONG2.MP3 stays the same, hence one change. NewNameList has an
// entry for the unchanged file too.
TEST(Process, TestModeCountsChangesAndTouchesNothing) {
  TestWindow w;
  const std::string a = w.dir.File("song.mp3");
  const std::string b = w.dir.File("SONG2.MP3");
  w.Add({a, b});
  w.AddFilter(5, "2");
  w.form->gobutton.Click();
  EXPECT_EQ(w.form->RunStats.changed, 1);
  EXPECT_TRUE(w.dir.Exists("song.mp3"));
  EXPECT_EQ(w.form->status.Panel(2), "[!] Everything OK.");
  ASSERT_EQ(w.form->NewNameList.size(), 2u);
  EXPECT_EQ(w.form->NewNameList[0], "SONG.MP3");
}

// The path is appended straight to FileList, not through w.Add. The run logs the error and takes
// the entry out of the list.
TEST(Process, RelativePathIsNotProcessed) {
  TestWindow w;
  w.form->FileList.Append("relative/name.mp3");
  w.AddFilter(0, "x_");
  w.form->gobutton.Click();
  EXPECT_TRUE(Logged(*w.form, "Error in checkdrv(): Report to author!"));
  EXPECT_TRUE(w.form->FileList.Empty());
}

// A long list of text filters is planned and checked while the mounts are looked at; the
// plan is made again when that drops files.
TEST(Process, LongListIsCheckedAheadAndPlannedAgainWhenFilesAreDropped) {
  constexpr int kFiles = 4200;  // long enough to be shared out
  for (const bool withUsb : {false, true}) {
    SCOPED_TRACE(withUsb ? "files on a drive mounted later" : "all on fixed drives");
    TestWindow w;
    std::vector<std::string> paths;
    if (withUsb) {
      for (const char* name : {"u1.mp3", "u2.mp3", "u3.mp3"}) paths.push_back(w.dir.File(std::string("usb/") + name));
      // Mounted after start-up: the list takes its files, the run does not.
      w.mounts.Set(w.dir.Path("usb"), kDriveFixed);
    }
    char name[32];
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, "m/f%04d.mp3", i);
      paths.push_back(w.dir.File(name));
    }
    w.Add(paths);
    w.AddFilter(0, "x_");
    if (!withUsb) {
      // A target taken on disk: the check made ahead finds it.
      w.dir.File("m/x_f0100.mp3", "other");
      // The renaming box is still off, so this click only tests, and the files keep their names
      // for the second run.
      w.form->gobutton.Click();
      EXPECT_TRUE(Logged(*w.form, "[#] Conflict: \"" + w.dir.Path("m/f0100.mp3") + "\" would be renamed to \"" +
                                      w.dir.Path("m/x_f0100.mp3") + "\", which exists already"));
      EXPECT_EQ(w.form->status.Panel(2), "[!] Check debug info: 1 errors!");
      // The taken target has to go, or the renaming run below would meet the same conflict.
      std::filesystem::remove(w.dir.Path("m/x_f0100.mp3"));
    }
    // Emptied so that the line looked up below can only come from the second run.
    w.form->dbug.Clear();
    w.form->renchk.SetChecked(true);
    w.form->gobutton.Click();
    EXPECT_TRUE(Logged(*w.form, withUsb ? "Processing 4200 valid files out of 4203!" : "Processing 4200 files!"));
    EXPECT_EQ(w.form->status.Panel(2), "[!] Everything OK.");
    // With the drive, the dropped files keep their old names; without it they were never made.
    for (const char* left : {"usb/u1.mp3", "usb/u2.mp3", "usb/u3.mp3"}) EXPECT_EQ(w.dir.Exists(left), withUsb);
    EXPECT_TRUE(w.dir.Exists("m/x_f0000.mp3"));
    EXPECT_TRUE(w.dir.Exists("m/x_f4199.mp3"));
    EXPECT_FALSE(w.dir.Exists("m/f0100.mp3"));
    // The usb files stand first in the list, so a plan kept from before the drop would have 4203
    // entries and begin with x_u1.mp3.
    ASSERT_EQ(w.form->NewNameList.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(w.form->NewNameList.front(), "x_f0000.mp3");
    EXPECT_EQ(w.form->NewNameList.back(), "x_f4199.mp3");
  }
}

// Cut to sixteen bits, 70000 would come out as 4464 (70000 - 65536). Rows count from 0 and their
// numbers from 1, so row 69999 shows 70000.
TEST(FileListGrid, NumbersRowsBeyondSixteenBits) {
  TestWindow w;
  for (int i = 0; i < 70000; ++i) w.form->FileList.Append("/f/" + std::to_string(i));
  w.form->RefreshStatus();
  EXPECT_EQ(w.form->fnamelist.RowCount(), 70000);
  EXPECT_EQ(w.form->fnamelist.Cell(0, 69999), "70000");
  EXPECT_EQ(w.form->status.Panel(0), "70000 files / 0K");
}

// The width is a minimum: a longer text comes back whole, and an empty one becomes all zeros.
TEST(ZeroPad, PadsToWidth) {
  EXPECT_EQ(ZeroPad("7", 5), "00007");
  EXPECT_EQ(ZeroPad("12345", 5), "12345");
  EXPECT_EQ(ZeroPad("123456", 5), "123456");
  EXPECT_EQ(ZeroPad("", 2), "00");
}

}  // namespace
}  // namespace jov::test
