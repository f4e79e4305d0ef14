// The command line's list of files: paths held in blocks that a run's plan views,
// the spellings the user gave, and a file taken away again.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/scan.h"
#include "core/run_plan.h"
#include "support/fake_env.h"

namespace jov::test {
namespace {

using cli::InputFiles;

std::string PathOf(std::size_t i) {
  return "/music/folder " + std::to_string(i % 101) + "/" + std::string(i % 37, 'n') + " track " + std::to_string(i);
}

// More paths than one block holds, a file dropped at the start of a block and one in
// the middle, spellings from some file on: every path and every shown path as given.
TEST(InputFiles, HoldsEveryPathAcrossBlocksAndDrops) {
  InputFiles files;
  std::vector<std::string> want;
  std::size_t bytes = 0;
  for (std::size_t i = 0; bytes < (9u << 20); ++i) {
    if (i == 40000) files.Spell("~/music/", 7);
    const std::string path = PathOf(i);
    files.Add(path);
    if (i % 1000 == 999) {
      files.DropLast();  // taken once already, say
    } else {
      want.push_back(path);
    }
    bytes += path.size();
  }
  ASSERT_EQ(files.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(files.Path(i), want[i]) << i;
    ASSERT_EQ(files.Paths()[i], want[i]) << i;
  }
  // The first 40,000 files were added before the spelling, minus those dropped.
  EXPECT_EQ(files.Shown(0), want[0]);
  const std::size_t spelt = 40000 - 40;
  EXPECT_EQ(files.Shown(spelt), "~/music/" + want[spelt].substr(7));
  EXPECT_EQ(files.PathStrings(), want);
}

// A dropped file's bytes are used again, and the file before it keeps its own.
TEST(InputFiles, DropGivesBackOnlyTheLastPath) {
  InputFiles files;
  files.Add("/a/first");
  files.Add("/a/second, a longer one");
  files.DropLast();
  files.Add("/a/third");
  files.Add("/a/fourth");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.Path(0), "/a/first");
  EXPECT_EQ(files.Path(1), "/a/third");
  EXPECT_EQ(files.Path(2), "/a/fourth");
  EXPECT_EQ(files.Path(1).data(), files.Path(0).data() + 8);
}

// The plan of a run views the list's paths where they lie and keeps them as long as
// it lives, after the list has gone.
TEST(InputFiles, PlanKeepsThePathsItViews) {
  FakeEnv env;
  TConvQueue q;
  q[q.count++] = {1, "x_", ""};
  env.Use(1, "x_");
  std::optional<RunPlan> plan;
  std::vector<std::string> want;
  {
    auto files = std::make_unique<InputFiles>();
    for (std::size_t i = 0; i < 120000; ++i) {
      want.push_back(PathOf(i));
      files->Add(want.back());
    }
    plan = BuildPlan(env, q, files->Paths(), files->Texts(), nullptr, false);
    EXPECT_EQ(plan->steps[5].Folder.data(), files->Path(5).data());
    EXPECT_TRUE(plan->results.empty());
  }
  const RunPlan moved = std::move(*plan);
  plan.reset();
  ASSERT_EQ(moved.steps.size(), want.size());
  for (std::size_t i = 0; i < want.size(); i += 7) {
    const PlanStep& s = moved.steps[i];
    ASSERT_EQ(s.OldPath(), want[i]) << i;
    const std::size_t cut = want[i].rfind('/') + 1;
    ASSERT_EQ(s.NewPath(), want[i].substr(0, cut) + "x_" + want[i].substr(cut)) << i;
  }
}

}  // namespace
}  // namespace jov::test
