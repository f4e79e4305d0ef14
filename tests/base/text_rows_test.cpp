// Rows of cells in shared blocks: texts of any length across many blocks, rows
// rewritten in place of others, rows moved from other sets without a copy.
#include "base/text_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jov {
namespace {

// Cells of 0 to 20,000 bytes: their lengths take one, two and three bytes.
std::string Text(std::size_t row, std::size_t col) {
  const std::size_t len = (row * 7 + col * 131) % 300 + (row % 97 == 0 ? 20000 : 0);
  return std::string(len, static_cast<char>('a' + (row + col) % 26));
}

TEST(TextRows, KeepsEveryCellAcrossBlocks) {
  TextRows rows;
  for (std::size_t r = 0; r < 3000; ++r) {
    const std::string a = Text(r, 0), b = Text(r, 1);
    if (r % 5 == 0) {
      rows.Add({a, "", b, ""});  // an empty cell inside, empty ones at the end
    } else if (r % 5 == 1) {
      rows.Add({"", ""});  // a row of empty cells
    } else {
      rows.Add({a, b});
    }
  }
  ASSERT_EQ(rows.Count(), 3000u);
  EXPECT_GT(rows.BlockBytes(), std::size_t{1} << 20);  // more than one block
  for (std::size_t r = 0; r < 3000; ++r) {
    if (r % 5 == 1) {
      EXPECT_EQ(rows.CellCount(r), 0u);
      EXPECT_EQ(rows.Cell(r, 0), "");
      continue;
    }
    EXPECT_EQ(rows.Cell(r, 0), Text(r, 0)) << r;
    EXPECT_EQ(rows.Cell(r, r % 5 == 0 ? 2 : 1), Text(r, 1)) << r;
    EXPECT_EQ(rows.Cell(r, 1 + (r % 5 == 0 ? 2 : 1)), "") << r;
    EXPECT_EQ(rows.CellCount(r), r % 5 == 0 ? 3u : (Text(r, 1).empty() ? 1u : 2u)) << r;
  }
  EXPECT_EQ(rows.Cell(3000, 0), "");  // beyond the rows
}

// A row written again and again, from views of its own cells too, leaves the others as
// they were, and the bytes held stay in proportion to the texts.
TEST(TextRows, ReplacedRowsLeaveNoGrowingWaste) {
  TextRows rows;
  const std::string big(1000, 'b');
  for (int r = 0; r < 100; ++r) rows.Add({"row " + std::to_string(r), big});
  for (int round = 0; round < 2000; ++round) {
    const std::size_t r = static_cast<std::size_t>(round % 100);
    const std::string mine = "row " + std::to_string(r) + " round " + std::to_string(round);
    const std::string_view own[] = {mine, rows.Cell(r, 1), rows.Cell(r, 0)};
    rows.Replace(r, own);
  }
  for (std::size_t r = 0; r < 100; ++r) {
    const std::size_t last = 1900 + r;
    EXPECT_EQ(rows.Cell(r, 0), "row " + std::to_string(r) + " round " + std::to_string(last)) << r;
    EXPECT_EQ(rows.Cell(r, 1), big) << r;
    EXPECT_EQ(rows.Cell(r, 2), "row " + std::to_string(r) + " round " + std::to_string(last - 100)) << r;
  }
  // About 100 kB of texts in use; 2,000 rewrites of 1 kB each would be 2 MB of waste.
  EXPECT_LT(rows.BlockBytes(), std::size_t{600} * 1024);
  rows.Resize(2);
  rows.Resize(4);
  EXPECT_EQ(rows.Cell(1, 1), big);
  EXPECT_EQ(rows.Cell(2, 0), "");  // a dropped row comes back empty
  EXPECT_EQ(rows.Count(), 4u);
}

TEST(TextRows, AppendedRowsFollowInOrder) {
  TextRows first, second, third;
  first.Add({"a0", "b0"});
  for (int r = 0; r < 5000; ++r) second.Add({"s" + std::to_string(r), std::string(200, 'x')});
  third.Add({"", ""});
  third.Add({"t1"});
  first.Append(std::move(second));
  first.Append(std::move(third));
  first.Append(TextRows());
  EXPECT_EQ(second.Count(), 0u);
  ASSERT_EQ(first.Count(), 5003u);
  EXPECT_EQ(first.Cell(0, 1), "b0");
  EXPECT_EQ(first.Cell(4321, 0), "s4320");
  EXPECT_EQ(first.Cell(5001, 0), "");
  EXPECT_EQ(first.Cell(5002, 0), "t1");
  // New rows go after them; copies of a range of other rows too.
  first.Add({"last"});
  TextRows copy;
  copy.AppendCopy(first, 5000, 6000);
  ASSERT_EQ(copy.Count(), 4u);
  EXPECT_EQ(copy.Cell(0, 0), "s4999");
  EXPECT_EQ(copy.Cell(3, 0), "last");
}

}  // namespace
}  // namespace jov
