// The Dupe check through the window where a script cannot reach: a file the check may
// not read, and an error that escapes the check while its buttons are disabled.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/errors.h"
#include "support/failing_fs.h"
#include "support/test_window.h"

namespace jov::test {
namespace {

std::vector<std::string> MainButtons(const Tfrm_Main& f) {
  std::vector<std::string> off;
  for (const TButton* b :
       {&f.gobutton, &f.AddFilesButton, &f.AddFolderButton, &f.ClearListButton, &f.DupeCheckButton}) {
    if (!b->Enabled()) off.push_back(b->Name());
  }
  return off;
}

TEST(DupeCheck, FileThatMayNotBeReadIsNoCopyOfAnEmptyFile) {
  FailingFs fs;
  TestWindow w(fs);
  const std::string empty = w.dir.File("empty", "");
  const std::string denied = w.dir.File("secret", "");
  fs.FailPath(FsOp::kOpenAt, "/secret", EACCES);
  w.Add({denied, empty});
  w.form->dbug.Clear();
  w.form->DupeCheckButton.Click();
  EXPECT_EQ(
      w.form->dbug.StateLines(),
      (std::vector<std::string>{"[i] CRC buffers: 16", "[!] CRC: cannot read " + denied + ": File access denied"}));
  EXPECT_EQ(w.form->status.Panel(2), "No identical files found!");
}

TEST(DupeCheck, ErrorDuringTheCheckGivesTheWindowBack) {
  TestWindow w;
  w.Add({w.dir.File("a", "1"), w.dir.File("b", "1")});
  w.form->cfgDebug.SetChecked(false);
  const std::string caption = w.form->Caption();
  std::vector<std::string> offWhileRunning;
  w.dialogs.Pump([&] {
    offWhileRunning = MainButtons(*w.form);
    throw EInOutError("Disk full", 101);
  });
  EXPECT_THROW(w.form->DupeCheckButton.Click(), EInOutError);
  EXPECT_EQ(offWhileRunning.size(), 5u);
  EXPECT_TRUE(MainButtons(*w.form).empty());
  EXPECT_EQ(w.form->Caption(), caption);
  EXPECT_FALSE(w.form->cfgDebug.Checked());
  // The next check runs as usual.
  w.form->DupeCheckButton.Click();
  EXPECT_EQ(w.form->status.Panel(2), "1 duplicate file(s) found, check debug output.");
}

}  // namespace
}  // namespace jov::test
