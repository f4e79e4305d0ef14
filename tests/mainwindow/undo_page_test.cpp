// The undo record of a run as the window writes it, and the Undo page that lists the
// records.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "base/errors.h"
#include "support/failing_fs.h"
#include "support/test_window.h"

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
