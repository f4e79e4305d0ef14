// A long run keeps the window alive: the event loop runs many times a second while
// the files are renamed, and Escape stops the run at a file.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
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
};

// Runs step with a timer of 5 ms going, pressing Escape in the window once escapeAtMs
// have passed (never when negative).
template <typename Step>
Watched Watch(QWidget& view, qint64 escapeAtMs, Step step) {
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
    if (escapeAtMs >= 0 && !w.escaped && now >= escapeAtMs) {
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
  const Watched undo = Watch(view, -1, [&] { f.UndoRunButton.Click(); });
  ExpectAlive(undo);
  for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(t.dir.Exists("f" + std::to_string(i) + ".txt")) << i;
  EXPECT_EQ(f.status.Panel(2).rfind("[!] Undo: " + std::to_string(renamed) + " renamed back", 0), 0u)
      << f.status.Panel(2);
}

}  // namespace
}  // namespace jov::qt
