// jovaro: the desktop program. Shows the splash, starts the main window through the
// core's program entry and runs the message loop until the main window is closed.
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mainwindow/program.h"
#include "mainwindow/splash.h"
#include "platform/allocator.h"
#include "platform/filesystem.h"
#include "platform/jov_version.h"
#include "platform/mounts.h"
#include "platform/startup_dir.h"
#include "qt/binder.h"
#include "qt/hint_window.h"
#include "qt/main_window.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_platform.h"
#include "qt/quit_on_signals.h"
#include "qt/screen_fit.h"
#include "qt/splash_window.h"

namespace {

// The splash as a window of its own: its state shows the version and pauses unless the
// first parameter is the quiet switch, pumping window messages so it is painted.
void RunSplash(jov::qt::QtDialogs& pump, const jov::MountTable& mounts, const std::string& firstParam) {
  jov::Tfrm_SplashScreen splash(mounts, pump);
  jov::qt::Binder binder([](const std::exception&) {});
  jov::qt::SplashWindow window(splash, binder);
  window.show();
  QCoreApplication::processEvents();
  splash.init(firstParam);
  QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window: they need no display.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: jovaro [/QUIETGO]\n"
        "Renames many files at once with a queue of filters (the desktop program).\n"
        "  /QUIETGO   start without the pause of the start-up window\n"
        "  --help     print this help and exit\n"
        "  --version  print the version and exit\n"
        "See jovaro(1); jovaro-cli(1) renames from the shell.\n");
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("jovaro %u.%u.%u.%u\n", jov::kVersionMajor, jov::kVersionMinor, jov::kVersionRelease,
                jov::kVersionBuild);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
  }
  jov::TuneAllocator();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("jovaro"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.jovaro.jovaro"));
  // Made after the application and gone before it, as every widget must be.
  jov::qt::HintFilter hints;
  app.installEventFilter(&hints);
  // From here on a logout's SIGTERM lets a run finish its rename in flight and stop.
  jov::qt::QuitOnSignals quitOnSignals;

  // QApplication has taken its own options out of argv.
  const std::string firstParam = argc > 1 ? argv[1] : "";

  jov::qt::QtDialogs dialogs;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  const std::string startupDir =
      jov::ChooseStartupDir(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
  jov::Services services{
      dialogs, dialogs, dialogs, jov::RealFileSystem(), mounts, startupDir, jov::qt::CanShowTranslucentWindows()};

  RunSplash(dialogs, mounts, firstParam);
  // The splash above made the pause; the core's entry runs the rest of the start-up.
  std::unique_ptr<jov::Tfrm_Main> form = jov::StartProgram(services, jov::kQuietSwitch);
  form->stopRequest = &jov::StopRequested();

  int rc = 0;
  {
    jov::qt::MainWindowView window(*form, jov::qt::MainWindowView::PageBuild::WhenOpened);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // Centred, with the title bar on the screen where the window is taller than it.
      const QRect area = screen->availableGeometry();
      window.move(
          jov::qt::FitCorner(area.center() - window.rect().center(), window.size(), jov::qt::FrameOf(window), area));
    }
    window.show();
    // A signal before the loop ran had no loop to end.
    rc = jov::qt::QuitOnSignals::ExitCode() != 0 ? jov::qt::QuitOnSignals::ExitCode() : QApplication::exec();
    window.Shutdown();
  }
  return rc;
}
