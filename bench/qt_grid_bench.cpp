// The desktop program's grids with a long list, under the offscreen platform: the
// main window shown, a folder of many files added, then each step a user waits for,
// timed until the window has handled and painted it. Prints "STEP MILLISECONDS" lines.
// Usage: QT_QPA_PLATFORM=offscreen qt_grid_bench FOLDER [FILTERS]
// FILTERS: 1 (a prefix, the default), 3 (the three filters of the rename row) or 0 (no
// filter and no preview, for the memory the list alone takes).
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <string>

#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"
#include "platform/allocator.h"
#include "platform/mounts.h"
#include "qt/main_window.h"
#include "qt/qt_dialogs.h"

namespace {

template <typename Step>
void Time(const char* name, Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  QCoreApplication::processEvents();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %.1f\n", name, ms);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  jov::TuneAllocator();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string filters = argc > 2 ? argv[2] : "1";
  if (argc < 2 || argc > 3 || (filters != "0" && filters != "1" && filters != "3")) {
    std::fprintf(stderr, "usage: qt_grid_bench FOLDER [0|1|3]\n");
    return 2;
  }
  const std::string folder = argv[1];
  jov::qt::QtDialogs dialogs;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  mounts.Set(folder, jov::kDriveFixed);
  const std::string startup = QDir::tempPath().toStdString() + "/";
  jov::Tfrm_Main form(jov::Services{dialogs, dialogs, dialogs, jov::RealFileSystem(), mounts, startup, false});
  form.Init();
  jov::qt::MainWindowView window(form);
  window.show();
  QCoreApplication::processEvents();
  auto* files = window.findChild<QTableView*>(QStringLiteral("fnamelist"));
  auto* preview = window.findChild<QTableView*>(QStringLiteral("FilesPreview"));
  if (files == nullptr || preview == nullptr) return 1;

  // The scan itself is no user step; it is shown for comparison with the driver's.
  Time("scan-with-views", [&] {
    form.AddFolderForm->dirbox1.SetDirectory(folder);
    form.AddFolderForm->AddButton.Click();
  });
  std::fprintf(stderr, "qt_grid_bench: %zu files\n", form.FileList.Count());
  // Every row to be shown anew, as after a sort; the refresh is the grid's.
  form.FileList.Replace(form.FileList.Entries());
  Time("refresh", [&] { form.fillcells(); });
  Time("scroll-to-end", [&] { files->scrollToBottom(); });
  Time("scroll-to-top", [&] { files->scrollToTop(); });
  const auto filter = [&](int type, const char* a, const char* b) {
    form.ConvType.Select(type);
    form.ConvText1.SetText(a);
    form.ConvText2.SetText(b);
    form.AddQueueButton.Click();
  };
  if (filters == "0") {
    window.Shutdown();
    return 0;
  }
  if (filters == "1") {
    filter(0, "x_", "");
  } else {
    filter(0, "New ", "");
    filter(2, "Track", "Song");
    filter(1, " x", "");
  }
  Time("preview-fill", [&] { form.PageControl1.Open(&form.TabSheet3); });
  Time("preview-scroll-to-end", [&] { preview->scrollToBottom(); });
  window.Shutdown();
  return 0;
}
