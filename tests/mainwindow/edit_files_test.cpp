// Editing the file list in its grid: deleting selected rows, renaming one file on
// disk through the input box, clearing the read-only bit, and the mouse wheel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::test {
namespace {

namespace fs = std::filesystem;

// Exercises the grid's key handler on a list of files, then its mouse wheel. A test fills the
// list, selects rows and, for a rename, queues the input box's answer before it sends the key,
// since the handler asks for it at once. Delete takes the selected rows out of the list, while
// Insert and Space rename the selected file on disk. Results are read from the list, the grid, the
// log and the disk, where modes are compared by their permission bits alone.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

// These paths need no files behind them, because deleting rows changes the list and not the disk.
std::vector<std::string> Names(const TestWindow& w, int n) {
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) paths.push_back(w.dir.Path() + "/f" + std::to_string(i));
  return paths;
}

// Rows count from 0 and both ends of the selection are included: with 6 rows, 2 to 4 leaves 0, 1
// and 5.
struct DeleteCase {
  int rows, top, bottom;
  std::vector<int> kept;    // the original indexes left, in order
  std::vector<int> logged;  // the rows logged, in order
};

// Test names stay the same from run to run: no bytes of the case in them.
void PrintTo(const DeleteCase&, std::ostream* os) { *os << "case"; }

class DeleteRows : public ::testing::TestWithParam<DeleteCase> {};

// Going from the highest row down keeps the indexes of the rows still to be deleted valid. Were
// row 2 deleted first, the old row 3 would become row 2 and the next step would hit the wrong
// entry.
TEST_P(DeleteRows, RemovesTheSelectedEntriesHighestFirst) {
  const DeleteCase& c = GetParam();
  TestWindow w;
  const std::vector<std::string> paths = Names(w, c.rows);
  for (const auto& p : paths) w.form->FileList.Append(p);
  // Append changes only the list, so the grid has to be filled before its rows can be selected and
  // compared.
  w.form->fillcells();
  w.form->TotalFileSize = 1234;
  w.form->fnamelist.Select(c.top, c.bottom);
  w.form->EraseFiles("Delete");

  std::vector<std::string> kept;
  for (int i : c.kept) kept.push_back(paths[static_cast<std::size_t>(i)]);
  EXPECT_EQ(w.form->FileList.Entries(), kept);
  std::vector<std::string> logged;
  for (const auto& l : w.form->dbug.Lines()) {
    // Other log lines are left out, so the comparison covers just the deletions and their order.
    if (l.rfind("[i] Deleting row ", 0) == 0) logged.emplace_back(l);
  }
  std::vector<std::string> expected;
  for (int r : c.logged) {
    const std::string& p = paths[static_cast<std::size_t>(r)];
    expected.push_back("[i] Deleting row " + std::to_string(r) + ": " + p + " - " + p);
  }
  EXPECT_EQ(logged, expected);
  EXPECT_EQ(w.form->TotalFileSize, 1234);  // a running total, not a recount
  // The grid keeps one row even when the list is empty, as in the case that deletes its only
  // entry.
  EXPECT_EQ(w.form->fnamelist.RowCount(), std::max<int>(1, static_cast<int>(kept.size())));
  for (std::size_t r = 0; r < kept.size(); ++r) EXPECT_EQ(w.form->fnamelist.Cell(1, static_cast<int>(r)), kept[r]);
}

// The end is left out: Range(0, 10) gives 0 to 9.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}
// Both ends are included, unlike in Range: Down(89, 10) gives 80 numbers, from 89 to 10.
std::vector<int> Down(int from, int to) {
  std::vector<int> v = Range(to, from + 1);
  std::reverse(v.begin(), v.end());
  return v;
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The large case removes rows 10 to 89 of 100, which leaves 0 to 9 and 90 to 99.
INSTANTIATE_TEST_SUITE_P(Selections, DeleteRows,
                         ::testing::Values(DeleteCase{6, 2, 4, {0, 1, 5}, {4, 3, 2}}, DeleteCase{3, 0, 0, {1, 2}, {0}},
                                           DeleteCase{1, 0, 0, {}, {0}},
                                           // Many rows go in one pass, with the same result.
                                           DeleteCase{100, 10, 89, Join(Range(0, 10), Range(90, 100)), Down(89, 10)}));

TEST(DeleteRows, RowsPastTheListAndNoSelectionAreLeftAlone) {
  TestWindow w;
  w.Add({w.dir.File("a"), w.dir.File("b")});
  w.form->fnamelist.Select(1, 1);
  // The list now has one entry while row 1 is still selected in the grid, so the selection points
  // past the end of the list.
  w.form->FileList.Delete(1);  // the grid still shows the row
  w.form->EraseFiles("Delete");
  EXPECT_EQ(w.form->FileList.Count(), 1u);
  // A selection of -1 to -1 stands for none.
  w.form->fnamelist.Select(-1, -1);
  w.form->EraseFiles("46");
  EXPECT_EQ(w.form->FileList.Count(), 1u);
}

// The key neither deletes nor renames here, yet the entry appended behind the grid's back shows up
// afterwards.
TEST(EditKeys, AnyKeyRefillsTheGrid) {
  TestWindow w;
  w.form->FileList.Append("/x/a");
  w.form->EraseFiles("A");
  EXPECT_EQ(w.form->fnamelist.Cell(1, 0), "/x/a");
}

struct RenameCase {
  const char* name;
  std::optional<std::string> typed;  // relative to the scratch folder; nullopt cancels
  bool ok;
};

// Test names stay the same from run to run: no bytes of the case in them.
void PrintTo(const RenameCase&, std::ostream* os) { *os << "case"; }

class RenameInPlace : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenameInPlace, RenamesWithoutReplacing) {
  const RenameCase& c = GetParam();
  TestWindow w;
  // The contents 'A' and 'T' tell the two files apart, whatever their names are after the rename.
  const std::string a = w.dir.File("a.mp3", "A");
  w.dir.File("taken.mp3", "T");
  fs::create_directories(w.dir.Path() + "/sub");
  w.Add({a});
  w.form->fnamelist.Select(0, 0);
  w.dialogs.AnswerInput(c.typed ? std::optional(w.dir.Path() + "/" + *c.typed) : std::nullopt);
  w.form->EraseFiles("Insert");

  // The old path is expected both after a failure and after a cancel, though a cancel still counts
  // as a success.
  const std::string now = c.ok && c.typed ? w.dir.Path() + "/" + *c.typed : a;
  EXPECT_EQ(w.form->FileList[0], now);
  EXPECT_EQ(w.form->fnamelist.Cell(1, 0), now);
  EXPECT_EQ(w.dir.Read("taken.mp3"), "T");  // never replaced
  if (c.ok) {
    // Read takes a path relative to the scratch folder, so that folder and the slash after it are
    // cut off.
    EXPECT_EQ(w.dir.Read(now.substr(w.dir.Path().size() + 1)), "A");
    EXPECT_EQ(w.form->status.Panel(2), "Renamed file!");
    EXPECT_TRUE(w.dialogs.boxes.empty());
  } else {
    EXPECT_EQ(w.dir.Read("a.mp3"), "A");
    EXPECT_EQ(w.dialogs.boxes, std::vector<std::string>{std::string(kAppTitle) + ": Error renaming file!"});
    EXPECT_EQ(w.form->dbug.Lines().back(), "[!] Error renaming file!");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, RenameInPlace,
                         ::testing::Values(RenameCase{"NewName", "b.mp3", true}, RenameCase{"CaseOnly", "A.MP3", true},
                                           RenameCase{"OtherFolder", "sub/a.mp3", true},
                                           // Cancel renames the file to its own name: nothing moves.
                                           RenameCase{"Cancel", std::nullopt, true},
                                           RenameCase{"Unchanged", "a.mp3", true},
                                           RenameCase{"TargetExists", "taken.mp3", false},
                                           RenameCase{"NoSuchFolder", "none/a.mp3", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Two failures, two boxes: first an empty name, then a cancel, which renames the file to its own
// name and fails because the file is gone. The list entry stays in both cases.
TEST(RenameInPlace, MissingFileOrEmptyNameFails) {
  TestWindow w;
  const std::string a = w.dir.File("a.mp3");
  w.Add({a});
  w.form->fnamelist.Select(0, 0);
  w.dialogs.AnswerInput("");
  w.form->EraseFiles("Space");
  fs::remove(a);
  w.dialogs.AnswerInput(std::nullopt);
  w.form->EraseFiles("Space");
  EXPECT_EQ(w.dialogs.boxes.size(), 2u);
  EXPECT_EQ(w.form->FileList[0], a);
}

TEST(RenameInPlace, RelativeNameIsTakenInTheWorkingFolderAndStoredInFull) {
  TestWindow w;
  const std::string a = w.dir.File("a.mp3", "A");
  w.Add({a});
  w.form->fnamelist.Select(0, 0);
  const fs::path before = fs::current_path();
  fs::current_path(w.dir.Path());
  // Read back from the system, since the working folder's path can differ from the one set when a
  // link is part of it.
  const std::string cwd = fs::current_path().string();
  w.dialogs.AnswerInput("rel.mp3");
  w.form->EraseFiles("Space");
  // The working folder belongs to the whole process, so it is put back before the checks.
  fs::current_path(before);
  EXPECT_EQ(w.dir.Read("rel.mp3"), "A");
  EXPECT_EQ(w.form->FileList[0], cwd + "/rel.mp3");
}

// The bit is set only if the option is on and the owner cannot write yet: 0444 becomes 0644 and
// 0550 becomes 0750, while 0644 has nothing to change.
struct ReadOnlyCase {
  bool removeRO;
  mode_t mode;
  bool cleared;
};

// Test names stay the same from run to run: no bytes of the case in them.
void PrintTo(const ReadOnlyCase&, std::ostream* os) { *os << "case"; }

class ClearReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ClearReadOnly, SetsTheOwnersWriteBitOnlyWhenAsked) {
  const ReadOnlyCase& c = GetParam();
  TestWindow w;
  const std::string a = w.dir.File("a.mp3");
  ASSERT_EQ(::chmod(a.c_str(), c.mode), 0);
  w.form->cfgRemoveRO.SetChecked(c.removeRO);
  w.Add({a});
  w.form->fnamelist.Select(0, 0);
  // Earlier log lines are dropped so that the final comparison sees only what the key caused.
  w.form->dbug.Clear();
  w.dialogs.AnswerInput(w.dir.Path() + "/b.mp3");
  w.form->EraseFiles("Insert");
  // The rename goes ahead either way.
  EXPECT_TRUE(w.dir.Exists("b.mp3"));
  // The mode is read from the new name, as a rename keeps the file's mode.
  EXPECT_EQ(ModeOf(w.dir.Path() + "/b.mp3"), c.cleared ? (c.mode | S_IWUSR) : c.mode);
  EXPECT_EQ(w.form->RunStats.readOnly, c.cleared ? 1 : 0);
  // The log line names the file by its old path, not by the one it is renamed to.
  const std::vector<std::string> log =
      c.cleared ? std::vector<std::string>{"[!] " + a + ": Removed R/O attribute."} : std::vector<std::string>{};
  EXPECT_EQ(w.form->dbug.StateLines(), log);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClearReadOnly,
                         ::testing::Values(ReadOnlyCase{true, 0444, true}, ReadOnlyCase{true, 0550, true},
                                           ReadOnlyCase{false, 0444, false}, ReadOnlyCase{true, 0644, false}));

TEST(ClearReadOnlyDirect, MissingFileOrRefusedChangeIsNotCounted) {
  FailingFs fs;
  // Fails each chmod made through the seam, from the first one on. The test's own ::chmod below
  // goes straight to the system and still works.
  fs.FailFrom(FsOp::kChmod, 1, EPERM);
  TestWindow w(fs);
  w.form->cfgRemoveRO.SetChecked(true);
  EXPECT_FALSE(w.form->ClearReadOnly(w.dir.Path() + "/none"));
  const std::string a = w.dir.File("a.mp3");
  ASSERT_EQ(::chmod(a.c_str(), 0444), 0);
  EXPECT_FALSE(w.form->ClearReadOnly(a));
  EXPECT_EQ(w.form->RunStats.readOnly, 0);
  EXPECT_EQ(ModeOf(a), 0444u);
}

// A step down is taken only if the new top row exists, and a step up stops at 0.
TEST(MouseWheel, MovesTheTopRowByTenAndKeepsARowInView) {
  TestWindow w;
  Tfrm_Main& f = *w.form;
  f.fnamelist.SetRowCount(25);
  std::vector<int> tops;
  for (int i = 0; i < 3; ++i) {
    f.fnamelistMouseWheelDown();
    tops.push_back(f.fnamelistTopRow);
  }
  // With 25 rows the last index is 24, so the step from 20 to 30 is not taken.
  EXPECT_EQ(tops, (std::vector<int>{10, 20, 20}));
  f.fnamelistTopRow = 7;
  f.fnamelistMouseWheelUp();
  EXPECT_EQ(f.fnamelistTopRow, 0);
  f.fnamelistMouseWheelUp();
  EXPECT_EQ(f.fnamelistTopRow, 0);
  f.fnamelist.SetRowCount(20);
  f.fnamelistTopRow = 10;
  f.fnamelistMouseWheelDown();
  // Row 20 would be one past the last of 20 rows, so the view stays at 10 and does not move to 19.
  EXPECT_EQ(f.fnamelistTopRow, 10);
  // A list that shrank under the view: the view comes back to its rows.
  f.fnamelist.SetRowCount(3);
  f.fnamelistMouseWheelDown();
  // The old top row 10 is past the 3 rows left, so the view goes to the last one.
  EXPECT_EQ(f.fnamelistTopRow, 2);
  // Through the grid's wheel event.
  f.fnamelist.OnMouseWheel(false);
  // An argument of false means up, which takes the view from row 2 to 0.
  EXPECT_EQ(f.fnamelistTopRow, 0);
}

}  // namespace
}  // namespace jov::test
