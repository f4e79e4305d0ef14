// The memory of the desktop program through a run: its main window under the
// offscreen platform (the views of the real program over the same form), started as
// the program starts it, then Add folder of FOLDER, three filters (Prefix, Replace,
// Case), the Preview page, and a run: a test run, or with --apply a real one with its
// undo record (the files of FOLDER are renamed). Each step ends once the window has
// shown it (its events processed). Then a line a file is logged, as an Undo of the run
// would log them.
// Prints "STEP RSS-MB PEAK-MB HEAP-MB OWN-PEAK-MB" after each step (PEAK: so far; HEAP:
// the allocator's blocks in use; OWN-PEAK: with MEMORY_BENCH_STEP_PEAKS=1 the step's
// own, else the same as PEAK), then "log LINES MB": what clearing the debug log gave
// back, and "end ..." once the window is shut down.
// Usage: qt_memory_bench FOLDER STARTUP-DIR [--apply]
// MEMORY_BENCH_LAST=STEP ends the run after that step (for a heap profiler's peak).
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#ifdef __GLIBC__  // defined by the headers above
#include <malloc.h>
#endif

#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/program.h"
#include "mainwindow/splash.h"
#include "platform/allocator.h"
#include "platform/filesystem.h"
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

using jov::bench::StatusMB;

double HeapMB() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  const struct mallinfo2 m = ::mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
  return 0;
#endif
}

// True when the run is to end after this step (MEMORY_BENCH_LAST=STEP), so that a heap
// profiler's peak is the peak of the steps up to it.
bool Report(const char* step) {
  QCoreApplication::processEvents();
  static double before = 0;
  const double own = StatusMB("VmHWM");
  before = std::max(before, own);
  std::printf("%s %.1f %.1f %.1f %.1f\n", step, StatusMB("VmRSS"), before, HeapMB(), own);
  std::fflush(stdout);
  // With MEMORY_BENCH_STEP_PEAKS=1 the kernel's peak is set back to the resident size
  // after each step (where it lets a process do so), so that it says what the next
  // step itself reached; the process's peak (GNU time's) is then the last step's, so
  // scripts/bench-memory.sh leaves it off.
  if (qEnvironmentVariableIntValue("MEMORY_BENCH_STEP_PEAKS") == 1) std::ofstream("/proc/self/clear_refs") << "5";
  const char* last = std::getenv("MEMORY_BENCH_LAST");
  return last != nullptr && std::strcmp(last, step) == 0;
}

int Done(jov::qt::MainWindowView& window) {
  window.Shutdown();
  Report("end");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  jov::TuneAllocator();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3 || (argc == 4 && std::strcmp(argv[3], "--apply") != 0) || argc > 4) {
    std::fprintf(stderr, "usage: qt_memory_bench FOLDER STARTUP-DIR [--apply]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool apply = argc == 4;
  YesDialogs dialogs;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  mounts.Set(folder, jov::kDriveFixed);
  jov::Services services{dialogs, dialogs, dialogs, jov::RealFileSystem(), mounts, argv[2], false};
  std::unique_ptr<jov::Tfrm_Main> form = jov::StartProgram(services, jov::kQuietSwitch);
  jov::Tfrm_Main& f = *form;
  jov::qt::MainWindowView window(f, jov::qt::MainWindowView::PageBuild::WhenOpened);
  window.show();
  Report("start");

  if (!f.cfgUndo.Checked()) f.cfgUndo.Click();
  f.AddFolderForm->dirbox1.SetDirectory(folder);
  f.AddFolderForm->wildcard.UserSet("*");
  f.AddFolderForm->AddButton.Click();
  if (Report("add-folder")) return Done(window);
  std::fprintf(stderr, "qt_memory_bench: %zu files, %s\n", f.FileList.Count(),
               QGuiApplication::platformName().toUtf8().constData());

  const auto filter = [&f](int type, const char* one, const char* two) {
    f.ConvType.Select(type);
    f.ConvText1.UserSet(one);
    f.ConvText2.UserSet(two);
    f.AddQueueButton.Click();
  };
  filter(0, "x_", "");         // Prefix
  filter(2, "Track", "Song");  // Replace
  filter(5, "2", "");          // Case: upper
  f.PageControl1.Open(&f.TabSheet3);
  f.FinishBackgroundWork();
  if (Report("preview")) return Done(window);

  f.PageControl1.Open(&f.TabSheet1);
  f.renchk.SetChecked(apply);
  f.gobutton.Click();
  if (Report(apply ? "run" : "test-run")) return Done(window);
  std::fprintf(stderr, "qt_memory_bench: %s\n", f.status.Panel(2).c_str());

  // A line a file, as the Undo of a real run of them logs: the log at its longest.
  for (std::size_t i = 0; i < f.FileList.Count(); ++i) {
    const std::string& path = f.FileList[i];
    f.LogDebug("[i] Renamed back \"" + path + ".x\" to " + path);
    // The window shows the lines as the event loop runs, about ten times a second.
    if (i % 100000 == 99999) QCoreApplication::processEvents();
  }
  Report("undo-log");

  const std::size_t lines = f.dbug.Lines().size();
  const double heap = HeapMB();
  f.dbug.Clear();
  QCoreApplication::processEvents();
  std::printf("log %zu %.1f\n", lines, heap - HeapMB());
  return Done(window);
}
