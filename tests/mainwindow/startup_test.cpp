// The program's start-up and shutdown: the splash pause, the main window's Init with
// its configuration and undo folder, and saving at exit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "mainwindow/program.h"
#include "mainwindow/splash.h"
#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::test {
namespace {

// Does nothing but count, so a test can tell whether messages were processed during a pause, and
// whether more than once.
class CountingPump : public MessagePump {
 public:
  int calls = 0;
  void ProcessMessages() override { ++calls; }
};

// A main window over a scratch program folder, not yet initialised.
struct Rig {
  // Members are built in the order they are declared, whatever the initializer list says. The form
  // takes dialogs, mounts and the path of dir, so it has to stay the last member; it is then also
  // destroyed first, while the others still exist. Init is left to the test, so that files,
  // answers and faults can be set up before it.
  explicit Rig(bool translucent = true, FileSystem& fs = RealFileSystem())
      : mounts(MountTable::FromSystem()),
        form(std::make_unique<Tfrm_Main>(Services{dialogs, dialogs, dialogs, fs, mounts, dir.Path(), translucent})) {}
  bool Logged(const std::string& line) const {
    for (const auto& l : form->dbug.Lines()) {
      if (l == line) return true;
    }
    return false;
  }
  ScratchDir dir;
  ScriptedDialogs dialogs;
  MountTable mounts;
  std::unique_ptr<Tfrm_Main> form;
};

// Released must hold here just as after a real pause: skipping the wait does not skip the release.
TEST(Splash, QuietSwitchInAnyLetterCaseSkipsThePause) {
  for (const char* param : {"/QUIETGO", "/quietgo", "/QuietGo"}) {
    CountingPump pump;
    const MountTable mounts;
    Tfrm_SplashScreen splash(mounts, pump);
    splash.init(param);
    EXPECT_FALSE(splash.Paused()) << param;
    EXPECT_EQ(pump.calls, 0) << param;
    EXPECT_TRUE(splash.Released());
    EXPECT_EQ(splash.vText.Caption(), "1.2.1.167");
  }
}

// "/QUIETGO2" begins with the switch but is not the switch, so the parameter has to match as a
// whole. More than one pump call shows that messages are processed repeatedly during the wait.
TEST(Splash, WithoutTheSwitchPausesWhileMessagesAreProcessed) {
  CountingPump pump;
  const MountTable mounts;
  Tfrm_SplashScreen splash(mounts, pump);
  const auto start = std::chrono::steady_clock::now();
  splash.init("/QUIETGO2");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(splash.Paused());
  EXPECT_GE(waited, std::chrono::milliseconds(1500));
  EXPECT_GT(pump.calls, 1);
  EXPECT_TRUE(splash.Released());
}

TEST(Startup, StartProgramGivesTheInitialisedVisibleWindow) {
  ScratchDir dir;
  ScriptedDialogs dialogs;
  MountTable mounts = MountTable::FromSystem();
  const auto form =
      StartProgram(Services{dialogs, dialogs, dialogs, RealFileSystem(), mounts, dir.Path(), true}, "/quietgo");
  EXPECT_EQ(form->Caption(), "Jovaro v1.2 build 167 :...");
  // StartupDir ends in a slash, which the folder handed to Services lacks.
  EXPECT_EQ(form->StartupDir, dir.Path() + "/");
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->ConvType.Items().size(), 14u);
  EXPECT_EQ(form->ConvType.DropDownCount, 14);
  EXPECT_EQ(form->dbug.Lines().front(), "[D] Jovaro v1.2.1 build 167");
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST(Startup, AlphaControlsAreOfferedExactlyWithTranslucency) {
  for (const bool translucent : {true, false}) {
    Rig rig(translucent);
    rig.form->Init();
    EXPECT_EQ(rig.form->GetWinVersion() >= 5, translucent);
    EXPECT_EQ(rig.form->alpha.Enabled(), translucent);
    EXPECT_EQ(rig.form->alphaamt.Enabled(), translucent);
    EXPECT_EQ(rig.form->Label7.Enabled(), translucent);
    const std::string system = rig.form->WinVersionName();
    EXPECT_FALSE(system.empty());
    // The first log line gives the program version, so the system's name is looked for in the
    // second. at() throws if the log is shorter than that.
    EXPECT_NE(rig.form->dbug.Lines().at(1).find("'s " + system + " on "), std::string::npos);
  }
}

// The file exists but cannot be opened, which is not the same as having none: the StartProgram
// test has no jov.cfg and expects no message box.
TEST(Startup, UnreadableConfigurationIsReportedAndTheStartupGoesOn) {
  FailingFs fs;
  fs.FailPath(FsOp::kOpenAt, "jov.cfg", EACCES);
  Rig rig(true, fs);
  rig.dir.File("jov.cfg", std::string(96, '\0'));
  rig.form->Init();
  EXPECT_EQ(rig.dialogs.boxes, std::vector<std::string>{std::string(kAppTitle) + ": File access denied"});
  // Nothing of the file was applied, and the steps after the load ran.
  EXPECT_TRUE(rig.form->cfgDebug.Checked());
  EXPECT_TRUE(rig.Logged("[D] JOV-Undo directory not found. UNDO database has been disabled."));
  EXPECT_EQ(rig.form->fnamelist.ColWidth(1), 393);
  EXPECT_EQ(rig.form->status.Panel(1), "No filters");
}

// Each pass has a Rig of its own, so the file of one pass cannot satisfy the check of the other.
TEST(Startup, CleanupSavesTheConfigurationOnlyWhenAskedTo) {
  for (const bool autoSave : {false, true}) {
    Rig rig;
    rig.form->Init();
    rig.form->cfgAutoSaveConfig.SetChecked(autoSave);
    rig.form->cfgTagv2.SetChecked(true);
    rig.form->Cleanup();
    EXPECT_EQ(rig.dir.Exists("jov.cfg"), autoSave);
    if (autoSave) {
      // The cfgTagv2 box checked above is stored as 1 at offset 7 of the file.
      EXPECT_EQ(rig.dir.Read("jov.cfg")[7], 1);
    }
  }
}

// The save opens a .tmp file first, so a failure there leaves no jov.cfg behind. Cleanup shows the
// error in a box and does not let it escape.
TEST(Startup, FailedSaveAtExitIsReportedAndCleanupFinishes) {
  FailingFs fs;
  fs.FailPath(FsOp::kOpenAt, ".tmp", ENOSPC);
  Rig rig(true, fs);
  rig.form->Init();
  // The answer has to be queued before the click that opens the dialog. It gives the list a file,
  // so that the empty list after Cleanup shows that the clearing ran in spite of the failed save.
  rig.dialogs.Answer("OpenDialog1", {rig.dir.File("a.mp3")});
  rig.form->AddFilesButton.Click();
  rig.form->cfgAutoSaveConfig.SetChecked(true);
  EXPECT_NO_THROW(rig.form->Cleanup());
  EXPECT_EQ(rig.dialogs.boxes, std::vector<std::string>{std::string(kAppTitle) + ": Disk full"});
  EXPECT_TRUE(rig.form->FileList.Empty());
  EXPECT_FALSE(rig.dir.Exists("jov.cfg"));
}

}  // namespace
}  // namespace jov::test
