// Accelerators reach the window that has the focus: a secondary window's own keys
// work in it, and the main window's keys (Alt+N ticks Rename, Alt+P runs Process) do
// not fire behind it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "mainwindow/add_folder_form.h"
#include "qt/add_folder_window.h"
#include "qt/help_window.h"
#include "qt/main_window.h"
#include "qt/qt_dialogs.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

struct KeyboardFixture : ::testing::Test {
  test::TestWindow t;
  Tfrm_Main& f = *t.form;
  MainWindowView view{f};

  KeyboardFixture() {
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  static void Activate(QWidget* w) {
    w->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != w; ++i) QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), w);
  }
  static void Alt(QWidget* window, Qt::Key key) {
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, key, Qt::AltModifier);
    QTest::qWait(150);  // a button's accelerator clicks it after a short animation
  }
  // The main window's two keys that would start a rename the user cannot see.
  void ExpectMainKeysDead(QWidget* window) {
    const std::string file = t.dir.File("a.mp3");
    t.Add({file});
    t.AddFilter(0, "x_");
    f.dbug.Clear();
    Alt(window, Qt::Key_N);
    EXPECT_FALSE(f.renchk.Checked());
    Alt(window, Qt::Key_P);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(f.dbug.Lines().empty());  // no run, not even a test run
    EXPECT_TRUE(t.dialogs.boxes.empty());
  }
};

TEST_F(KeyboardFixture, TheAddFolderDialogTakesItsOwnKeysAndNotTheMainWindows) {
  f.AddFolderButton.Click();
  AddFolderWindow* dialog = view.AddFolder();
  ASSERT_TRUE(dialog->isVisible());
  Activate(dialog);
  ExpectMainKeysDead(dialog);

  // Its own: Alt+S unticks the subfolders box, Alt+A adds the folder, Alt+C hides it.
  ASSERT_TRUE(f.AddFolderForm->cfgFolderRecurse.Checked());
  Alt(dialog, Qt::Key_S);
  EXPECT_FALSE(f.AddFolderForm->cfgFolderRecurse.Checked());
  t.dir.File("c.txt");
  const std::size_t before = f.FileList.Count();
  f.AddFolderForm->dirbox1.SetDirectory(t.dir.Path());
  f.AddFolderForm->wildcard.UserSet("*.*");
  Alt(dialog, Qt::Key_A);
  EXPECT_GT(f.FileList.Count(), before);
  Alt(dialog, Qt::Key_C);
  EXPECT_FALSE(dialog->isVisible());

  // Back in the main window its keys work again.
  Activate(&view);
  Alt(&view, Qt::Key_N);
  EXPECT_TRUE(f.renchk.Checked());
}

TEST_F(KeyboardFixture, TheHelpWindowLetsNoMainWindowKeyThrough) {
  QtDialogs dialogs;
  f.ConvHelpButton.Click();
  dialogs.ShowModeless(f.Form4);
  auto* help = view.findChild<HelpWindow*>(QStringLiteral("Form4"));
  ASSERT_NE(help, nullptr);
  Activate(help);
  ExpectMainKeysDead(help);
}

}  // namespace
}  // namespace jov::qt
