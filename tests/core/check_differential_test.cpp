// CheckPlan against the plain reference check on random runs, on one thread and on
// several, with and without the folders read ahead.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/disk_listings.h"
#include "core/run_plan.h"
#include "platform/filesystem.h"
#include "support/random_plan.h"
#include "support/reference_check.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

void ExpectSameAsReference(std::span<const Move> moves, bool readAhead, const std::string& trace) {
  FileSystem& fs = RealFileSystem();
  RunPlan want = PlanOfMoves(moves);
  test::ReferenceCheckPlan(want, fs, 77);
  RunPlan got = PlanOfMoves(moves);
  if (readAhead) {
    std::vector<std::string> paths;
    for (const Move& m : moves) paths.push_back(m.from);
    FolderPrefetch ahead(fs, paths);
    CheckPlan(got, fs, 77, &ahead);
  } else {
    CheckPlan(got, fs, 77);
  }
  EXPECT_EQ(test::PlanDifference(got, want), "") << trace;
}

TEST(CheckDifferential, SmallRandomRunsMatchTheReference) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  test::Choices choices([&] { return static_cast<std::uint8_t>(random()); });
  for (int round = 0; round < 300; ++round) {
    test::ScratchDir dir;
    const std::vector<Move> moves = test::RandomMoves(choices, dir.Path(), 24);
    ExpectSameAsReference(moves, round % 2 == 1, "seed " + std::to_string(seed) + " round " + std::to_string(round));
    if (HasFailure()) break;
  }
}

// Long enough to be checked in several chunks on several threads.
TEST(CheckDifferential, LongRandomRunsMatchTheReference) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  test::Choices choices([&] { return static_cast<std::uint8_t>(random()); });
  for (int round = 0; round < 4; ++round) {
    test::ScratchDir dir;
    std::vector<Move> moves;
    // Many small trees side by side, so the run holds every kind of step many times.
    for (int tree = 0; moves.size() < 9000; ++tree) {
      const std::string root = dir.Path("t" + std::to_string(tree));
      std::filesystem::create_directory(root);
      for (Move& m : test::RandomMoves(choices, root, 24)) moves.push_back(std::move(m));
    }
    ExpectSameAsReference(moves, round % 2 == 1, "seed " + std::to_string(seed) + " round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace jov
