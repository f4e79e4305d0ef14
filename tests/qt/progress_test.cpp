// A long run keeps the window alive: the event loop runs many times a second while
// the files are renamed, and Escape stops the run at a file.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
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

TEST(LongRun, PaintsTenTimesASecondAndStopsAtEscape) {
  constexpr int kFiles = 4000;
  test::FailingFs fs;
  QtDialogs pump;
  test::TestWindow t(fs, &pump);
  Tfrm_Main& f = *t.form;
  std::vector<std::string> files;
  files.reserve(kFiles);
  for (int i = 0; i < kFiles; ++i) files.push_back(t.dir.File("f" + std::to_string(i) + ".txt", "x"));
  // Each rename of a listed file takes a quarter of a millisecond: the run takes a second.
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

  QElapsedTimer clock;
  std::vector<qint64> ticks;
  bool escaped = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ticks.push_back(clock.elapsed());
    if (!escaped && clock.elapsed() >= 600) {
      escaped = true;
      QWidget* target = view.focusWidget() != nullptr ? view.focusWidget() : &view;
      QTest::keyClick(target, Qt::Key_Escape);
    }
  });
  timer.start();
  clock.start();
  f.gobutton.Click();
  const qint64 end = clock.elapsed();
  timer.stop();

  ASSERT_TRUE(escaped) << "the run ended after " << end << " ms";
  qint64 longest = ticks.empty() ? end : ticks.front();
  for (std::size_t i = 1; i < ticks.size(); ++i) longest = std::max(longest, ticks[i] - ticks[i - 1]);
  if (!ticks.empty()) longest = std::max(longest, end - ticks.back());
  EXPECT_LE(longest, 100) << ticks.size() << " ticks in " << end << " ms";

  int renamed = 0;
  for (int i = 0; i < kFiles; ++i) renamed += t.dir.Exists("x_f" + std::to_string(i) + ".txt") ? 1 : 0;
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, kFiles);
  const std::string stopped = "[#] Stopped at \"f" + std::to_string(renamed) + ".txt\" (file " +
                              std::to_string(renamed + 1) + " of " + std::to_string(kFiles) + "): interrupted";
  EXPECT_EQ(f.status.Panel(2), stopped);
  EXPECT_TRUE(t.dir.Exists("f" + std::to_string(renamed) + ".txt"));

  // The record holds what was done: its undo renames back exactly the files renamed.
  fs.before = nullptr;
  f.PageControl1.Open(&f.TabSheet4);
  f.undo.Select(1, 1);
  f.UndoRunButton.Click();
  for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(t.dir.Exists("f" + std::to_string(i) + ".txt")) << i;
  EXPECT_EQ(f.status.Panel(2).rfind("[!] Undo: " + std::to_string(renamed) + " renamed back", 0), 0u)
      << f.status.Panel(2);
}

}  // namespace
}  // namespace jov::qt
