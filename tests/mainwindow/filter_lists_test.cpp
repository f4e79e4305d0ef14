// Saving the filter queue to a file and loading it back through the window.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/errors.h"
#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::test {
namespace {

TEST(FilterLists, BothDialogsStartInTheProgramFolder) {
  TestWindow w;
  w.AddFilter(0, "x_");
  w.form->SaveFiltersDlg.InitialDir = "/elsewhere";
  w.form->LoadFiltersDlg.InitialDir = "/elsewhere";
  w.form->SaveFiltersButton.Click();
  w.form->LoadFiltersButton.Click();
  EXPECT_EQ(w.form->SaveFiltersDlg.InitialDir, w.form->StartupDir);
  EXPECT_EQ(w.form->LoadFiltersDlg.InitialDir, w.form->StartupDir);
  EXPECT_EQ(w.form->status.Panel(2), "");
}

TEST(FilterLists, ShorterListLeavesNoRowOfTheLongerQueue) {
  TestWindow w;
  for (const char* p : {"a", "b", "c", "d", "e"}) w.AddFilter(0, p);
  const std::string file = w.dir.File("two.jvx", "2\r\n2\r\ns\r\n\r\n11\r\n\r\n\r\n");
  w.dialogs.Answer("LoadFiltersDlg", {file});
  w.form->LoadFiltersButton.Click();
  TStringGrid& g = w.form->convq;
  EXPECT_EQ(w.form->ConvQueue.count, 2);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cell(0, 0), "Suffix:");
  EXPECT_EQ(g.Cell(0, 1), "Add Spaces");
  EXPECT_EQ(g.Cell(1, 1), "");
  // Cells of a grid outlive its rows: the old rows must have been emptied.
  g.SetRowCount(5);
  for (int r = 2; r < 5; ++r) EXPECT_EQ(g.Cell(0, r) + g.Cell(1, r), "") << r;
  EXPECT_EQ(w.form->ConvQueue[2].TypeNo, 0);
}

TEST(FilterLists, FailedSaveKeepsTheOldFileAndWritesNoStatus) {
  // The disk is full for the new file that is to replace the old one.
  FailingFs fs;
  fs.FailPath(FsOp::kOpenAt, ".tmp", ENOSPC);
  TestWindow w(fs);
  const std::string file = w.dir.File("old.jvx", "1\r\n1\r\nold\r\n\r\n");
  w.AddFilter(0, "new");
  w.dialogs.Answer("SaveFiltersDlg", {file});
  try {
    w.form->SaveFiltersButton.Click();
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  EXPECT_EQ(w.dir.Read("old.jvx"), "1\r\n1\r\nold\r\n\r\n");
  EXPECT_EQ(w.form->status.Panel(2), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(w.dir.Path()), {}), 1);
}

}  // namespace
}  // namespace jov::test
