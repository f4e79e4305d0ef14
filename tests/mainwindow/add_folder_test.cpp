// The Add folder dialog through the window: which files a scan adds, depth first,
// links and folders that cannot be listed, the size total, the grid after every
// folder, and the folder the dialog shows as it is shown, hidden and activated.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/errors.h"
#include "mainwindow/add_folder_form.h"
#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::test {
namespace {

namespace fs = std::filesystem;

// The paths of the list below root, sorted.
std::vector<std::string> Relative(const Tfrm_Main& f, const std::string& root) {
  std::vector<std::string> out;
  for (const auto& e : f.FileList.Entries())
    out.push_back(e.substr(0, root.size()) == root ? e.substr(root.size()) : e);
  std::sort(out.begin(), out.end());
  return out;
}

long Count(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

void AddFolder(TestWindow& w, const std::string& folder, const std::string& mask, bool recurse) {
  TAddFolderForm& d = *w.form->AddFolderForm;
  d.dirbox1.SetDirectory(folder);
  d.wildcard.SetText(mask);
  d.cfgFolderRecurse.SetChecked(recurse);
  d.AddButton.Click();
}

struct MaskCase {
  const char* mask;
  bool recurse;
  std::vector<std::string> added;
};

// Test names stay the same from run to run: no pointers in them.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << (c.recurse ? "recursive" : "flat"); }

class ScanMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ScanMask, AddsTheMatchingFiles) {
  TestWindow w;
  for (const char* n : {"m/a.MP3", "m/b.mp3.txt", "m/c.mp3", "m/README", "m/x.txt", "m/sub/d.mp3", "m/sub/deep/e"}) {
    w.dir.File(n);
  }
  AddFolder(w, w.dir.Path() + "/m", GetParam().mask, GetParam().recurse);
  EXPECT_EQ(Relative(*w.form, w.dir.Path() + "/m/"), GetParam().added);
  EXPECT_TRUE(w.form->fnamelist.Visible());
  EXPECT_EQ(w.form->dbug.Lines().back(), "Added directory " + w.dir.Path() + "/m");
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ScanMask,
    ::testing::Values(MaskCase{"*.mp3", false, {"a.MP3", "c.mp3"}},
                      MaskCase{"*.mp3", true, {"a.MP3", "c.mp3", "sub/d.mp3"}},
                      // The default mask wants a dot: names without one stay out.
                      MaskCase{"", false, {"a.MP3", "b.mp3.txt", "c.mp3", "x.txt"}},
                      MaskCase{" *.txt ", false, {"b.mp3.txt", "x.txt"}},
                      MaskCase{
                          "*", true, {"README", "a.MP3", "b.mp3.txt", "c.mp3", "sub/d.mp3", "sub/deep/e", "x.txt"}},
                      // ';' with a separator is an error: every file is added.
                      MaskCase{"*.zip;a/b", false, {"README", "a.MP3", "b.mp3.txt", "c.mp3", "x.txt"}}));

TEST(ScanFolder, ErroneousMaskLogsOnceForEveryFile) {
  TestWindow w;
  w.dir.File("m/a.mp3");
  w.dir.File("m/b.mp3");
  w.dir.File("m/s/c.mp3");
  AddFolder(w, w.dir.Path() + "/m", "*.mp3;x\\y", true);
  EXPECT_EQ(Count(w.form->dbug.StateLines(), "Erroneous characters entered in file mask!"), 3);
  EXPECT_EQ(w.form->FileList.Count(), 3u);
}

TEST(ScanFolder, GoesDepthFirst) {
  TestWindow w;
  for (const char* n : {"t/A/a1", "t/A/a2", "t/A/AA/aa1", "t/A/AA/aa2", "t/B/b1", "t/B/b2", "t/r1", "t/r2"}) {
    w.dir.File(std::string(n) + ".x");
  }
  AddFolder(w, w.dir.Path() + "/t", "*.x", true);
  const auto& e = w.form->FileList.Entries();
  ASSERT_EQ(e.size(), 8u);
  // The files of each subtree come together, before the next entry of its parent.
  for (const std::string sub : {"/t/A/", "/t/A/AA/", "/t/B/"}) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < e.size(); ++i) {
      if (e[i].rfind(w.dir.Path() + sub, 0) == 0) at.push_back(i);
    }
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.back() - at.front() + 1, at.size()) << sub;
  }
}

TEST(ScanFolder, FollowsLinksToFilesOnlyAndSkipsOtherKinds) {
  TestWindow w;
  const std::string root = w.dir.Path() + "/m";
  w.dir.File("m/real.mp3", "12345");
  w.dir.File("elsewhere/target.mp3", "1234567");
  fs::create_directories(root + "/sub");
  fs::create_symlink("..", root + "/sub/loop.mp3");  // a loop back up the tree
  fs::create_symlink(w.dir.Path() + "/elsewhere", root + "/outside.mp3");
  fs::create_symlink(w.dir.Path() + "/elsewhere/target.mp3", root + "/sub/link.mp3");
  fs::create_symlink(root + "/nothing", root + "/dangling.mp3");
  ASSERT_EQ(::mkfifo((root + "/pipe.mp3").c_str(), 0644), 0);
  AddFolder(w, root, "*.mp3", true);
  EXPECT_EQ(Relative(*w.form, root + "/"), (std::vector<std::string>{"real.mp3", "sub/link.mp3"}));
  EXPECT_EQ(w.form->TotalFileSize, 5 + 7);  // a link counts with the size of its file
}

// A subfolder that becomes a link to another folder between the listing and the scan
// of it is not followed: only real folders below the top one are entered.
TEST(ScanFolder, SubfolderSwappedForALinkIsNotEntered) {
  FailingFs watch;
  TestWindow w(watch);
  const std::string root = w.dir.Path() + "/m";
  w.dir.File("m/sub/in.mp3");
  w.dir.File("elsewhere/out.mp3");
  watch.before = [&](const FailingFs::Call& c) {
    if (c.op != FsOp::kOpenAt || c.path != root + "/sub") return;
    fs::remove_all(c.path);
    fs::create_directory_symlink(w.dir.Path() + "/elsewhere", c.path);
  };
  AddFolder(w, root, "*.mp3", true);
  EXPECT_TRUE(w.form->FileList.Entries().empty());
  EXPECT_EQ(watch.Count(FsOp::kOpenAt, "/m/sub"), 1);
}

TEST(ScanFolder, FolderThatCannotBeListedIsSkippedQuietly) {
  FailingFs fs;
  TestWindow w(fs);
  const std::string root = w.dir.Path() + "/m";
  w.dir.File("m/a/1.mp3");
  w.dir.File("m/b/2.mp3");
  w.dir.File("m/3.mp3");
  fs.FailPath(FsOp::kOpenAt, root + "/a", EACCES);
  AddFolder(w, root, "*.mp3", true);
  EXPECT_EQ(Relative(*w.form, root + "/"), (std::vector<std::string>{"3.mp3", "b/2.mp3"}));
  EXPECT_TRUE(w.dialogs.boxes.empty());
  fs.Clear();
  fs.FailPath(FsOp::kOpenAt, root, EACCES);
  w.form->ClearListButton.Click();
  AddFolder(w, root, "*.mp3", true);
  EXPECT_TRUE(w.form->FileList.Empty());
  EXPECT_TRUE(w.dialogs.boxes.empty());
}

// On the real file system the folders are read ahead on the executor; a seam whose
// calls must come from one thread reads each folder when the scan enters it. Both give the same list, in the
// same order, the same sizes and the same log, also across a tree wider and deeper
// than the read-ahead's bound, with a subfolder that is not on a fixed disk.
TEST(ScanFolder, ReadingAheadChangesNothing) {
  test::FailingFs oneThread;
  oneThread.anyThread = false;
  TestWindow ahead;
  TestWindow plain(oneThread);
  for (TestWindow* w : {&ahead, &plain}) {
    for (int a = 0; a < 30; ++a) {
      for (int b = 0; b < 12; ++b) {
        const std::string f = "m/a" + std::to_string(a) + "/b" + std::to_string(b);
        w->dir.File(f + "/t" + std::to_string(a * b) + ".mp3", std::string(static_cast<std::size_t>(a + b), 'x'));
        if (b % 5 == 0) w->dir.File(f + "/c/d/e.mp3");
      }
      w->dir.File("m/a" + std::to_string(a) + "/x.txt");
    }
    w->mounts.Set(w->dir.Path() + "/m/a3", kDriveRemovable);
    AddFolder(*w, w->dir.Path() + "/m", "*.mp3", true);
  }
  ASSERT_EQ(ahead.form->FileList.Count(), 30u * 12 + 30 * 3 - 15);
  EXPECT_EQ(Relative(*ahead.form, ahead.dir.Path()), Relative(*plain.form, plain.dir.Path()));
  // The scratch folder's own path taken out of every list entry and log line.
  const auto inOrder = [](const TestWindow& w, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::string l : lines) {
      for (std::size_t at; (at = l.find(w.dir.Path())) != std::string::npos;) l.erase(at, w.dir.Path().size());
      out.push_back(l);
    }
    return out;
  };
  EXPECT_EQ(inOrder(ahead, ahead.form->FileList.Entries()), inOrder(plain, plain.form->FileList.Entries()));
  EXPECT_EQ(inOrder(ahead, ahead.form->dbug.StateLines()), inOrder(plain, plain.form->dbug.StateLines()));
  EXPECT_EQ(ahead.form->TotalFileSize, plain.form->TotalFileSize);
}

TEST(ScanFolder, SubfolderOnAMountThatIsNotFixedIsLeftOut) {
  TestWindow w;
  const std::string root = w.dir.Path() + "/m";
  w.dir.File("m/1.mp3");
  w.dir.File("m/cd/2.mp3");
  w.dir.File("m/disk/3.mp3");
  w.mounts.Set(root + "/cd", kDriveCdRom);
  w.mounts.Set(root + "/disk", kDriveFixed);
  AddFolder(w, root, "*.mp3", true);
  EXPECT_EQ(Relative(*w.form, root + "/"), (std::vector<std::string>{"1.mp3", "disk/3.mp3"}));
}

TEST(ScanFolder, SizeIsTheLow32BitsSignedAndCountsAgainForAFolderAddedTwice) {
  TestWindow w;
  const std::string root = w.dir.Path() + "/m";
  w.dir.File("m/a.bin");
  w.dir.File("m/b.bin");
  w.dir.File("m/c.bin", "123");
  ASSERT_EQ(::truncate((root + "/a.bin").c_str(), (1LL << 32) + 5), 0);  // sparse
  ASSERT_EQ(::truncate((root + "/b.bin").c_str(), 0xFFFFFFFFLL), 0);
  AddFolder(w, root, "*.bin", false);
  EXPECT_EQ(w.form->TotalFileSize, 5 - 1 + 3);
  AddFolder(w, root, "*.bin", false);
  EXPECT_EQ(w.form->FileList.Count(), 3u);
  EXPECT_EQ(w.form->TotalFileSize, 2 * (5 - 1 + 3));
}

TEST(ScanFolder, FolderEndingWithSeparatorGivesSingleSeparators) {
  TestWindow w;
  w.dir.File("m/a.mp3");
  w.dir.File("m/s/b.mp3");
  w.form->AddFolderForm->wildcard.SetText("*.mp3");
  w.form->AddFolderForm->ScanFolder(w.dir.Path() + "/m/");
  for (const auto& e : w.form->FileList.Entries()) EXPECT_EQ(e.find("//"), std::string::npos) << e;
  EXPECT_EQ(w.form->FileList.Count(), 2u);
}

TEST(ScanFolder, GridShowsTheListAfterEveryFolderAndLogsEachGrowth) {
  TestWindow w;
  // The grid keeps the text of a deleted entry in its one remaining row.
  w.Add({w.dir.File("old.mp3")});
  w.form->fnamelist.Select(0, 0);
  w.form->EraseFiles("Delete");
  ASSERT_EQ(w.form->fnamelist.Cell(1, 0), w.dir.Path() + "/old.mp3");
  const std::string root = w.dir.Path() + "/m";
  w.dir.File("m/one.mp3");
  w.form->dbug.Clear();
  AddFolder(w, root, "*.mp3", false);
  EXPECT_EQ(w.form->fnamelist.Cell(1, 0), root + "/one.mp3");

  w.dir.File("m/a/b/1.mp3");
  w.dir.File("m/c/2.mp3");
  w.dir.File("m/c/3.mp3");
  w.dir.File("m/empty/x.txt");
  w.form->dbug.Clear();
  AddFolder(w, root, "*.mp3", true);
  const TStringGrid& g = w.form->fnamelist;
  ASSERT_EQ(g.RowCount(), 4);
  for (int r = 0; r < g.RowCount(); ++r) {
    EXPECT_EQ(g.Cell(0, r), std::to_string(r + 1));
    EXPECT_EQ(g.Cell(1, r), w.form->FileList[static_cast<std::size_t>(r)]);
  }
  // One line for each of the two folders that added files, whatever their order.
  EXPECT_EQ(Count(w.form->dbug.StateLines(), "[i] aligned ("), 2);
  EXPECT_EQ(w.form->status.Panel(0), "4 files / 0K");
}

TEST(AddButton, MissingFolderOrFolderNotOnAFixedDiskAddsNothing) {
  TestWindow w;
  const std::string gone = w.dir.Path() + "/gone";
  w.dir.File("gone/a.mp3");
  w.form->AddFolderForm->dirbox1.SetDirectory(gone);
  fs::remove_all(gone);
  w.form->dbug.Clear();
  w.form->AddFolderForm->AddButton.Click();
  EXPECT_TRUE(w.form->dbug.Lines().empty());
  EXPECT_EQ(w.form->status.Panel(2), "");
  EXPECT_TRUE(w.form->fnamelist.Visible());

  const std::string usb = w.dir.Path() + "/usb";
  w.dir.File("usb/b.mp3");
  w.mounts.Set(usb, kDriveRemovable);
  AddFolder(w, usb, "", true);
  EXPECT_EQ(w.form->status.Panel(2), "Dir " + usb + " is not in a hard drive!");
  EXPECT_TRUE(w.form->FileList.Empty());
  EXPECT_TRUE(w.form->fnamelist.Visible());
}

TEST(AddButton, AutoSortSortsTheWholeList) {
  TestWindow w;
  w.Add({w.dir.File("z.mp3")});
  w.dir.File("m/B.mp3");
  w.dir.File("m/a.mp3");
  w.form->cfgAutoSort.SetChecked(true);
  AddFolder(w, w.dir.Path() + "/m", "*.mp3", false);
  const std::string d = w.dir.Path();
  EXPECT_EQ(w.form->FileList.Entries(), (std::vector<std::string>{d + "/m/a.mp3", d + "/m/B.mp3", d + "/z.mp3"}));
  EXPECT_EQ(w.form->fnamelist.Cell(1, 0), d + "/m/a.mp3");
}

TEST(AddFolderDialog, ShowHideAndActivationMoveTheFolder) {
  TestWindow w;
  Tfrm_Main& f = *w.form;
  TAddFolderForm& d = *f.AddFolderForm;
  const std::string m = w.dir.Path() + "/m";
  const std::string other = w.dir.Path() + "/other";
  fs::create_directories(m);
  fs::create_directories(other);
  const std::string cwd = NormalFolder(fs::current_path().string());
  ASSERT_FALSE(d.Visible());

  f.AddFolderButton.Click();
  EXPECT_TRUE(d.Visible());
  EXPECT_EQ(d.curdir.Caption(), "");
  EXPECT_EQ(d.dirbox1.Directory(), cwd);
  d.dirbox1.UserSet(m);
  EXPECT_EQ(d.curdir.Caption(), m);
  d.cfgFolderRecurse.SetChecked(false);

  d.FinishButton.Click();
  EXPECT_FALSE(d.Visible());
  EXPECT_EQ(f.AddFolderDir, m);
  EXPECT_TRUE(d.cfgFolderRecurse.Checked());
  EXPECT_EQ(d.dirbox1.Directory(), NormalFolder(f.StartupDir));
  // Add Files starts in the folder the dialog's list holds, the program's folder now.
  fs::create_directories(f.StartupDir);
  w.dialogs.Answer("OpenDialog1", {});
  f.AddFilesButton.Click();
  EXPECT_EQ(f.OpenDialog1.InitialDir, NormalFolder(f.StartupDir));

  d.cfgFolderRecurse.SetChecked(false);
  d.ShowRequest();
  EXPECT_EQ(d.dirbox1.Directory(), m);
  EXPECT_TRUE(d.cfgFolderRecurse.Checked());
  // Switching away and back returns the list to the folder of the last hiding.
  d.dirbox1.UserSet(other);
  d.Activate();
  EXPECT_EQ(d.dirbox1.Directory(), m);
  EXPECT_EQ(d.curdir.Caption(), m);

  d.CloseRequest();
  EXPECT_FALSE(d.Visible());
  EXPECT_EQ(f.AddFolderDir, m);
}

TEST(AddFolderDialog, KeysOpenTheHighlightedFolder) {
  TestWindow w;
  TAddFolderForm& d = *w.form->AddFolderForm;
  const std::string m = w.dir.Path() + "/m";
  fs::create_directories(m + "/a/deep");
  fs::create_directories(m + "/b");
  w.dir.File("m/a/f.txt");
  d.dirbox1.SetDirectory(m);
  d.dirbox1.OnKeyDown("Down");  // highlights the first subfolder
  d.dirbox1.OnKeyDown("Enter");
  EXPECT_EQ(d.dirbox1.Directory(), m + "/a");
  EXPECT_EQ(d.FileListBox1.Items(), std::vector<std::string>{"f.txt"});
  d.dirbox1.OnKeyDown("Right");  // opens the current one, then moves down to "deep"
  EXPECT_EQ(d.dirbox1.Directory(), m + "/a");
  d.dirbox1.OnKeyDown("39");
  EXPECT_EQ(d.dirbox1.Directory(), m + "/a/deep");
  d.dirbox1.OnKeyDown("Left");  // the list moves the highlight up to "a"
  d.dirbox1.OnKeyDown("Space");
  EXPECT_EQ(d.dirbox1.Directory(), m + "/a");
  d.dirbox1.OnKeyDown("Escape");
  EXPECT_EQ(d.dirbox1.Directory(), m + "/a");
  EXPECT_THROW(d.dirbox1.UserSet(m + "/none"), EInOutError);
}

}  // namespace
}  // namespace jov::test
