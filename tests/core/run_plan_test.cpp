// The plan of a run with no disk at all: how the check classifies chains, swaps,
// cycles and conflicts, and what the commit leaves behind.
#include "core/run_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/chain_all.h"
#include "core/plan_paths.h"
#include "platform/filesystem.h"
#include "support/failing_fs.h"
#include "support/fake_env.h"
#include "support/memory_fs.h"
#include "support/scratch_dir.h"

namespace jov::test {
namespace {

using K = StepKind;

struct PlanCase {
  const char* name;
  std::vector<std::string> disk;  // files under /d/, content = their name
  std::vector<std::pair<std::string, std::string>> moves;
  std::vector<K> kinds;
  bool caseInsensitive = false;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, ClassifiesAndCommits) {
  const PlanCase& c = GetParam();
  MemoryFs fs(c.caseInsensitive);
  for (const std::string& f : c.disk) fs.Add("/d/" + f, f);
  std::vector<Move> moves;
  for (const auto& [from, to] : c.moves) moves.push_back({"/d/" + from, "/d/" + to});
  RunPlan plan = PlanOfMoves(moves);
  CheckPlan(plan, fs, 7);
  ASSERT_EQ(plan.steps.size(), c.kinds.size());
  std::size_t conflicts = 0;
  for (std::size_t i = 0; i < c.kinds.size(); ++i) {
    EXPECT_EQ(static_cast<int>(plan.steps[i].kind), static_cast<int>(c.kinds[i])) << "step " << i;
    if (IsConflict(c.kinds[i])) ++conflicts;
  }
  EXPECT_EQ(plan.conflicts, conflicts);
  if (conflicts != 0) return;

  // Without conflicts the commit moves every file at once, as far as anyone can see.
  std::map<std::string, std::string> want = fs.Tree();
  for (const Move& m : moves) want.erase(m.from);
  for (const Move& m : moves) want[m.to] = fs.Content(m.from);
  std::vector<std::string> log;
  const CommitOutcome out = CommitPlan(
      plan, fs, [&](const std::string& l) { log.push_back(l); }, nullptr);
  EXPECT_EQ(out.stoppedAt, kNoStep);
  EXPECT_EQ(out.errors, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(fs.Tree(), want);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTable,
    ::testing::Values(
        PlanCase{"Plain", {"a"}, {{"a", "b"}}, {K::kRename}},
        PlanCase{"Unchanged", {"a"}, {{"a", "a"}}, {K::kUnchanged}},
        PlanCase{"ChainInListOrder", {"a", "b"}, {{"a", "b"}, {"b", "c"}}, {K::kChain, K::kRename}},
        PlanCase{"ChainAgainstListOrder", {"a", "b"}, {{"b", "c"}, {"a", "b"}}, {K::kRename, K::kChain}},
        PlanCase{
            "LongChain", {"a", "b", "c"}, {{"a", "b"}, {"c", "d"}, {"b", "c"}}, {K::kChain, K::kRename, K::kChain}},
        PlanCase{"Swap", {"a", "b"}, {{"a", "b"}, {"b", "a"}}, {K::kCycle, K::kCycle}},
        PlanCase{
            "ThreeCycle", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {K::kCycle, K::kCycle, K::kCycle}},
        PlanCase{"TwoSwapsAndAChain",
                 {"a", "b", "c", "d", "e"},
                 {{"a", "b"}, {"c", "d"}, {"b", "a"}, {"d", "c"}, {"e", "f"}},
                 {K::kCycle, K::kCycle, K::kCycle, K::kCycle, K::kRename}},
        PlanCase{"TwoToOneName", {"a", "b"}, {{"a", "x"}, {"b", "x"}}, {K::kRunConflict, K::kRunConflict}},
        PlanCase{"TargetOnDisk", {"a", "x"}, {{"a", "x"}}, {K::kDiskConflict}},
        PlanCase{"TargetFreedByTheRun", {"a", "x"}, {{"a", "x"}, {"x", "y"}}, {K::kChain, K::kRename}},
        PlanCase{"TargetStays", {"a", "b"}, {{"a", "b"}, {"b", "b"}}, {K::kDiskConflict, K::kUnchanged}},
        PlanCase{
            "WaitingForAConflict", {"a", "b", "x"}, {{"a", "b"}, {"b", "x"}}, {K::kDiskConflict, K::kDiskConflict}},
        PlanCase{"EmptyName", {"a"}, {{"a", ""}}, {K::kEmptyName}},
        PlanCase{"Missing", {}, {{"a", "b"}}, {K::kMissing}},
        // A target whose listed file is not there is free, whichever comes first.
        PlanCase{"TargetOfAMissingFileBefore", {"a"}, {{"b", "c"}, {"a", "b"}}, {K::kMissing, K::kRename}},
        PlanCase{"TargetOfAMissingFileAfter", {"a"}, {{"a", "b"}, {"b", "c"}}, {K::kRename, K::kMissing}},
        PlanCase{"ListedTwice", {"a"}, {{"a", "b"}, {"a", "c"}}, {K::kListedTwice, K::kListedTwice}},
        // Listed twice is the fault to name, though the two entries get one name too.
        PlanCase{"ListedTwiceUnderAnotherSpellingToOneName",
                 {"a", "c"},
                 {{"a", "b"}, {"./a", "b"}, {"c", "b"}},
                 {K::kListedTwice, K::kListedTwice, K::kRunConflict}},
        PlanCase{
            "SameTargetThroughDotDot", {"a", "b"}, {{"a", "s/../x"}, {"b", "x"}}, {K::kRunConflict, K::kRunConflict}},
        PlanCase{"SameTargetThroughDotAndDoubleSlash",
                 {"a", "b"},
                 {{"a", "s/./x"}, {"b", "s//x"}},
                 {K::kRunConflict, K::kRunConflict}},
        PlanCase{
            "SameTargetThroughTrailingDot", {"a", "b"}, {{"a", "s/."}, {"b", "s"}}, {K::kRunConflict, K::kRunConflict}},
        PlanCase{"CaseOnlyOnCaseSensitiveDisk", {"A"}, {{"A", "a"}}, {K::kRename}},
        PlanCase{"OtherCaseIsAnotherFile", {"A", "a"}, {{"A", "a"}}, {K::kDiskConflict}},
        PlanCase{"CaseOnlyOnCaseBlindDisk", {"A"}, {{"A", "a"}}, {K::kCaseOnly}, true}),
    [](const auto& p) { return std::string(p.param.name); });

// On a volume that tells letter cases apart, a name of other case is another name: a
// second link of the file there, or a file that appears there during the run, is a
// conflict, never a reason to take a numbered name.
TEST(RunPlan, OtherCaseOnACaseSensitiveDiskIsAConflict) {
  ScratchDir dir;
  const std::string a = dir.File("a.txt", "data");
  ASSERT_EQ(::link(a.c_str(), dir.Path("A.txt").c_str()), 0);
  RunPlan linked = PlanOfMoves(std::vector<Move>{{a, dir.Path("A.txt")}});
  CheckPlan(linked, RealFileSystem(), 0);
  EXPECT_EQ(linked.steps[0].kind, StepKind::kDiskConflict);

  std::filesystem::remove(dir.Path("A.txt"));
  RunPlan plan = PlanOfMoves(std::vector<Move>{{a, dir.Path("A.txt")}});
  CheckPlan(plan, RealFileSystem(), 0);
  ASSERT_EQ(plan.steps[0].kind, StepKind::kRename);
  dir.File("A.txt", "theirs");
  const CommitOutcome out = CommitPlan(
      plan, RealFileSystem(), [](const std::string&) {}, nullptr);
  EXPECT_EQ(out.stoppedAt, 0u);
  EXPECT_EQ(out.stopReason, "the new name exists already");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A.txt", "a.txt"}));
  EXPECT_EQ(dir.Read("a.txt"), "data");
}

// What the commit could not do is found before the first rename: a name too long for
// the file system, a folder that is not there or that the user cannot write, a move to
// another file system.
TEST(RunPlan, TheCheckFindsWhatTheCommitCouldNotDo) {
  ScratchDir dir;
  const std::string a = dir.File("a", "1");
  const std::string b = dir.File("b", "2");
  std::filesystem::create_directory(dir.Path("locked"));
  const std::string c = dir.File("locked/c", "3");
  FailingFs fs;
  fs.FailWhen(
      FsOp::kAccessAt, [](const FailingFs::Call& call) { return call.path.find("/locked/") != std::string::npos; },
      EACCES);
  RunPlan plan = PlanOfMoves(std::vector<Move>{{a, dir.Path(std::string(256, 'x'))},
                                               {b, dir.Path("none/b")},
                                               {c, dir.Path("locked/d")},
                                               {dir.Path("b"), dir.Path(std::string(255, 'y'))}});
  CheckPlan(plan, fs, 0);
  EXPECT_EQ(plan.steps[0].kind, StepKind::kNameTooLong);
  EXPECT_EQ(plan.steps[2].kind, StepKind::kNoWriteAccess);
  EXPECT_EQ(plan.steps[1].kind, StepKind::kListedTwice);
  EXPECT_EQ(plan.conflicts, 4u);

  RunPlan moved = PlanOfMoves(std::vector<Move>{{b, dir.Path("none/b")}});
  CheckPlan(moved, fs, 0);
  EXPECT_EQ(moved.steps[0].kind, StepKind::kNoFolder);
  EXPECT_EQ(std::string(ConflictReason(StepKind::kNoFolder)), "the new folder does not exist");

  struct stat here {
  }, shm{};
  if (::stat(dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  ScratchDir other("/dev/shm");
  RunPlan away = PlanOfMoves(std::vector<Move>{{a, other.Path("a")}});
  CheckPlan(away, RealFileSystem(), 0);
  EXPECT_EQ(away.steps[0].kind, StepKind::kOtherDevice);
}

// The folders a run renames into, asked one after another down a tree and across it:
// each answer is that of its own folder, wherever the one asked before it lay. The
// same names stand at several depths, and exist at some only; "d//tmp/" is no /tmp.
TEST(RunPlan, FoldersDownAndAcrossATreeAreEachAskedAboutThemselves) {
  ScratchDir dir;
  for (const char* d : {"d/d/d/d", "d/d/d/q", "d/d/x", "d/y", "e", "locked/d", "src"}) {
    std::filesystem::create_directories(dir.Path(d));
  }
  dir.File("d/d/plain", "2");
  // Folder by folder, as a run lists them; the kind each step is to get.
  const std::pair<const char*, StepKind> targets[] = {
      {"d/", StepKind::kRename},
      {"d//tmp/", StepKind::kNoFolder},
      {"d/d/", StepKind::kRename},
      {"d/d/d/", StepKind::kRename},
      {"d/d/q/", StepKind::kNoFolder},
      {"d/d/d/x/", StepKind::kNoFolder},
      {"d/d/x/", StepKind::kRename},
      {"d/x/", StepKind::kNoFolder},
      {"d/y/", StepKind::kRename},
      {"d/d/y/", StepKind::kNoFolder},
      {"d/d/plain/", StepKind::kNoFolder},
      {"d/d/../y/", StepKind::kRename},
      {"locked/d/", StepKind::kNoWriteAccess},
      {"e/", StepKind::kRename},
      {"e/d/", StepKind::kNoFolder},
      {"d/d/d/d/", StepKind::kRename},
  };
  std::vector<Move> moves;
  for (std::size_t k = 0; k < std::size(targets); ++k) {
    const std::string name = "n" + std::to_string(k);
    moves.push_back({dir.File("src/" + name, "x"), dir.Path(targets[k].first) + name});
  }
  FailingFs failing;
  failing.FailWhen(
      FsOp::kAccessAt, [](const FailingFs::Call& call) { return call.path.find("/locked/") != std::string::npos; },
      EACCES);
  for (FileSystem* fs : {static_cast<FileSystem*>(&failing), &RealFileSystem()}) {
    RunPlan plan = PlanOfMoves(moves);
    CheckPlan(plan, *fs, 0);
    for (std::size_t k = 0; k < std::size(targets); ++k) {
      // The real system lets root write anywhere.
      if (targets[k].second == StepKind::kNoWriteAccess && fs != &failing) continue;
      EXPECT_EQ(plan.steps[k].kind, targets[k].second) << targets[k].first << (fs == &failing ? "" : " real");
    }
  }
}

TEST(RunPlan, ConflictGroupAndCycleTemporaryName) {
  MemoryFs fs;
  for (const char* f : {"/d/a", "/d/b", "/d/c"}) fs.Add(f);
  RunPlan plan = PlanOfMoves(std::vector<Move>{{"/d/c", "/d/x"}, {"/d/a", "/d/b"}, {"/d/b", "/d/a"}, {"/d/q", "/d/x"}});
  fs.Add("/d/q");
  CheckPlan(plan, fs, 0x10);
  EXPECT_EQ(plan.steps[0].group, 0u);
  EXPECT_EQ(plan.steps[3].group, 0u);
  // Only the first member of the cycle in list order passes through a temporary name,
  // hidden in the same folder and unlike any name of the run.
  EXPECT_EQ(plan.Temp(1), "/d/.JOV0000000000000010.JOVcycle");
  EXPECT_TRUE(plan.Temp(2).empty());
}

TEST(RunPlan, TemporaryNameAvoidsExistingFiles) {
  MemoryFs fs;
  fs.Add("/d/a");
  fs.Add("/d/b");
  fs.Add("/d/.JOV0000000000000000.JOVcycle");
  RunPlan plan = PlanOfMoves(std::vector<Move>{{"/d/a", "/d/b"}, {"/d/b", "/d/a"}});
  CheckPlan(plan, fs, 0);
  EXPECT_EQ(plan.Temp(0), "/d/.JOV0000000000000001.JOVcycle");
}

TEST(RunPlan, CommitStopsAtTheFirstConflictInListOrder) {
  MemoryFs fs;
  for (const char* f : {"/d/a", "/d/b", "/d/x", "/d/c"}) fs.Add(f, f);
  RunPlan plan = PlanOfMoves(std::vector<Move>{{"/d/a", "/d/a2"}, {"/d/b", "/d/x"}, {"/d/c", "/d/c2"}});
  CheckPlan(plan, fs, 0);
  std::vector<std::string> log;
  const CommitOutcome out = CommitPlan(
      plan, fs, [&](const std::string& l) { log.push_back(l); }, nullptr);
  EXPECT_EQ(out.stoppedAt, 1u);
  EXPECT_EQ(out.stopReason, "the new name exists already");
  EXPECT_EQ(log, (std::vector<std::string>{"[#] Cannot rename \"\r\nb\" to \"\r\nx\"."}));
  EXPECT_TRUE(fs.Has("/d/a2"));
  EXPECT_TRUE(fs.Has("/d/b"));
  EXPECT_TRUE(fs.Has("/d/c"));  // later files are untouched
  std::vector<std::string> where;
  for (std::uint32_t i = 0; i < 3; ++i) where.push_back(out.MovedTo(plan, i));
  EXPECT_EQ(where, (std::vector<std::string>{"/d/a2", "", ""}));
}

// A volume blind to letter case refuses the direct rename; the file goes through
// ".JOVtemp". When the second rename fails the file comes back under its old name
// before the numbered names are tried, or is numbered from where it is parked.
TEST(RunPlan, CaseOnlyChangeOnCaseBlindVolume) {
  struct Case {
    std::vector<int> failingCalls;  // renames that fail with EIO (1 = the direct one)
    std::string endsAs;
    std::int32_t errors;
  };
  for (const Case& c : std::vector<Case>{{{}, "/d/a.mp3", 0},
                                         {{3}, "/d/_00001.mp3", 0},
                                         {{3, 5, 6}, "/d/_00003.mp3", 0},
                                         {{3, 4}, "/d/_00001.mp3", 0}}) {  // parked: numbered from the temporary name
    MemoryFs fs(true);
    fs.Add("/d/A.mp3", "data");
    fs.failRename = [&](int call, const std::string&, const std::string&) {
      for (const int k : c.failingCalls) {
        if (k == call) return EIO;
      }
      return 0;
    };
    RunPlan plan = PlanOfMoves(std::vector<Move>{{"/d/A.mp3", "/d/a.mp3"}});
    CheckPlan(plan, fs, 0);
    ASSERT_EQ(plan.steps[0].kind, StepKind::kCaseOnly);
    EXPECT_EQ(plan.Temp(0), "/d/A.mp3.JOVtemp");
    std::vector<std::string> log;
    const CommitOutcome out = CommitPlan(
        plan, fs, [&](const std::string& l) { log.push_back(l); }, nullptr);
    EXPECT_EQ(out.errors, c.errors);
    EXPECT_EQ(fs.Spelled(c.endsAs), c.endsAs) << c.endsAs;
    EXPECT_EQ(fs.Content(c.endsAs), "data");
    EXPECT_EQ(fs.Tree().size(), 1u);
  }
}

TEST(RunPlan, CaseOnlyChangeThatFailsEveryWayStaysUnderItsOldName) {
  MemoryFs fs(true);
  fs.Add("/d/A.mp3", "data");
  // Everything after the step to the temporary name fails.
  fs.failRename = [](int call, const std::string&, const std::string& to) {
    return call == 2 || to == "/d/A.mp3" ? 0 : EIO;
  };
  RunPlan plan = PlanOfMoves(std::vector<Move>{{"/d/A.mp3", "/d/a.mp3"}});
  CheckPlan(plan, fs, 0);
  std::vector<std::string> log;
  const CommitOutcome out = CommitPlan(
      plan, fs, [&](const std::string& l) { log.push_back(l); }, nullptr);
  EXPECT_EQ(out.errors, 1);
  EXPECT_EQ(fs.Spelled("/d/A.mp3"), "/d/A.mp3");
  EXPECT_FALSE(fs.Has("/d/A.mp3.JOVtemp"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "[#] Cannot rename tmp \"\r\nA.mp3\" to \"\r\na.mp3\".");
}

// A cycle whose second step fails: the parked file goes back while its name is free.
TEST(RunPlan, FailedCycleBringsTheParkedFileBack) {
  MemoryFs fs;
  fs.Add("/d/a", "A");
  fs.Add("/d/b", "B");
  fs.failRename = [](int call, const std::string&, const std::string&) { return call == 2 ? EXDEV : 0; };
  RunPlan plan = PlanOfMoves(std::vector<Move>{{"/d/a", "/d/b"}, {"/d/b", "/d/a"}});
  CheckPlan(plan, fs, 0);
  const CommitOutcome out = CommitPlan(
      plan, fs, [](const std::string&) {}, nullptr);
  EXPECT_EQ(out.stoppedAt, 1u);
  EXPECT_EQ(fs.Tree(), (std::map<std::string, std::string>{{"/d/a", "A"}, {"/d/b", "B"}}));
}

// A stop asked for while renaming (a signal) ends the commit before the next step: a
// cycle under way is finished, a chain stops between two links, and every file is
// under its old or its new name.
// Where the file system has no rename that never replaces, each old name goes aside
// to a hidden name of the link fallback, written down first as a path in the file's
// own folder: the folder changes from one file to the next.
TEST(RunPlan, TheLinkFallbacksHiddenNamesAreWrittenDownInTheFilesFolders) {
  class WithoutNoReplace : public FileSystem {
   public:
    int RenameAt(int fromDir, const std::string& from, int toDir, const std::string& to, unsigned flags) override {
      if ((flags & RENAME_NOREPLACE) != 0) return -EINVAL;
      return FileSystem::RenameAt(fromDir, from, toDir, to, flags);
    }
  } fs;
  struct Notes : TempJournal {
    void Add(std::uint32_t step, const std::string& oldPath, const std::string& tempPath) override {
      // Before use: the file is still under its old name.
      EXPECT_TRUE(std::filesystem::exists(oldPath)) << oldPath;
      notes.push_back({step, tempPath});
    }
    std::vector<std::pair<std::uint32_t, std::string>> notes;
  } journal;
  ScratchDir dir;
  std::vector<Move> moves;
  for (const std::string folder : {"a", "b"}) {
    std::filesystem::create_directory(dir.Path(folder));
    for (const std::string name : {"1", "2"}) {
      std::ofstream(dir.Path(folder) + "/" + name) << name;
      moves.push_back({dir.Path(folder) + "/" + name, dir.Path(folder) + "/x" + name});
    }
  }
  RunPlan plan = PlanOfMoves(moves);
  CheckPlan(plan, fs, 7);
  const CommitOutcome out = CommitPlan(
      plan, fs, [](const std::string&) {}, &journal);
  EXPECT_EQ(out.renamed, moves.size());
  ASSERT_EQ(journal.notes.size(), moves.size());
  for (const auto& [step, aside] : journal.notes) {
    EXPECT_EQ(std::filesystem::path(aside).parent_path(), std::filesystem::path(moves[step].from).parent_path());
    EXPECT_TRUE(aside.ends_with(".JOVaside")) << aside;
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_TRUE(std::filesystem::exists(moves[step].to));
  }
}

TEST(RunPlan, StopEndsTheCommitBetweenSteps) {
  struct Case {
    const char* name;
    std::vector<Move> moves;
    int stopAtRename;               // the rename during which the stop is asked for
    std::uint32_t stoppedAt;        // kNoStep: the commit ended first
    std::vector<std::string> tree;  // every path afterwards
  };
  const std::vector<Case> cases{
      {"plain", {{"/d/a", "/d/a2"}, {"/d/b", "/d/b2"}, {"/d/c", "/d/c2"}}, 2, 2, {"/d/a2", "/d/b2", "/d/c"}},
      // The swap's three renames are done before the stop is looked at.
      {"cycle", {{"/d/a", "/d/b"}, {"/d/b", "/d/a"}, {"/d/c", "/d/c2"}}, 1, 2, {"/d/a", "/d/b", "/d/c"}},
      // c -> d is renamed first, then b -> c, then the stop comes before a -> b.
      {"chain", {{"/d/a", "/d/b"}, {"/d/b", "/d/c"}, {"/d/c", "/d/d"}}, 2, 0, {"/d/a", "/d/c", "/d/d"}},
      {"after the last", {{"/d/a", "/d/a2"}}, 1, kNoStep, {"/d/a2", "/d/b", "/d/c"}},
  };
  for (const Case& c : cases) {
    MemoryFs fs;
    for (const char* f : {"/d/a", "/d/b", "/d/c"}) fs.Add(f, f);
    std::atomic<bool> stop{false};
    fs.failRename = [&](int call, const std::string&, const std::string&) {
      if (call == c.stopAtRename) stop = true;
      return 0;
    };
    RunPlan plan = PlanOfMoves(c.moves);
    CheckPlan(plan, fs, 0);
    std::vector<std::string> log;
    const CommitOutcome out = CommitPlan(
        plan, fs, [&](const std::string& l) { log.push_back(l); }, nullptr, &stop);
    EXPECT_EQ(out.stoppedAt, c.stoppedAt) << c.name;
    EXPECT_EQ(out.stopReason, c.stoppedAt == kNoStep ? "" : "interrupted") << c.name;
    EXPECT_TRUE(log.empty()) << c.name;  // nothing failed
    std::vector<std::string> tree;
    for (const auto& [path, content] : fs.Tree()) tree.push_back(path);
    EXPECT_EQ(tree, c.tree) << c.name;
  }
}

TEST(RunPlan, BuildRunsTheChainOncePerFile) {
  FakeEnv env;
  TConvQueue q;
  q[q.count++] = {1, "x_", ""};
  env.Use(1, "x_");  // what the routine reads of its filter
  std::vector<std::string> paths{"/m/a.mp3", "/m/sub/b.mp3", "c.mp3"};
  const RunPlan plan = BuildPlan(env, q, paths);
  ASSERT_EQ(plan.steps.size(), 3u);
  EXPECT_EQ(plan.steps[1].Folder, "/m/sub/");
  EXPECT_EQ(plan.steps[1].OldName, "b.mp3");
  EXPECT_EQ(plan.steps[1].NewName, "x_b.mp3");
  EXPECT_EQ(plan.steps[1].NewFolder, "/m/sub/");
  EXPECT_EQ(plan.steps[2].Folder, "");
  EXPECT_EQ(plan.results[0], "x_a.mp3");
}

// The chain's result is a bare name, a full path in the file's folder (no routine
// wrote) or a path elsewhere; the step's views and the result's copy share one layout.
TEST(RunPlan, StepTextsOfEachKindOfResult) {
  struct Case {
    const char* path;
    const char* result;
    plan::ResultAt where;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"/m/a.mp3", "x_a.mp3", plan::ResultAt::kNewName, 8 + 3 + 7},
      {"/m/a.mp3", "/m/b.mp3", plan::ResultAt::kNewPath, 8 + 8},
      {"/m/a.mp3", "/n/b.mp3", plan::ResultAt::kApart, 8 + 8 + 3 + 5},
      {"/m/a.mp3", "", plan::ResultAt::kNewName, 8 + 3},
      {"a.mp3", "b.mp3", plan::ResultAt::kNewPath, 5 + 5},
      {"a.mp3", "/n/b.mp3", plan::ResultAt::kApart, 5 + 8 + 5},
      {"/m/sub/", "/m/sub/", plan::ResultAt::kNewPath, 7 + 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan::WhereResultLies(c.path, c.result), c.where) << c.path << " " << c.result;
    ASSERT_EQ(plan::StepTextBytes(c.path, c.result), c.bytes) << c.path << " " << c.result;
    // Guards on both sides: nothing is written outside the bytes asked for.
    std::string buf(c.bytes + 2, '#');
    char* at = buf.data() + 1;
    const std::string_view copy = plan::PutStepTexts(at, c.path, c.result);
    EXPECT_EQ(at, buf.data() + 1 + c.bytes) << c.path;
    EXPECT_EQ(buf.front(), '#');
    EXPECT_EQ(buf.back(), '#');
    EXPECT_EQ(copy, c.result);
    PlanStep s;
    plan::StepViewsOf(s, c.path, copy);
    const std::string path = c.path;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string result = c.result;
    EXPECT_EQ(s.OldPath(), path);
    EXPECT_EQ(s.Folder, folder);
    EXPECT_EQ(s.NewFolder, folder) << c.path << " " << c.result;
    EXPECT_EQ(s.NewName, result.substr(result.rfind('/') + 1)) << c.path << " " << c.result;
    // Every view lies in the bytes written, and each path is one piece, as the check
    // wants it.
    for (const std::string_view v : {s.Folder, s.OldName, s.NewFolder, s.NewName}) {
      EXPECT_GE(v.data(), buf.data() + 1);
      EXPECT_LE(v.data() + v.size(), buf.data() + 1 + c.bytes);
    }
    std::string_view joined;
    EXPECT_TRUE(plan::Joined(s.Folder, s.OldName, joined));
    EXPECT_TRUE(plan::Joined(s.NewFolder, s.NewName, joined));
  }
}

// A long plan is laid out by chunks on several threads: each step's names, and the
// chain's result for each file, as the chain gives them one by one.
TEST(RunPlan, BuildLaysOutEveryStepAsTheChainGivesIt) {
  FakeEnv env;
  TConvQueue q;
  q[q.count++] = {12, "drop", ""};  // a path without "drop" is left alone: the whole path stays
  q[q.count++] = {3, "7", "seven"};
  env.Use(12, "drop");
  env.Use(3, "7", "seven");
  std::vector<std::string> paths;
  for (int i = 0; i < 20000; ++i) {
    // Names of many lengths, so that chunks outgrow their first block.
    paths.push_back("/m/folder " + std::to_string(i % 13) + "/" + std::string(static_cast<std::size_t>(i % 97), 'n') +
                    (i % 3 == 0 ? "drop" : "") + std::to_string(i));
  }
  const RunPlan plan = BuildPlan(env, q, paths);
  const std::vector<std::string> one = ApplyFiltersToAll(env, q, paths);
  ASSERT_EQ(plan.steps.size(), paths.size());
  ASSERT_EQ(plan.results.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const PlanStep& s = plan.steps[i];
    ASSERT_EQ(plan.results[i], one[i]) << i;
    ASSERT_EQ(s.OldPath(), paths[i]) << i;
    const std::string folder = paths[i].substr(0, paths[i].rfind('/') + 1);
    ASSERT_EQ(s.NewPath(), folder + one[i].substr(one[i].rfind('/') + 1)) << i;
  }
}

// A plan holds its own copy of every name: the list it was made of may change or go,
// and the plan may be moved, as the window does with the plan of the last run.
TEST(RunPlan, KeepsItsNamesWhenItsListGoesAndWhenMoved) {
  FakeEnv env;
  TConvQueue q;
  q[q.count++] = {1, "x_", ""};
  env.Use(1, "x_");
  auto paths = std::make_unique<std::vector<std::string>>();
  for (int i = 0; i < 5000; ++i)
    paths->push_back("/m/folder " + std::to_string(i % 7) + "/file number " + std::to_string(i));
  RunPlan built = BuildPlan(env, q, *paths);
  std::vector<Move> moves;
  for (const std::string& p : *paths) moves.push_back({p, p + ".moved"});
  RunPlan moved = PlanOfMoves(moves);
  for (std::string& p : *paths) p.assign(p.size(), '#');
  paths.reset();
  moves.clear();
  const RunPlan plan = std::move(built);
  ASSERT_EQ(plan.steps.size(), 5000u);
  for (int i = 0; i < 5000; i += 999) {
    const std::string folder = "/m/folder " + std::to_string(i % 7) + "/";
    const std::string name = "file number " + std::to_string(i);
    const PlanStep& s = plan.steps[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.OldPath(), folder + name);
    EXPECT_EQ(s.NewPath(), folder + "x_" + name);
    EXPECT_EQ(moved.steps[static_cast<std::size_t>(i)].NewPath(), folder + name + ".moved");
  }
}

// Two plans of one list classify alike, also for a path of the list that is not normal,
// which meets its other spelling.
TEST(RunPlan, CheckOfTheListItWasBuiltFromClassifiesTheSame) {
  MemoryFs fs;
  for (const char* f : {"/d/a", "/d/b", "/d/x_c", "/d/x_b"}) fs.Add(f);
  FakeEnv env;
  TConvQueue q;
  q[q.count++] = {1, "x_", ""};
  env.Use(1, "x_");
  // The same file under two spellings, a target on disk, a target freed by the run,
  // a missing file and a plain one.
  const std::vector<std::string> paths{"/d/a", "/d/s/../a", "/d/c", "/d/s/../x_b", "/d/b", "/d/q", "/d//e"};
  fs.Add("/d/e");
  fs.Add("/d/s/../x_b");  // this file system takes the path as it stands
  RunPlan made = BuildPlan(env, q, paths);
  RunPlan read = BuildPlan(env, q, paths);
  CheckPlan(made, fs, 0);
  CheckPlan(read, fs, 0, nullptr);
  ASSERT_EQ(made.steps.size(), read.steps.size());
  for (std::size_t i = 0; i < made.steps.size(); ++i) {
    EXPECT_EQ(read.steps[i].kind, made.steps[i].kind) << paths[i];
    EXPECT_EQ(read.steps[i].next, made.steps[i].next) << paths[i];
  }
  // One file twice (and so one target twice): named as listed twice.
  EXPECT_EQ(read.steps[0].kind, StepKind::kListedTwice);
  EXPECT_EQ(read.steps[1].kind, StepKind::kListedTwice);
  EXPECT_EQ(read.steps[4].kind, StepKind::kChain);  // x_b, listed under another spelling, moves on
  EXPECT_EQ(read.steps[5].kind, StepKind::kMissing);
  EXPECT_EQ(read.conflicts, made.conflicts);
}

}  // namespace
}  // namespace jov::test
