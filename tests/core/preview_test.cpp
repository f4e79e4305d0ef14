// The Preview page's rows without a window: the names of both columns, the rows of the
// files a run could not rename, and the count of changes, with and without the
// switches of the page.
#include "core/preview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/deferred_free.h"
#include "platform/executor.h"
#include "support/fake_env.h"
#include "support/memory_fs.h"

namespace jov::test {
namespace {

struct PreviewCase {
  const char* name;
  PreviewOptions options;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::uint32_t> conflicts;
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class PreviewTable : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTable, MakesTheRowsOfThePage) {
  const PreviewCase& c = GetParam();
  MemoryFs fs;
  for (const char* f : {"/d/song", "/d/tune", "/d/boo", "/d/b00", "/d/Tax"}) fs.Add(f);
  FakeEnv env;
  TConvQueue q;
  q[q.count++] = {3, "o", "0"};  // Replace
  env.Use(3, "o", "0");
  // A free new name, no change, a new name taken on disk, a file that is not there,
  // and a change of letter case alone.
  const std::vector<std::string> paths{"/d/song", "/d/tune", "/d/boo", "/d/moo", "/d/Tax"};
  q[q.count++] = {6, "1", ""};  // Case: lower
  env.Use(6, "1");
  PreviewRows preview;
  {
    DeferredFree later;
    preview = MakePreview(env, q, paths, fs, 1, c.options, &later);
  }
  // The plan is gone now: the rows hold texts of their own.
  EXPECT_EQ(preview.changed, 4);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 0; r < preview.rows.Count(); ++r) {
    rows.push_back({std::string(preview.rows.Cell(r, 0)), std::string(preview.rows.Cell(r, 1))});
  }
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(preview.conflicts, c.conflicts);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PreviewTable,
    ::testing::Values(
        PreviewCase{"Names",
                    {},
                    {{"song", "* s0ng"}, {"tune", "- tune"}, {"boo", "* b00"}, {"moo", "* m00"}, {"Tax", "* tax"}},
                    {2, 3}},
        PreviewCase{"OnlyModifiedWithPaths",
                    {.withPath = true, .onlyChanged = true},
                    {{"/d/song", "* s0ng"}, {"/d/boo", "* b00"}, {"/d/moo", "* m00"}, {"/d/Tax", "* tax"}},
                    {1, 2}}),
    [](const ::testing::TestParamInfo<PreviewCase>& c) { return std::string(c.param.name); });

// A filter that raises leaves nothing made.
TEST(Preview, AFilterThatFailsMakesNoRows) {
  MemoryFs fs;
  FakeEnv env;
  TConvQueue q;
  q[q.count++] = {20, "(", ""};  // a regular expression that does not compile
  env.Use(20, "(");
  const std::vector<std::string> paths{"/d/a"};
  EXPECT_ANY_THROW(MakePreview(env, q, paths, fs, 1, {}));
}

// Stopped, the filters end within a few files and no row is made: a stop before the
// first file runs no filter at all.
TEST(Preview, AStopEndsTheFiltersAndMakesNoRows) {
  struct StoppingEnv : FakeEnv {
    std::atomic<bool> stop{false};
    std::size_t stopAt = 0;
    void LogDebug(const std::string& line) override {
      FakeEnv::LogDebug(line);
      if (log.size() == stopAt) stop = true;
    }
  };
  MemoryFs fs;
  const std::vector<std::string> paths(2000, "/d/ab");  // one chunk unless the tests share all out
  for (const std::size_t stopAt : {std::size_t{0}, std::size_t{100}}) {
    StoppingEnv env;
    env.stopAt = stopAt;
    env.stop = stopAt == 0;
    TConvQueue q;
    q[q.count++] = {6, "9", ""};  // an unknown mode: a line a file
    env.Use(6, "9");
    const PreviewRows rows = MakePreview(env, q, paths, fs, 1, {}, nullptr, nullptr, &env.stop);
    EXPECT_TRUE(rows.rows.Empty()) << stopAt;
    EXPECT_EQ(rows.changed, 0) << stopAt;
    // On threads the lines are told after the filters: only a stop before them shows.
    if (stopAt == 0 || !ShareAll()) {
      EXPECT_LE(env.log.size(), stopAt + 64) << stopAt;
    }
  }
}

}  // namespace
}  // namespace jov::test
