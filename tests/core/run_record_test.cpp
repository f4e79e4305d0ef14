// The record of a run begun before the check of its plan and finished after it.
#include "core/run_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/failing_fs.h"
#include "support/scratch_dir.h"
#include "undodb/undo_journal.h"

namespace jov::test {
namespace {

namespace stdfs = std::filesystem;

struct RunFolder {
  ScratchDir dir;
  std::string undo = dir.Path("undo");
  RunPlan plan;
  RunFolder() {
    stdfs::create_directories(undo);
    plan = PlanOfMoves(std::vector<Move>{{dir.File("m/a"), dir.Path("m/x_a")}, {dir.File("m/b"), dir.Path("m/x_b")}});
  }
  std::vector<std::string> UndoNames() const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(undo)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(RunRecordWriter, OnTheProgramsFileSystemTheFilesAreWrittenFromTheBeginOn) {
  RunFolder run;
  RunRecordWriter writer(RealFileSystem(), run.undo);
  writer.Begin(run.plan);
  // The hidden file appears while nothing but the writer's thread works on it.
  const std::string hidden = "." + MakeUndoFileName(writer.Now()) + "." + std::to_string(::getpid()) + ".tmp";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!stdfs::exists(run.undo + "/" + hidden) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(stdfs::exists(run.undo + "/" + hidden)) << "nothing written before Finish";

  CheckPlan(run.plan, RealFileSystem(), 1);
  const std::string record = run.undo + "/" + MakeUndoFileName(writer.Now());
  EXPECT_EQ(writer.Finish(run.plan, false), std::vector<std::string>{record});
  EXPECT_EQ(run.UndoNames(), (std::vector<std::string>{stdfs::path(JournalPathOf(record)).filename().string(),
                                                       stdfs::path(record).filename().string()}));
  const UndoRecordFile rec = ReadUndoRecord(RealFileSystem(), record);
  ASSERT_EQ(rec.entries.size(), 2u);
  EXPECT_EQ(rec.entries[1].OldPath, run.dir.Path("m/b"));
  EXPECT_EQ(rec.entries[1].NewName, "x_b");
  EXPECT_DOUBLE_EQ(rec.header.Stamp, OleDateOf(writer.Now()));
  // The journal is of the checked plan: the identity of each file.
  const auto journal = ReadJournal(RealFileSystem(), JournalPathOf(record));
  ASSERT_TRUE(journal.has_value());
  EXPECT_EQ(journal->entries.size(), 2u);
}

// A file system that scripts its calls is not called from two threads: nothing is
// written before Finish. Either way a writer that is not finished leaves nothing.
TEST(RunRecordWriter, OneThreadFileSystemsWaitForFinishAndAnUnfinishedWriterLeavesNothing) {
  for (const bool scripted : {true, false}) {
    SCOPED_TRACE(scripted ? "one thread" : "the program's");
    RunFolder run;
    FailingFs failing;
    failing.anyThread = false;
    FileSystem& fs = scripted ? static_cast<FileSystem&>(failing) : RealFileSystem();
    {
      RunRecordWriter writer(fs, run.undo);
      writer.Begin(run.plan);
      EXPECT_TRUE(!scripted || failing.calls.empty());
    }
    EXPECT_EQ(run.UndoNames(), std::vector<std::string>{});
  }
  for (const bool oneThread : {true, false}) {
    RunFolder run;
    FailingFs failing;
    failing.anyThread = !oneThread;
    RunRecordWriter writer(failing, run.undo);
    writer.Begin(run.plan);
    CheckPlan(run.plan, failing, 1);
    const int beforeFinish = failing.Count(FsOp::kPWrite, ".tmp");
    ASSERT_EQ(writer.Finish(run.plan, true).size(), 1u);
    // Written once: by Finish on a one-thread seam, else beside the check.
    EXPECT_EQ(failing.Count(FsOp::kPWrite, ".tmp"), 1);
    if (oneThread) {
      EXPECT_EQ(beforeFinish, 0);
    }
  }
}

}  // namespace
}  // namespace jov::test
