// The Preview page of a list long enough for its rows to be made on several threads:
// every row in list order, the counts, and the mark of a row in conflict.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/test_window.h"

namespace jov::test {
namespace {

std::string Numbered(const char* stem, int i) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%04d.mp3", stem, i);
  return name;
}

TEST(Preview, ALongListKeepsItsOrderCountsAndMarks) {
  TestWindow w;
  std::vector<std::string> paths;
  for (int i = 0; i < 5000; ++i) paths.push_back(w.dir.File(Numbered(i % 3 == 0 ? "song" : "tune", i), ""));
  // The last file's new name is taken on disk: its row is marked.
  paths.push_back(w.dir.File("z0.mp3", ""));
  paths.push_back(w.dir.File("zo.mp3", ""));
  w.Add(paths);
  ASSERT_EQ(w.form->FileList.Count(), 5002u);
  w.AddFilter(2, "o", "0");  // Replace
  w.form->PageControl1.Open(&w.form->TabSheet3);
  const TStringGrid& grid = w.form->FilesPreview;
  ASSERT_EQ(grid.RowCount(), 5002);
  for (int i = 0; i < 5000; ++i) {
    const std::string old = Numbered(i % 3 == 0 ? "song" : "tune", i);
    ASSERT_EQ(grid.CellView(0, i), old) << "row " << i;
    ASSERT_EQ(grid.CellView(1, i), i % 3 == 0 ? "* " + Numbered("s0ng", i) : "- " + old) << "row " << i;
    ASSERT_FALSE(grid.RowMarked(i)) << "row " << i;
  }
  EXPECT_EQ(grid.CellView(1, 5000), "- z0.mp3");
  EXPECT_EQ(grid.CellView(1, 5001), "* z0.mp3");
  EXPECT_TRUE(grid.RowMarked(5001));
  EXPECT_EQ(w.form->statsChanged.Caption(), "1668");

  // Only the changed ones, gathered at the top, their marks with them.
  w.form->showchanged.Click();
  ASSERT_EQ(grid.RowCount(), 1668);
  for (int k = 0; k < 1667; ++k) {
    ASSERT_EQ(grid.CellView(0, k), Numbered("song", 3 * k)) << "row " << k;
    ASSERT_FALSE(grid.RowMarked(k)) << "row " << k;
  }
  EXPECT_EQ(grid.CellView(0, 1667), "zo.mp3");
  EXPECT_TRUE(grid.RowMarked(1667));
}

}  // namespace
}  // namespace jov::test
