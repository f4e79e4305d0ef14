// A long run keeps the window alive: the event loop runs many times a second while
// the files are renamed, and Escape stops the run at a file.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "qt/main_window.h"
#include "qt/qt_dialogs.h"
#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

struct Watched {
  bool escaped = false;
  qint64 ms = 0;
  qint64 longestGap = 0;  // the longest time the event loop did not run
  std::size_t ticks = 0;
  bool counted = false;  // the status bar showed how far the step was (WatchCount)
};

// Runs step with a timer of 5 ms going, pressing Escape in the window at the first
// tick when escapeNow(milliseconds passed) says so.
template <typename Step>
Watched WatchUntil(QWidget& view, const std::function<bool(qint64)>& escapeNow, Step step) {
  Watched w;
  QElapsedTimer clock;
  qint64 last = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    w.longestGap = std::max(w.longestGap, now - last);
    last = now;
    ++w.ticks;
    if (!w.escaped && escapeNow && escapeNow(now)) {
      w.escaped = true;
      QWidget* target = view.focusWidget() != nullptr ? view.focusWidget() : &view;
      QTest::keyClick(target, Qt::Key_Escape);
    }
  });
  timer.start();
  clock.start();
  step();
  w.ms = clock.elapsed();
  w.longestGap = std::max(w.longestGap, w.ms - last);
  return w;
}

// Escape once escapeAtMs have passed (never when negative).
template <typename Step>
Watched Watch(QWidget& view, qint64 escapeAtMs, Step step) {
  return WatchUntil(
      view, [escapeAtMs](qint64 now) { return escapeAtMs >= 0 && now >= escapeAtMs; }, step);
}

// Watch, noting whether the status bar's message ever began with prefix: the step
// showed how far it was.
template <typename Step>
Watched WatchCount(QWidget& view, const TStatusBar& status, const std::string& prefix, qint64 escapeAtMs, Step step) {
  bool counted = false;
  Watched w = WatchUntil(
      view,
      [&](qint64 now) {
        counted = counted || status.Panel(2).rfind(prefix, 0) == 0;
        return escapeAtMs >= 0 && now >= escapeAtMs;
      },
      step);
  w.counted = counted;
  return w;
}

// At least ten runs of the event loop a second, and no pause of a quarter second
// (a loaded machine may delay a few).
void ExpectAlive(const Watched& w) {
  EXPECT_GE(static_cast<double>(w.ticks) * 1000.0 / static_cast<double>(std::max<qint64>(w.ms, 1)), 10.0)
      << w.ticks << " ticks in " << w.ms << " ms";
  EXPECT_LT(w.longestGap, 250) << w.ticks << " ticks in " << w.ms << " ms";
}

TEST(LongRun, PaintsTenTimesASecondAndStopsAtEscape) {
  constexpr int kFiles = 4000;
  test::FailingFs fs;
  QtDialogs pump;
  test::TestWindow t(fs, &pump);
  Tfrm_Main& f = *t.form;
  std::vector<std::string> files;
  files.reserve(kFiles);
  for (int i = 0; i < kFiles; ++i) files.push_back(t.dir.File("f" + std::to_string(i) + ".txt", "x"));
  // Each rename of a listed file (and back) takes a quarter of a millisecond: the run
  // takes a second.
  fs.before = [](const test::FailingFs::Call& c) {
    if (c.op == test::FsOp::kRenameAt && c.path.find("/JOV-Undo/") == std::string::npos) {
      std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
  };
  std::filesystem::create_directories(t.dir.Path("sd/JOV-Undo"));
  t.Add(files);
  t.AddFilter(0, "x_");
  f.renchk.SetChecked(true);
  MainWindowView view{f};
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  // Step 1: the run, stopped by Escape after 600 ms.
  const Watched run = Watch(view, 600, [&] { f.gobutton.Click(); });
  ASSERT_TRUE(run.escaped) << "the run ended after " << run.ms << " ms";
  ExpectAlive(run);

  int renamed = 0;
  for (int i = 0; i < kFiles; ++i) renamed += t.dir.Exists("x_f" + std::to_string(i) + ".txt") ? 1 : 0;
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, kFiles);
  const std::string stopped = "[#] Stopped at \"f" + std::to_string(renamed) + ".txt\" (file " +
                              std::to_string(renamed + 1) + " of " + std::to_string(kFiles) + "): interrupted";
  EXPECT_EQ(f.status.Panel(2), stopped);
  EXPECT_TRUE(t.dir.Exists("f" + std::to_string(renamed) + ".txt"));

  // Step 2: the record holds what was done: its undo renames back exactly the files
  // renamed, the window painting meanwhile.
  f.PageControl1.Open(&f.TabSheet4);
  f.undo.Select(1, 1);
  const Watched undo = WatchCount(view, f.status, "Renaming: ", -1, [&] { f.UndoRunButton.Click(); });
  ExpectAlive(undo);
  EXPECT_TRUE(undo.counted);
  for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(t.dir.Exists("f" + std::to_string(i) + ".txt")) << i;
  EXPECT_EQ(f.status.Panel(2).rfind("[!] Undo: " + std::to_string(renamed) + " renamed back", 0), 0u)
      << f.status.Panel(2);
}

// Files of the scratch folder under their old names ("fI.EXT") and under the run's
// ("x_fI.EXT").
struct Names {
  int old = 0, renamed = 0;
};
Names Count(test::TestWindow& t, int files, const std::string& ext) {
  Names n;
  for (int i = 0; i < files; ++i) {
    n.old += t.dir.Exists("f" + std::to_string(i) + ext) ? 1 : 0;
    n.renamed += t.dir.Exists("x_f" + std::to_string(i) + ext) ? 1 : 0;
  }
  return n;
}

// A file system whose calls must come from the window's thread: the undo renames there,
// counting its renames in the status bar, and Escape stops it at a file.
TEST(LongUndo, OnTheWindowsThreadPaintsCountsAndStopsAtEscape) {
  constexpr int kFiles = 4000;
  test::FailingFs fs;
  fs.anyThread = false;
  QtDialogs pump;
  test::TestWindow t(fs, &pump);
  Tfrm_Main& f = *t.form;
  std::vector<std::string> files;
  files.reserve(kFiles);
  for (int i = 0; i < kFiles; ++i) files.push_back(t.dir.File("f" + std::to_string(i) + ".txt", "x"));
  std::filesystem::create_directories(t.dir.Path("sd/JOV-Undo"));
  t.Add(files);
  t.AddFilter(0, "x_");
  f.renchk.SetChecked(true);
  f.gobutton.Click();
  ASSERT_EQ(f.status.Panel(2), "[!] Everything OK.");
  // Each rename back takes a quarter of a millisecond: the undo takes a second.
  fs.before = [](const test::FailingFs::Call& c) {
    if (c.op == test::FsOp::kRenameAt && c.path.find("/JOV-Undo/") == std::string::npos) {
      std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
  };
  MainWindowView view{f};
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  f.PageControl1.Open(&f.TabSheet4);
  f.undo.Select(1, 1);
  const Watched undo = WatchCount(view, f.status, "Renaming: ", 500, [&] { f.UndoRunButton.Click(); });
  ASSERT_TRUE(undo.escaped) << "the undo ended after " << undo.ms << " ms";
  ExpectAlive(undo);
  EXPECT_TRUE(undo.counted);
  const Names stopped = Count(t, kFiles, ".txt");
  EXPECT_GT(stopped.old, 0);
  EXPECT_LT(stopped.old, kFiles);
  EXPECT_EQ(stopped.old + stopped.renamed, kFiles);
  EXPECT_EQ(f.status.Panel(2), "[!] Undo: " + std::to_string(stopped.old) + " renamed back, 0 skipped, " +
                                   std::to_string(kFiles - stopped.old) + " left alone. Stopped: interrupted.");

  // The run's record and journal still hold what is left: a second undo of it brings
  // back the rest and skips the files back already.
  fs.before = nullptr;
  f.undo.Select(1, 1);
  f.UndoRunButton.Click();
  EXPECT_EQ(Count(t, kFiles, ".txt").old, kFiles);
  EXPECT_EQ(f.status.Panel(2), "[!] Undo: " + std::to_string(kFiles - stopped.old) + " renamed back, " +
                                   std::to_string(stopped.old) + " skipped, 0 left alone.");
}

// Tag filters run on the window's thread: it paints meanwhile, and an Escape while they
// work stops the run before its first rename, with a record that holds the run.
TEST(LongRun, TagFiltersPaintAndEscapeStopsBeforeTheFirstRename) {
  constexpr int kFiles = 4000;
  test::FailingFs fs;
  QtDialogs pump;
  test::TestWindow t(fs, &pump);
  Tfrm_Main& f = *t.form;
  std::vector<std::string> files;
  files.reserve(kFiles);
  // Long enough to hold a tag, and none there: Tag -> Filename keeps each name.
  for (int i = 0; i < kFiles; ++i) files.push_back(t.dir.File("f" + std::to_string(i) + ".mp3", std::string(200, 'x')));
  std::filesystem::create_directories(t.dir.Path("sd/JOV-Undo"));
  t.Add(files);
  t.AddFilter(7);
  t.AddFilter(0, "x_");
  f.renchk.SetChecked(true);
  // Each tag read opens its file, which takes a quarter of a millisecond.
  fs.before = [](const test::FailingFs::Call& c) {
    if (c.op == test::FsOp::kOpenAt && c.path.ends_with(".mp3")) {
      std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
  };
  MainWindowView view{f};
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const Watched run = WatchUntil(
      view, [&](qint64) { return f.status.Panel(2).rfind("Applying the filters: ", 0) == 0; },
      [&] { f.gobutton.Click(); });
  ASSERT_TRUE(run.escaped) << "the filters showed no progress in " << run.ms << " ms";
  ExpectAlive(run);
  EXPECT_EQ(Count(t, kFiles, ".mp3").old, kFiles);
  EXPECT_EQ(f.status.Panel(2), "[#] Stopped at \"f0.mp3\" (file 1 of " + std::to_string(kFiles) + "): interrupted");

  fs.before = nullptr;
  f.PageControl1.Open(&f.TabSheet4);
  f.undo.Select(1, 1);
  f.UndoRunButton.Click();
  EXPECT_EQ(f.status.Panel(2), "[!] Undo: 0 renamed back, " + std::to_string(kFiles) + " skipped, 0 left alone.");
}

// A long preview paints its count while it is made, and Escape ends it and leaves the
// former preview as it was.
TEST(LongPreview, PaintsTenTimesASecondAndEscapeKeepsTheFormerRows) {
  constexpr int kFiles = 4500;
  test::FailingFs fs;
  QtDialogs pump;
  test::TestWindow t(fs, &pump);
  Tfrm_Main& f = *t.form;
  std::vector<std::string> files;
  files.reserve(kFiles);
  // A folder of its own for each file: the check asks the disk about each name.
  for (int i = 0; i < kFiles; ++i) files.push_back(t.dir.File("d" + std::to_string(i) + "/f.txt", "x"));
  t.Add(files);
  t.AddFilter(0, "x_");
  MainWindowView view{f};
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  f.PageControl1.Open(&f.TabSheet3);
  ASSERT_EQ(f.FilesPreview.Cell(0, 0), "f.txt");

  // Each look at a name takes a tenth of a millisecond: the preview takes a second or two.
  std::atomic<bool> slow{true};
  fs.before = [&slow](const test::FailingFs::Call& c) {
    if (slow && c.op == test::FsOp::kStatAt) std::this_thread::sleep_for(std::chrono::microseconds(100));
  };
  const Watched stopped = WatchCount(view, f.status, "Making the preview: ", 300, [&] { f.showlocation.Click(); });
  ASSERT_TRUE(stopped.escaped) << "the preview ended after " << stopped.ms << " ms";
  ExpectAlive(stopped);
  EXPECT_TRUE(stopped.counted);
  EXPECT_EQ(f.status.Panel(2), "[#] The preview was stopped.");
  EXPECT_EQ(f.FilesPreview.Cell(0, 0), "f.txt");

  ASSERT_TRUE(f.showlocation.Checked());
  const Watched whole = Watch(view, -1, [&] { f.showchanged.Click(); });
  ExpectAlive(whole);
  std::printf("preview: stopped after %lld ms, whole %lld ms\n", static_cast<long long>(stopped.ms),
              static_cast<long long>(whole.ms));
  EXPECT_EQ(f.FilesPreview.RowCount(), kFiles);
  EXPECT_EQ(f.FilesPreview.Cell(0, 0), files[0]);
  slow = false;
}

}  // namespace
}  // namespace jov::qt
