// A run prepared as a value: the files the caller drops, the plan made beside the mount
// check or after it, the filters' lines and error kept for the caller.
#include "core/prepared_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "filters/tag/id3rec.h"
#include "platform/executor.h"
#include "platform/filesystem.h"
#include "support/fake_env.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// Short lists are planned after the mount check, long ones beside it: a file dropped
// there makes the plan again from the files left, and the record begun for the first
// plan leaves nothing behind.
TEST(PreparedRun, PlansTheFilesLeftAfterTheDropOnEitherPath) {
  for (const int files : {10, 5000}) {
    SCOPED_TRACE(files);
    test::ScratchDir dir;
    std::filesystem::create_directories(dir.Path("undo"));
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) paths.push_back(dir.File("m/f" + std::to_string(i) + ".mp3"));
    test::FakeEnv env;
    TConvQueue q;
    q[q.count++] = {1, "x_", ""};
    env.Use(1, "x_");
    RunSetup setup;
    setup.queue = &q;
    setup.files = paths;
    setup.hasFilters = true;
    setup.undoDir = dir.Path("undo");
    setup.tempSeed = 1;
    int asked = 0;
    const std::thread::id caller = std::this_thread::get_id();
    RunHooks hooks;
    hooks.dropped = [&](std::span<const std::string> list) {
      EXPECT_EQ(std::this_thread::get_id(), caller);
      EXPECT_EQ(list.size(), paths.size());
      ++asked;
      std::vector<bool> drop(list.size());
      drop[1] = true;
      return drop;
    };
    PreparedRun run = PrepareRun(env, setup, RealFileSystem(), hooks);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(run.planned);
    ASSERT_FALSE(run.error);
    EXPECT_TRUE(run.anyDropped);
    ASSERT_EQ(run.plan.steps.size(), static_cast<std::size_t>(files - 1));
    EXPECT_EQ(run.plan.steps[1].OldName, "f2.mp3");
    EXPECT_EQ(run.plan.steps[1].NewName, "x_f2.mp3");
    EXPECT_EQ(run.plan.steps[1].kind, StepKind::kRename);  // checked
    ASSERT_NE(run.record, nullptr);
    const std::vector<std::string> records = run.record->Finish(run.plan, true);
    ASSERT_EQ(records.size(), 1u);
    run = PreparedRun();
    // The record and its journal, nothing of the plan made for nothing.
    EXPECT_EQ(FolderNames(dir.Path("undo")).size(), 2u);
  }
}

TEST(PreparedRun, MakesNoPlanWhenNoFileOrNoFilterIsLeft) {
  test::ScratchDir dir;
  std::filesystem::create_directories(dir.Path("undo"));
  const std::vector<std::string> paths{dir.File("a.mp3"), dir.File("b.mp3")};
  test::FakeEnv env;
  TConvQueue q;
  q[q.count++] = {1, "x_", ""};
  env.Use(1, "x_");
  for (const bool filters : {true, false}) {
    RunSetup setup;
    setup.queue = &q;
    setup.files = paths;
    setup.hasFilters = filters;
    setup.undoDir = dir.Path("undo");
    RunHooks hooks;
    // With filters every file is dropped; without, none.
    hooks.dropped = [&](std::span<const std::string> list) { return std::vector<bool>(list.size(), filters); };
    const PreparedRun run = PrepareRun(env, setup, RealFileSystem(), hooks);
    EXPECT_FALSE(run.planned);
    EXPECT_EQ(run.anyDropped, filters);
    EXPECT_TRUE(run.plan.steps.empty());
    EXPECT_EQ(run.record, nullptr);
  }
  EXPECT_TRUE(FolderNames(dir.Path("undo")).empty());
}

// A tag filter runs on the calling thread and tells it how far it is; what it logs and
// what it raises come back to the caller, the lines first.
TEST(PreparedRun, KeepsTheFiltersLinesAndErrorAndTellsProgressOnTheCallingThread) {
  test::ScratchDir dir;
  std::vector<std::string> paths;
  // The first file has an ID3v1 tag, whose texts the routine logs.
  std::string tagged = std::string(200, 'x') + "TAG";
  for (const char* field : {"A Title", "An Artist", "An Album"})
    tagged += (field + std::string(30, '\0')).substr(0, 30);
  tagged += std::string(4 + 30 + 1, '\0');
  paths.push_back(dir.File("f0.mp3", tagged));
  for (int i = 1; i < 1100; ++i) paths.push_back(dir.File("f" + std::to_string(i) + ".mp3", std::string(200, 'x')));
  paths.push_back(dir.File("short.mp3", "x"));  // too short for a tag: the routine raises
  test::FakeEnv env;
  ID3Rec tag{};
  env.tag = &tag;
  TConvQueue q;
  q[q.count++] = {8, "", ""};
  env.Use(8);
  RunSetup setup;
  setup.queue = &q;
  setup.files = paths;
  setup.hasFilters = true;
  setup.undoDir = dir.Path("undo");
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::size_t> told;
  RunHooks hooks;
  hooks.dropped = [](std::span<const std::string> list) { return std::vector<bool>(list.size()); };
  hooks.progress = [&](std::size_t done, std::size_t total) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(total, paths.size());
    told.push_back(done);
  };
  const PreparedRun run = PrepareRun(env, setup, RealFileSystem(), hooks);
  EXPECT_TRUE(run.planned);
  EXPECT_TRUE(run.error);
  // Alone, every 64 files; split over threads, the first chunk tells what all have done.
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_LT(told.back(), paths.size());
  if (!ShareAll()) {
    EXPECT_EQ(told.size(), 17u);
    EXPECT_EQ(told.front(), 64u);
  }
  EXPECT_FALSE(run.lines.empty());
  EXPECT_TRUE(env.log.empty());  // kept for the caller
}

}  // namespace
}  // namespace jov
