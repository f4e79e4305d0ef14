// The log's lines: how a text is split, that every byte is kept, and that lines stay
// whole across the chunks that hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"

namespace jov {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Lines lines;
};

TEST(TMemo, SplitsAtEachLineBreakAndKeepsEveryOtherByte) {
  using namespace std::string_literals;
  const std::vector<SplitCase> cases{
      {"", {""}},
      {"one", {"one"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\n", {"a", ""}},
      {"\n", {"", ""}},
      {"x\0y\nz\0"s, {"x\0y"s, "z\0"s}},
      {"\xff\xfe bad \xc3(\r\n\xce\xb1", {"\xff\xfe bad \xc3(", "\xce\xb1"}},
  };
  for (const SplitCase& c : cases) {
    TMemo m("m");
    m.Add(c.text);
    EXPECT_EQ(m.StateLines(), c.lines) << testing::PrintToString(c.text);
    ASSERT_EQ(m.Lines().size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(m.Lines()[i], c.lines[i]);
  }
}

TEST(TMemo, ClearEmptiesItAndTellsTheViewsAndLinesAfterItStandAlone) {
  TMemo m("m");
  int told = 0;
  m.Subscribe([&] { ++told; });
  for (int i = 0; i < 5000; ++i) m.Add("line " + std::to_string(i));
  told = 0;
  m.Clear();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(m.Lines().empty());
  EXPECT_EQ(m.Count(), 0u);
  m.Add("after\nthe clear");
  EXPECT_EQ(m.StateLines(), (Lines{"after", "the clear"}));
  EXPECT_EQ(m.Lines().front(), "after");
  EXPECT_EQ(m.Lines().back(), "the clear");
  EXPECT_THROW(static_cast<void>(m.Lines().at(2)), std::out_of_range);
}

// Lines of many lengths (empty ones, some longer than a chunk) each come back whole
// and in order, long after the chunk they began in filled up.
TEST(TMemo, ManyLinesAcrossChunkBordersComeBackWhole) {
  TMemo m("m");
  Lines expected;
  std::size_t bytes = 0;
  for (std::size_t i = 0; bytes < 3 * 1024 * 1024; ++i) {
    const std::size_t length = i % 1000 == 999 ? 300000 + i : (i * 7919) % 211;
    std::string line(length, static_cast<char>('a' + i % 26));
    if (!line.empty()) line.front() = static_cast<char>(i % 256 == '\n' || i % 256 == '\r' ? 0 : i % 256);
    bytes += line.size();
    m.Add(line);
    expected.push_back(std::move(line));
  }
  ASSERT_EQ(m.Count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(m.Line(i), expected[i]) << "line " << i;
  // The view iterates as the lines are.
  EXPECT_TRUE(std::equal(m.Lines().begin(), m.Lines().end(), expected.begin(), expected.end()));
  EXPECT_EQ(m.Lines().end() - m.Lines().begin(), static_cast<std::ptrdiff_t>(expected.size()));
  EXPECT_EQ(m.StateLines(), expected);
}

}  // namespace
}  // namespace jov
