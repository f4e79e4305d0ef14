// The behaviour of the control states that the handlers rely on.
#include "controls/controls.h"

#include <gtest/gtest.h>

#include <string>

namespace jov {
namespace {

// The limit counts characters: a Greek or escaped-byte text is not cut short.
TEST(TEdit, MaxLengthCountsCharacters) {
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {"abcd", "abc"}, {"αβγδ", "αβγ"}, {"αβ", "αβ"}, {"\xff\xfe\xfd\xfc", "\xff\xfe\xfd"}, {"", ""},
  };
  for (const auto& c : cases) {
    TEdit edit("e", "", 3);
    edit.UserSet(c.typed);
    EXPECT_EQ(edit.Text(), c.kept) << c.typed;
  }
}

// Setting a box to the state it has already is no click.
TEST(TCheckBox, SetToItsOwnStateChangesNothing) {
  TCheckBox box("b", "B", true);
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  EXPECT_TRUE(box.UserSet("1"));
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(box.UserSet("0"));
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box.UserSet("0"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(box.UserSet("2"));
}

// Rows hidden by a smaller row count keep their cells and show them again.
TEST(TStringGrid, CellsSurviveAShrinkAndGrow) {
  TStringGrid grid("g", 2, 3);
  grid.SetCell(0, 2, "two");
  grid.SetCell(1, 1, "one");
  grid.SetRowCount(1);
  EXPECT_EQ(grid.RowCount(), 1);
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cell(0, 2), "two");
  EXPECT_EQ(grid.Cell(1, 1), "one");
  EXPECT_EQ(grid.Cell(0, 3), "");
  grid.SetRowCount(0);
  EXPECT_EQ(grid.RowCount(), 1);  // never fewer than one row
}

}  // namespace
}  // namespace jov
