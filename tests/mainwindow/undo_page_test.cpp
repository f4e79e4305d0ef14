// The undo record of a run as the window writes it, and the Undo page that lists the
// records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "base/errors.h"
#include "platform/ioerror.h"
#include "support/failing_fs.h"
#include "support/test_window.h"
#include "undodb/undo_record.h"

namespace jov::test {
namespace {

namespace stdfs = std::filesystem;

// The syncs and renames among the calls, as "fsync" and "rename .EXT -> .EXT".
std::vector<std::string> SyncsAndRenames(const FailingFs& fs) {
  std::vector<std::string> events;
  for (const FailingFs::Call& c : fs.calls) {
    if (c.op == FsOp::kFsync) events.push_back("fsync");
    if (c.op == FsOp::kRenameAt) {
      events.push_back("rename " + stdfs::path(c.path).extension().string() + " -> " +
                       stdfs::path(c.other).extension().string());
    }
  }
  return events;
}

std::string Header(double stamp, std::uint16_t count) {
  std::string h("JVU1", 4);
  h.append(4, '\0');
  char bytes[8];
  std::memcpy(bytes, &stamp, 8);
  h.append(bytes, 8);
  h.push_back(static_cast<char>(count & 0xFF));
  h.push_back(static_cast<char>(count >> 8));
  h.append(6, '\0');
  return h;
}

std::vector<std::string> Column(const TStringGrid& g, int col) {
  std::vector<std::string> cells;
  for (int r = 0; r < g.RowCount(); ++r) cells.push_back(g.Cell(col, r));
  return cells;
}

TEST(UndoRecordOfRun, IsWholeAndSyncedBeforeTheFirstRename) {
  FailingFs fs;
  TestWindow w(fs);
  stdfs::create_directories(w.dir.Path() + "/sd/JOV-Undo");
  const std::string a = w.dir.File("m/a.mp3"), b = w.dir.File("m/b.mp3");
  w.Add({a, b});
  w.AddFilter(0, "x_");
  std::uintmax_t sizeAtFirstRename = 0;
  fs.before = [&](const FailingFs::Call& c) {
    if (c.op != FsOp::kRenameAt || c.path != a || sizeAtFirstRename != 0) return;
    for (const auto& e : stdfs::directory_iterator(w.dir.Path() + "/sd/JOV-Undo")) {
      sizeAtFirstRename += e.file_size();
    }
  };
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  // The record and its journal: a 5-byte header and the identity of each file (21 bytes).
  EXPECT_EQ(sizeAtFirstRename, 24u + 2 * 641 + 5 + 2 * 21);
  // The record is synced, its journal synced in place before the record is put in
  // place, and the folder synced, before a file moves.
  EXPECT_EQ(SyncsAndRenames(fs), (std::vector<std::string>{"fsync", "fsync", "rename .tmp -> .JVU", "fsync",
                                                           "rename .mp3 -> .mp3", "rename .mp3 -> .mp3"}));
  EXPECT_TRUE(w.dir.Exists("m/x_a.mp3"));
}

TEST(UndoRecordOfRun, FailedSyncStopsTheRunBeforeAnyRename) {
  FailingFs fs;
  fs.FailFrom(FsOp::kFsync, 1, EIO);
  TestWindow w(fs);
  stdfs::create_directories(w.dir.Path() + "/sd/JOV-Undo");
  w.Add({w.dir.File("m/a.mp3")});
  w.AddFilter(0, "x_");
  w.form->renchk.SetChecked(true);
  try {
    w.form->gobutton.Click();
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 5");
  }
  EXPECT_TRUE(w.dir.Exists("m/a.mp3"));
  EXPECT_FALSE(w.dir.Exists("m/x_a.mp3"));
  EXPECT_TRUE(stdfs::is_empty(w.dir.Path() + "/sd/JOV-Undo"));
}

// Files may grow to limit bytes only while it lives; a write beyond fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lower{limit, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

std::vector<std::string> UndoFolderNames(const TestWindow& w) {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(w.dir.Path() + "/sd/JOV-Undo")) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The file system of the program, whose record is written on a thread of its own while
// the plan is checked, and a one-thread one, whose record is written after the check.
TEST(UndoRecordOfRun, AFailedRecordWriteStopsTheRunTheSameWayOnEitherPath) {
  std::string expected;
  try {
    RaiseIoError(EFBIG);
  } catch (const EInOutError& e) {
    expected = e.what();
  }
  for (const bool threaded : {true, false}) {
    SCOPED_TRACE(threaded ? "record written while the plan is checked" : "record written after the check");
    FailingFs scripted;
    scripted.anyThread = false;
    scripted.FailCall(FsOp::kPWrite, 2, EFBIG, [](const FailingFs::Call& c) { return c.path.ends_with(".tmp"); });
    TestWindow w(threaded ? RealFileSystem() : scripted);
    stdfs::create_directories(w.dir.Path() + "/sd/JOV-Undo");
    std::vector<std::string> files;
    for (int i = 0; i < 1000; ++i) files.push_back(w.dir.File("m/f" + std::to_string(i) + ".mp3"));
    w.Add(files);
    w.AddFilter(0, "x_");
    w.form->renchk.SetChecked(true);
    w.form->dbug.Clear();
    std::string message = "no error";
    {
      // 1000 entries make a record of 641,024 bytes, written in pieces.
      std::optional<FileSizeLimit> limit;
      if (threaded) limit.emplace(300000);
      try {
        w.form->gobutton.Click();
      } catch (const EInOutError& e) {
        message = e.what();
      }
    }
    EXPECT_EQ(message, expected);
    const auto log = w.form->dbug.Lines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Creating UNDO record: ");
    // No session line for a record that is not there.
    EXPECT_EQ(log.back(),
              "[#] No UNDO record: it cannot be written in " + w.dir.Path() + "/sd/JOV-Undo; the run renames nothing.");
    EXPECT_EQ(UndoFolderNames(w), std::vector<std::string>{});
    EXPECT_TRUE(w.dir.Exists("m/f0.mp3"));
    EXPECT_FALSE(w.dir.Exists("m/x_f0.mp3"));
  }
}

// A run that the check finds conflicts in, renaming or testing: the record of what was
// asked is in place with its journal, and nothing else is left in the folder.
TEST(UndoRecordOfRun, ARunWithAConflictLeavesTheRecordAndNoTemporaryFile) {
  for (const bool renaming : {true, false}) {
    SCOPED_TRACE(renaming ? "renaming" : "testing");
    TestWindow w;
    stdfs::create_directories(w.dir.Path() + "/sd/JOV-Undo");
    w.Add({w.dir.File("m/a1.mp3"), w.dir.File("m/a2.mp3"), w.dir.File("m/b.mp3")});
    w.AddFilter(3, "12", "xx");  // a1 and a2 both become ax
    w.form->renchk.SetChecked(renaming);
    w.form->gobutton.Click();
    const std::vector<std::string> names = UndoFolderNames(w);
    ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
    EXPECT_TRUE(names[0].ends_with(".JVJ") && names[1].ends_with(".JVU")) << testing::PrintToString(names);
    EXPECT_EQ(names[0].substr(0, names[0].size() - 4), names[1].substr(0, names[1].size() - 4));
    EXPECT_EQ(ReadUndoHeader(RealFileSystem(), w.dir.Path() + "/sd/JOV-Undo/" + names[1]).Count, 3);
    EXPECT_TRUE(w.dir.Exists("m/a1.mp3") && w.dir.Exists("m/a2.mp3"));
  }
}

TEST(UndoPage, GridGrowsForEveryRecordAndKeepsRowsOfDeletedOnes) {
  TestWindow w;
  const std::string folder = "sd/JOV-Undo/";
  for (std::uint16_t i = 1; i <= 6; ++i)
    w.dir.File(folder + "2024031" + std::to_string(i) + "-120000.JVU", Header(45366.5, i));
  w.form->PageControl1.Open(&w.form->TabSheet4);
  EXPECT_EQ(Column(w.form->undo, 0), (std::vector<std::string>{"No", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Column(w.form->undo, 2), (std::vector<std::string>{"Files", "1", "2", "3", "4", "5", "6"}));
  EXPECT_TRUE(w.form->undo.Visible());

  for (int i = 1; i <= 4; ++i)
    stdfs::remove(w.dir.Path() + "/" + folder + "2024031" + std::to_string(i) + "-120000.JVU");
  w.form->PageControl1.Open(&w.form->TabSheet1);
  w.form->PageControl1.Open(&w.form->TabSheet4);
  EXPECT_EQ(Column(w.form->undo, 2), (std::vector<std::string>{"Files", "5", "6", "3", "4", "5", "6"}));
  EXPECT_EQ(w.form->status.Panel(2), "Done!");
}

TEST(UndoPage, DateTextsOfStamps) {
  ::setenv("LC_ALL", "C", 1);
  struct Case {
    double stamp;
    const char* text;
  };
  const Case cases[] = {
      {45366.75, "2024-03-15 18:00:00"},
      {0.0, "1899-12-30 00:00:00"},
      {-1.25, "1899-12-29 06:00:00"},             // before day 0 the fraction still counts forward
      {45366.9999999999, "2024-03-16 00:00:00"},  // rounds to the next midnight
      {2958465.5, "9999-12-31 12:00:00"},
      {2958466.0, ""},  // beyond the year 9999
      {-1e300, ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
  };
  TestWindow w;
  for (const Case& c : cases) {
    w.dir.File("sd/JOV-Undo/r.JVU", Header(c.stamp, 65535));
    w.form->ShowUndoRecord("r.JVU", 1);
    EXPECT_EQ(w.form->undo.Cell(1, 1), c.text) << c.stamp;
    EXPECT_EQ(w.form->undo.Cell(2, 1), "65535");
  }
}

TEST(UndoPage, ReadOnlyRecordIsListed) {
  // A read-only record file: opens for writing are refused.
  FailingFs fs;
  fs.FailWrites(".JVU", EACCES);
  TestWindow w(fs);
  w.dir.File("sd/JOV-Undo/20240315-180000.JVU", Header(45366.75, 2));
  w.form->PageControl1.Open(&w.form->TabSheet4);
  EXPECT_TRUE(w.dialogs.boxes.empty());
  EXPECT_EQ(w.form->undo.Cell(2, 1), "2");
}

}  // namespace
}  // namespace jov::test
