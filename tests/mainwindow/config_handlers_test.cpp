// The configuration file through the Setup page: saving, loading, what a restart
// keeps, and failures that must leave the settings and the old file alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/errors.h"
#include "mainwindow/add_folder_form.h"
#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::test {
namespace {

// Drives the save and load buttons against jov.cfg in the window's start-up folder, which is 'sd'
// inside the scratch folder. Saved settings are read back by a second window built over the same
// folder, and hand-made files stand in for saved ones where a certain byte or a failure matters.
// Failures are injected by path through the file system seam before the click.
TEST(ConfigHandlers, RestartKeepsWhatTheFileHoldsAndNothingElse) {
  TestWindow w;
  std::filesystem::create_directories(w.form->StartupDir);
  w.form->AddFolderForm->cfgFolderRecurse.SetChecked(false);
  w.form->defcomment.SetText("mine");
  w.form->unknownTitle.SetText("123456789012345678901234567890");
  w.form->alpha.Click(60);
  w.form->SaveConfigButton.Click();
  ASSERT_EQ(w.dir.Read("sd/jov.cfg").size(), 96u);

  // A fresh window over the same folder loads the file at start-up.
  ScriptedDialogs dialogs;
  MountTable mounts;
  Tfrm_Main again(Services{dialogs, dialogs, dialogs, RealFileSystem(), mounts, w.form->StartupDir, true});
  again.Init();
  EXPECT_FALSE(again.AddFolderForm->cfgFolderRecurse.Checked());
  // The comment text is not stored, so 'mine' gives way to the default.
  EXPECT_EQ(again.defcomment.Text(), "www.jovaro.org");
  EXPECT_EQ(again.unknownTitle.Text(), "123456789012345678901234567890");
  EXPECT_EQ(again.unknownArtist.Text(), "Unknown Artist");
  EXPECT_EQ(again.alpha.Position(), 60);
  EXPECT_EQ(again.alphaamt.Caption(), "60%");
  // 60% of 255 is 153.
  EXPECT_EQ(again.WindowAlpha(), 153);
}

TEST(ConfigHandlers, AlphaOffTheTableMovesTheArrowsToTheNearestStep) {
  TestWindow w;
  std::string bytes(96, '\0');
  // Byte 12 holds the window's alpha value.
  bytes[12] = static_cast<char>(200);
  w.dir.File("sd/jov.cfg", bytes);
  w.form->LoadConfigButton.Click();
  EXPECT_EQ(w.form->WindowAlpha(), 200);
  // 200 lies between 191 (75%) and 204 (80%) and is nearer to 204. The window itself keeps the
  // exact 200.
  EXPECT_EQ(w.form->alpha.Position(), 80);
  EXPECT_EQ(w.form->alphaamt.Caption(), "80%");
}

TEST(ConfigHandlers, FailedSaveLeavesTheOldFileWhole) {
  FailingFs fs;
  TestWindow w(fs);
  const std::string old(96, '\1');
  w.dir.File("sd/jov.cfg", old);
  // The save writes a temporary file first, so failing that open must leave the old file
  // untouched.
  fs.FailPath(FsOp::kOpenAt, ".tmp", ENOSPC);
  w.form->dbug.Clear();
  EXPECT_THROW(w.form->SaveConfigButton.Click(), EInOutError);
  EXPECT_EQ(w.dir.Read("sd/jov.cfg"), old);
  EXPECT_TRUE(w.form->dbug.Lines().empty());
  // The one entry left is jov.cfg, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(w.form->StartupDir), {}), 1);
}

TEST(ConfigHandlers, DeniedLoadChangesNoSetting) {
  FailingFs fs;
  TestWindow w(fs);
  w.dir.File("sd/jov.cfg", std::string(96, '\0'));
  fs.FailPath(FsOp::kOpenAt, "jov.cfg", EACCES);
  try {
    w.form->LoadConfigButton.Click();
    // Reached only if the click returns without throwing.
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_TRUE(w.form->cfgDebug.Checked());
  EXPECT_EQ(w.form->unknownArtist.Text(), "Unknown Artist");
  EXPECT_TRUE(w.form->AddFolderForm->cfgFolderRecurse.Checked());
}

}  // namespace
}  // namespace jov::test
