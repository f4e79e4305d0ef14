// The Dupe check of the desktop program against the same check with no window, in one
// process, on the same folder: the window shown (under Xvfb, or offscreen) and its
// message pump run as the program runs them; the other form's pump does nothing, as
// the driver's does without pump lines. Rounds alternate; prints the medians.
// Usage: qt_dupes_bench FOLDER [ROUNDS]
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"
#include "platform/allocator.h"
#include "platform/mounts.h"
#include "qt/main_window.h"
#include "qt/qt_dialogs.h"

namespace {

class SilentPump : public jov::MessagePump {
 public:
  void ProcessMessages() override {}
};

void AddFolder(jov::Tfrm_Main& form, const std::string& folder) {
  form.AddFolderForm->dirbox1.SetDirectory(folder);
  form.AddFolderForm->wildcard.UserSet("*");
  form.AddFolderForm->AddButton.Click();
}

double CheckMs(jov::Tfrm_Main& form) {
  form.dbug.Clear();
  const auto start = std::chrono::steady_clock::now();
  form.DupeCheckButton.Click();
  QCoreApplication::processEvents();  // the window has shown the result
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  jov::TuneAllocator();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qt_dupes_bench FOLDER [ROUNDS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  jov::qt::QtDialogs dialogs;
  SilentPump silent;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  mounts.Set(folder, jov::kDriveFixed);
  const std::string startup = QDir::tempPath().toStdString() + "/";
  jov::Tfrm_Main shown(jov::Services{dialogs, dialogs, dialogs, jov::RealFileSystem(), mounts, startup, false});
  jov::Tfrm_Main headless(jov::Services{dialogs, silent, dialogs, jov::RealFileSystem(), mounts, startup, false});
  shown.Init();
  headless.Init();
  jov::qt::MainWindowView window(shown);
  window.show();
  QCoreApplication::processEvents();
  AddFolder(shown, folder);
  AddFolder(headless, folder);
  QCoreApplication::processEvents();
  std::fprintf(stderr, "qt_dupes_bench: %zu files, %s\n", shown.FileList.Count(),
               QGuiApplication::platformName().toUtf8().constData());
  std::vector<double> w, h;
  for (int r = 0; r < rounds; ++r) {
    w.push_back(CheckMs(shown));
    h.push_back(CheckMs(headless));
  }
  const double wm = Median(w), hm = Median(h);
  std::printf("window %.1f ms\nheadless %.1f ms\nratio %.2f\n", wm, hm, wm / hm);
  std::printf("status %s\n", shown.status.Panel(2).c_str());
  window.Shutdown();
  return 0;
}
