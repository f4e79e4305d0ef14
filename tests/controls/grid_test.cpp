// The string grid's cells: kept until written, across row count changes, whole rows
// written at once and rows made ahead.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"

namespace jov {
namespace {

std::vector<std::string> Lines(const TStringGrid& g) { return g.StateLines(); }

TEST(StringGrid, CellsSurviveRowCountChangesAndOtherColumnsStay) {
  TStringGrid g("g", 3, 1);
  g.SetRowCount(3);
  g.SetCell(2, 1, "c");
  g.SetRow(1, {"a", "b"});  // column 2 keeps its text
  g.SetCell(0, 2, "long text of more than fifteen bytes");
  g.SetCell(1, 2, "");
  g.SetRowCount(1);
  EXPECT_EQ(g.Cell(0, 1), "");  // outside the grid
  g.SetRowCount(3);
  EXPECT_EQ(Lines(g), (std::vector<std::string>{"0|||", "1|a|b|c", "2|long text of more than fifteen bytes||"}));
  g.SetCell(0, 1, "");
  g.SetCell(1, 1, "");
  EXPECT_EQ(g.Cell(2, 1), "c");
  EXPECT_EQ(g.Cell(3, 1), "");
}

TEST(StringGrid, RowsMadeAheadReplaceTheFirstRowsOnly) {
  TStringGrid g("g", 3, 4);
  for (int r = 0; r < 4; ++r) g.SetRow(r, {"old" + std::to_string(r), "x", "kept" + std::to_string(r)});
  GridRows rows(2);
  rows.Add({"n0", "m0"});
  rows.Add({"n1", ""});
  g.Select(3, 3);
  g.TakeRows(std::move(rows));
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.SelTop(), -1);
  g.SetRowCount(4);
  EXPECT_EQ(Lines(g), (std::vector<std::string>{"0|n0|m0|kept0", "1|n1||kept1", "2|old2|x|kept2", "3|old3|x|kept3"}));
  // No row at all: one row stays, without the texts of before in the columns given.
  g.TakeRows(GridRows(2));
  EXPECT_EQ(Lines(g), (std::vector<std::string>{"0|||kept0"}));
}

// The rows replaced come back to the caller, who frees them when it suits it; more rows
// than the grid had replace all of them.
TEST(StringGrid, RowsMadeAheadGiveBackTheRowsTheyReplace) {
  TStringGrid g("g", 2, 3);
  GridRows two(2);
  two.Add({"a", "b"});
  two.Add({"c", "d"});
  EXPECT_EQ(g.TakeRows(std::move(two)).Count(), 2);
  GridRows five(2);
  for (int r = 0; r < 5; ++r) five.Add({"r" + std::to_string(r), ""});
  EXPECT_EQ(g.TakeRows(std::move(five)).Count(), 3);
  EXPECT_EQ(Lines(g), (std::vector<std::string>{"0|r0|", "1|r1|", "2|r2|", "3|r3|", "4|r4|"}));
}

TEST(StringGrid, ObserversHearOfChangesOnlyOncePerUpdate) {
  TStringGrid g("g", 2, 2);
  int told = 0;
  g.Subscribe([&] { ++told; });
  g.SetRow(0, {"a", "b"});
  g.SetRow(0, {"a", "b"});  // no change
  g.SetCell(1, 0, "b");
  EXPECT_EQ(told, 1);
  g.BeginUpdate();
  g.SetCell(0, 1, "x");
  g.SetRow(1, {"y", "z"});
  g.EndUpdate();
  EXPECT_EQ(told, 2);
}

// A column shown from another owner's texts reads them as they are now, keeps no copy
// below the first row, and the first row shows what was written to it once the owner
// has nothing for it (the one row of an emptied list).
TEST(StringGrid, ShownColumnReadsItsOwnerAndTheFirstRowKeepsItsLastText) {
  TStringGrid g("g", 3, 1);
  std::vector<std::string> owner{"p0", "p1", "p2 of more than fifteen bytes"};
  g.SetRowCount(3);
  g.SetRow(1, {"1", "stale", "c"});
  g.ShowColumn(1, [&](std::size_t row) -> std::optional<std::string_view> {
    if (row < owner.size()) return owner[row];
    return std::nullopt;
  });
  int told = 0;
  g.Subscribe([&] { ++told; });
  for (int r = 0; r < 3; ++r) g.SetRow(r, {std::to_string(r), owner[static_cast<std::size_t>(r)]});
  EXPECT_EQ(Lines(g), (std::vector<std::string>{"0|0|p0|", "1|1|p1|c", "2|2|p2 of more than fifteen bytes|"}));
  // Rewritten with the same texts, a row still tells the views: the owner's may differ.
  told = 0;
  owner[2] = "q2";
  g.SetRow(2, {"2", "q2"});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(g.Cell(1, 2), "q2");
  // The owner has nothing left: the first row keeps its text, the others keep none.
  owner.clear();
  EXPECT_EQ(Lines(g), (std::vector<std::string>{"0|0|p0|", "1|1||c", "2|2||"}));
  g.SetCell(1, 0, "");
  g.SetRowCount(1);
  EXPECT_EQ(Lines(g), (std::vector<std::string>{"0|0||"}));
}

}  // namespace
}  // namespace jov
