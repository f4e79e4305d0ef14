// The long steps of the desktop program with the window shown (under Xvfb, or
// offscreen): Add folder, the Preview page of three filters (prefix "New ", "Track"
// replaced by "Song", suffix " x"), Process, the Undo of that run and a test run, each
// timed with a 5 ms timer going, to show how often the event loop ran meanwhile.
// Prints "STEP MILLISECONDS LOOP-RUNS-A-SECOND LONGEST-PAUSE-MS PEAK-MB" lines, the
// last the process's peak resident memory so far. The files of FOLDER are renamed and
// renamed back.
// Usage: qt_steps_bench FOLDER
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"
#include "platform/allocator.h"
#include "platform/mounts.h"
#include "proc_status.h"
#include "qt/main_window.h"
#include "qt/qt_dialogs.h"

namespace {

// Answers every question with yes, without a window.
class YesDialogs : public jov::qt::QtDialogs {
 public:
  bool Confirm(const std::string&, const std::string&) override { return true; }
};

// The peak resident memory of the process so far, in MB.
double PeakMB() { return jov::bench::StatusMB("VmHWM"); }

template <typename Step>
void Watch(const char* name, Step step) {
  QElapsedTimer clock;
  qint64 last = 0, longest = 0, ticks = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
    ++ticks;
  });
  timer.start();
  clock.start();
  step();
  const qint64 ms = clock.elapsed();
  longest = std::max(longest, ms - last);
  timer.stop();
  QCoreApplication::processEvents();
  std::printf("%s %lld %.1f %lld %.0f\n", name, static_cast<long long>(ms),
              static_cast<double>(ticks) * 1000.0 / static_cast<double>(std::max<qint64>(ms, 1)),
              static_cast<long long>(longest), PeakMB());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  jov::TuneAllocator();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qt_steps_bench FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  YesDialogs dialogs;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  mounts.Set(folder, jov::kDriveFixed);
  const std::string startup = QDir::tempPath().toStdString() + "/qt_steps_bench/";
  std::filesystem::remove_all(startup);
  std::filesystem::create_directories(startup + "JOV-Undo");
  jov::Tfrm_Main form(jov::Services{dialogs, dialogs, dialogs, jov::RealFileSystem(), mounts, startup, false});
  form.Init();
  jov::qt::MainWindowView window(form);
  window.show();
  QCoreApplication::processEvents();

  Watch("add-folder", [&] {
    form.AddFolderForm->dirbox1.SetDirectory(folder);
    form.AddFolderForm->wildcard.UserSet("*");
    form.AddFolderForm->AddButton.Click();
  });
  std::fprintf(stderr, "qt_steps_bench: %zu files, %s\n", form.FileList.Count(),
               QGuiApplication::platformName().toUtf8().constData());
  // The filters of bench/million.sh, whose peers rename to the same names.
  const auto filter = [&](int type, const char* a, const char* b) {
    form.ConvType.Select(type);
    form.ConvText1.SetText(a);
    form.ConvText2.SetText(b);
    form.AddQueueButton.Click();
  };
  filter(0, "New ", "");
  filter(2, "Track", "Song");
  filter(1, " x", "");
  Watch("preview", [&] { form.PageControl1.Open(&form.TabSheet3); });
  form.PageControl1.Open(&form.TabSheet1);
  form.renchk.SetChecked(true);
  Watch("process", [&] { form.gobutton.Click(); });
  std::fprintf(stderr, "qt_steps_bench: %s\n", form.status.Panel(2).c_str());
  form.PageControl1.Open(&form.TabSheet4);
  form.undo.Select(1, 1);
  Watch("undo", [&] { form.UndoRunButton.Click(); });
  std::fprintf(stderr, "qt_steps_bench: %s\n", form.status.Panel(2).c_str());
  form.PageControl1.Open(&form.TabSheet1);
  Watch("test-run", [&] { form.gobutton.Click(); });
  window.Shutdown();
  std::filesystem::remove_all(startup);
  return 0;
}
