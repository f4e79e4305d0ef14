// The undo of runs the record alone cannot hold: paths longer than its 255-byte fields,
// and runs split over several records.
#include "core/undo_plan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "core/run_record.h"
#include "platform/filesystem.h"
#include "support/scratch_dir.h"
#include "undodb/undo_journal.h"

namespace jov {
namespace {

namespace stdfs = std::filesystem;

const LocalTime kNoon{2024, 3, 15, 12, 0, 0, 0};

// Checks and commits the moves with their record, as a run does; returns the records.
std::vector<std::string> RunWithRecord(const std::vector<Move>& moves, const std::string& undo) {
  RunPlan plan = PlanOfMoves(moves);
  CheckPlan(plan, RealFileSystem(), 3);
  EXPECT_EQ(plan.conflicts, 0u);
  std::vector<std::string> records = WriteRunRecord(RealFileSystem(), undo, kNoon, plan, false);
  RecordJournal journal(RealFileSystem(), records);
  const CommitOutcome out = CommitPlan(
      plan, RealFileSystem(), [](const std::string&) {}, &journal);
  EXPECT_EQ(out.stoppedAt, kNoStep);
  return records;
}

UndoResult Undo(const std::string& record, const std::string& undo) {
  UndoPlan plan = PlanUndo(RealFileSystem(), record, 9);
  return CommitUndo(plan, RealFileSystem(), undo, LocalTime{2024, 3, 15, 13, 0, 0, 0}, [](const std::string&) {});
}

// A memory file system where there is one: the long run makes hundreds of thousands
// of names.
stdfs::path FastBase() {
  return stdfs::is_directory("/dev/shm") ? stdfs::path("/dev/shm") : stdfs::temp_directory_path();
}

class UndoPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    undo = dir.Path("undo");
    stdfs::create_directory(undo);
  }
  test::ScratchDir dir{FastBase()};
  std::string undo;
};

TEST_F(UndoPlanTest, PathsLongerThanTheRecordsFieldsAreUndone) {
  std::string deep = dir.Path();
  while (deep.size() < 300) deep += "/" + std::string(60, 'd');
  stdfs::create_directories(deep);
  std::ofstream(deep + "/a") << "a";
  std::ofstream(deep + "/b") << "b";
  RunWithRecord({{deep + "/a", deep + "/b2"}, {deep + "/b", deep + "/a"}}, undo);
  ASSERT_TRUE(stdfs::exists(deep + "/b2"));
  const UndoResult result = Undo(undo + "/" + MakeUndoFileName(kNoon), undo);
  EXPECT_EQ(result.back, 2u);
  std::ifstream a(deep + "/a"), b(deep + "/b");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "a");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "b");
}

// The longest name a folder allows does not fit the record's field either.
TEST_F(UndoPlanTest, ANewNameOfTheLongestLengthIsUndone) {
  const std::string folder = dir.Path("s");
  stdfs::create_directory(folder);
  std::ofstream(folder + "/a") << "a";
  const std::string longest = folder + "/" + std::string(255, 'n');
  RunWithRecord({{folder + "/a", longest}}, undo);
  ASSERT_TRUE(stdfs::exists(longest));
  const UndoResult result = Undo(undo + "/" + MakeUndoFileName(kNoon), undo);
  EXPECT_EQ(result.back, 1u);
  EXPECT_TRUE(stdfs::exists(folder + "/a"));
  EXPECT_FALSE(stdfs::exists(longest));
}

// 65,537 files: two records. A swap has one file in each; either record undoes the run.
TEST_F(UndoPlanTest, ARunSplitOverTwoRecordsIsUndoneAsOne) {
  constexpr int kFiles = 65537;
  const std::string m = dir.Path("m") + "/";
  stdfs::create_directory(m);
  std::vector<Move> moves;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    std::ofstream(m + name) << name;
    moves.push_back({m + name, m + "g" + name});
  }
  // Steps 65534 and 65535 lie in different records: swapped.
  moves[65534].to = m + "f65535";
  moves[65535].to = m + "f65534";
  for (const int pick : {1, 0}) {
    SCOPED_TRACE("undo of record " + std::to_string(pick));
    const std::vector<std::string> records = RunWithRecord(moves, undo);
    ASSERT_EQ(records.size(), 2u);
    const RunParts parts = PartsOfRun(RealFileSystem(), records[static_cast<std::size_t>(pick)]);
    EXPECT_EQ(parts.records, records);
    EXPECT_EQ(parts.parts, 2u);
    const UndoResult result = Undo(records[static_cast<std::size_t>(pick)], undo);
    EXPECT_EQ(result.back, static_cast<std::size_t>(kFiles));
    for (const int i : {0, 65534, 65535, 65536}) {
      std::ifstream in(m + "f" + std::to_string(i));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "f" + std::to_string(i));
    }
    for (const auto& e : stdfs::directory_iterator(undo)) stdfs::remove(e.path());
  }
}

// The parts of a split run are told from their journals' group entries; a listing of
// every record reads each journal once, and a group entry no run can write (a part
// past the parts, more parts than one moment has names) makes a record of its own.
TEST_F(UndoPlanTest, ThePartsOfARunAreToldFromEachJournalReadOnce) {
  class CountingOpens : public FileSystem {
   public:
    int OpenAt(int dirFd, const std::string& path, int flags, mode_t mode) override {
      journals += path.ends_with(".JVJ");
      return FileSystem::OpenAt(dirFd, path, flags, mode);
    }
    int journals = 0;
  } fs;
  const std::string moment = "20240315-120000";
  std::vector<std::string> records;
  const auto record = [&](const std::string& serial, std::uint32_t part, std::uint32_t parts) {
    records.push_back(undo + "/" + moment + serial + ".JVU");
    // Only the header is read: the first part holds as many entries as a record can.
    std::string header(kUndoHeaderSize, '\0');
    header.replace(0, 4, "JVU1");
    header[16] = header[17] = '\xFF';
    std::ofstream(records.back()) << header;
    std::ofstream(undo + "/" + moment + serial + ".JVJ")
        << EncodeJournal({false, {{JournalKind::kGroup, {}, {}, part, 77, parts}}});
  };
  record("", 0, 3);
  record("_001", 1, 3);
  record("_002", 2, 3);
  record("_003", 7, 3);
  record("_004", 1, 4000000000U);
  const std::vector<RunParts> runs = PartsOfRuns(fs, records);
  EXPECT_EQ(fs.journals, 5);
  ASSERT_EQ(runs.size(), 5u);
  for (std::uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(runs[k].records, std::vector<std::string>(records.begin(), records.begin() + 3));
    EXPECT_EQ(runs[k].part, k);
    EXPECT_EQ(runs[k].parts, 3u);
  }
  for (const std::size_t k : {3u, 4u}) {
    EXPECT_EQ(runs[k].records, std::vector<std::string>{records[k]});
    EXPECT_EQ(runs[k].parts, 1u);
    EXPECT_EQ(PartsOfRun(fs, records[k]).parts, 1u);
  }
  EXPECT_EQ(PartsOfRun(fs, records[1]).records, runs[1].records);
}

// The records of a split run are read side by side; a refusal is the first record's,
// as when they are read one after another.
TEST_F(UndoPlanTest, ARefusedPartIsTheFirstInTheOrderOfTheRun) {
  std::vector<std::string> records;
  for (std::uint32_t k = 0; k < 3; ++k) {
    const std::string stem = undo + "/20240315-120000" + (k == 0 ? "" : "_00" + std::to_string(k));
    records.push_back(stem + ".JVU");
    // A header of the most entries a record holds, and k bytes more: a size that fits none.
    std::string bytes(kUndoHeaderSize + k, '\0');
    bytes.replace(0, 4, "JVU1");
    bytes[16] = bytes[17] = '\xFF';
    std::ofstream(records.back()) << bytes;
    std::ofstream(stem + ".JVJ") << EncodeJournal({false, {{JournalKind::kGroup, {}, {}, k, 77, 3}}});
  }
  for (int round = 0; round < 20; ++round) {
    try {
      PlanUndo(RealFileSystem(), records[2], 9);
      ADD_FAILURE() << "accepted";
    } catch (const UndoRecordError& e) {
      ASSERT_STREQ(e.what(), "its size of 24 bytes does not fit its 65535 entries");
    }
  }
}

// The real file system, counting the looks at single names, with listings that may
// show every file under another inode than its own (as some mounts do).
class ListingFs : public FileSystem {
 public:
  int StatAt(int dirFd, const std::string& path, struct stat& st, int flags) override {
    if (path.find("/g") != std::string::npos || path.starts_with("g")) ++namesAsked;
    return FileSystem::StatAt(dirFd, path, st, flags);
  }
  int ReadDir(int fd, const std::function<void(const DirEntry&)>& each) override {
    return FileSystem::ReadDir(fd, [&](const DirEntry& e) {
      DirEntry shown = e;
      shown.ino += shift;
      each(shown);
    });
  }
  std::atomic<int> namesAsked = 0;
  ino_t shift = 0;
};

// The undo finds each file by its identity through one listing of its folder, not a
// look at each name; a listing that shows the files under other inodes than the
// journal knows does not hide them.
TEST_F(UndoPlanTest, FilesAreFoundByIdentityThroughTheListingsOfTheirFolders) {
  for (const ino_t shift : {ino_t{0}, ino_t{1}}) {
    SCOPED_TRACE("listings shifted by " + std::to_string(shift));
    std::vector<Move> moves;
    for (const std::string folder : {"p", "q", "r"}) {
      const std::string m = dir.Path(folder) + "/";
      stdfs::create_directory(m);
      for (int i = 0; i < 6; ++i) {
        const std::string name = "f" + std::to_string(i);
        std::ofstream(m + name) << folder << name;
        moves.push_back({m + name, m + "g" + name});
      }
    }
    // A swap, through a temporary name.
    moves[0].to = dir.Path("p") + "/f1";
    moves[1].to = dir.Path("p") + "/f0";
    const std::vector<std::string> records = RunWithRecord(moves, undo);
    ListingFs fs;
    fs.shift = shift;
    UndoPlan plan = PlanUndo(fs, records.front(), 9);
    EXPECT_EQ(plan.plan.conflicts, 0u);
    if (shift == 0) {
      EXPECT_EQ(fs.namesAsked, 0);
    }
    const UndoResult result =
        CommitUndo(plan, fs, undo, LocalTime{2024, 3, 15, 13, 0, 0, 0}, [](const std::string&) {});
    EXPECT_EQ(result.back, moves.size());
    for (const Move& m : moves) {
      std::ifstream in(m.from);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                stdfs::path(m.from).parent_path().filename().string() + stdfs::path(m.from).filename().string());
    }
    for (const auto& e : stdfs::directory_iterator(undo)) stdfs::remove(e.path());
  }
}

}  // namespace
}  // namespace jov
