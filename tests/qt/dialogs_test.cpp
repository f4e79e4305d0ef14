// The real dialogs and the splash window over their states.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "qt/binder.h"
#include "qt/qt_dialogs.h"
#include "qt/splash_window.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

// Answers the file dialog that is about to be shown.
void AnswerNextFileDialog(std::function<void(QFileDialog&)> answer) {
  // Has to be called before the dialog is executed: the zero timer only fires once an event loop
  // runs, which here is the one Execute runs while the dialog is open. The answer itself is copied
  // into the timer, but what it captures by reference must live until Execute returns.
  QTimer::singleShot(0, [answer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Hidden file dialogs are passed over, and the first visible one ends the search.
      if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) return answer(*d);
    }
    ADD_FAILURE() << "no file dialog shown";
  });
}

TEST(QtDialogs, SaveDialogHasItsSettingsAndAddsTheDefaultExtension) {
  test::ScratchDir dir;
  TFileDialog d;
  d.Name = "SaveFiltersDlg";
  d.Title = "Save filters";
  d.Filters = {{"Jovaro Conversion Filters (*.jvx)", "*.jvx"}};
  d.DefaultExt = ".jvx";
  d.FileName = "Default";
  d.InitialDir = dir.Path();
  d.Save = true;
  d.OverwritePrompt = true;
  QString title, shownDir, proposed;
  AnswerNextFileDialog([&](QFileDialog& dlg) {
    title = dlg.windowTitle();
    shownDir = dlg.directory().absolutePath();
    proposed = dlg.selectedFiles().value(0);
    // Typed without an extension, so the ".jvx" in the result can only have been added on
    // accepting.
    dlg.selectFile(QStringLiteral("mine"));
    // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so the
    // file dialog's own checks still run.
    static_cast<QDialog&>(dlg).accept();  // as the OK button does
  });
  QtDialogs dialogs;
  ASSERT_TRUE(dialogs.Execute(d));
  EXPECT_EQ(title, "Save filters");
  EXPECT_EQ(shownDir.toStdString(), dir.Path());
  EXPECT_EQ(proposed.toStdString(), dir.Path() + "/Default.jvx");
  // Execute writes the choice back into the description as a full path, replacing the proposed
  // "Default".
  EXPECT_EQ(d.FileName, dir.Path() + "/mine.jvx");
}

TEST(QtDialogs, OpenDialogGivesEverySelectedFileAndCancelGivesFalse) {
  test::ScratchDir dir;
  const std::string a = dir.File("a.mp3"), b = dir.File("b.mp3");
  TFileDialog d;
  d.Name = "OpenDialog1";
  d.Title = "Add to file list";
  d.MultiSelect = true;
  d.MustExist = true;
  d.InitialDir = dir.Path();
  AnswerNextFileDialog([](QFileDialog& dlg) {
    // Several names go into the one name field, each in quotes, as Qt's file dialog writes a
    // multiple selection.
    dlg.selectFile(QStringLiteral("\"a.mp3\" \"b.mp3\""));
    static_cast<QDialog&>(dlg).accept();  // as the OK button does
  });
  QtDialogs dialogs;
  ASSERT_TRUE(dialogs.Execute(d));
  EXPECT_EQ(d.Files, (std::vector<std::string>{a, b}));
  AnswerNextFileDialog([](QFileDialog& dlg) { dlg.reject(); });
  EXPECT_FALSE(dialogs.Execute(d));

  // The next run starts with an empty file name field, not the last selection.
  d.FileName.clear();
  // Starts as a text that is not empty, so that a name field that was not found fails the last
  // check instead of passing as empty.
  QString shownName = QStringLiteral("not looked at");
  AnswerNextFileDialog([&](QFileDialog& dlg) {
    if (auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) shownName = name->text();
    dlg.reject();
  });
  EXPECT_FALSE(dialogs.Execute(d));
  EXPECT_EQ(shownName, QString());
}

TEST(QtDialogs, TheCompletersListGoesWithTheFileDialog) {
  test::ScratchDir dir;
  dir.File("songs.jvx");
  dir.File("sound.jvx");
  TFileDialog d;
  d.Name = "LoadFiltersDlg";
  d.InitialDir = dir.Path();
  d.MustExist = true;
  QWidget* popup = nullptr;
  AnswerNextFileDialog([&](QFileDialog& dlg) {
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // The folder is listed a moment after the dialog opens; then the list drops down.
    for (int i = 0; i < 100 && (popup == nullptr || !popup->isVisible()); ++i) {
      // Typed afresh on each turn, because the completer finds nothing until the folder is listed.
      // A hundred turns of 20 ms give it at least two seconds.
      name->clear();
      // Real key presses are needed: a line edit's completer answers to edits by the user, not to
      // setText.
      QTest::keyClicks(name, QStringLiteral("so"));
      QTest::qWait(20);
      if (QCompleter* c = name->completer()) popup = c->popup();
    }
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    // Leaves the list open while the dialog is accepted, which is the case under test.
    name->setText(QStringLiteral("songs.jvx"));
    static_cast<QDialog&>(dlg).accept();
  });
  QtDialogs dialogs;
  ASSERT_TRUE(dialogs.Execute(d));
  // The ASSERTs in the callback leave only the callback, so the pointer is checked again before it
  // is used.
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isVisible());
}

TEST(QtDialogs, TheInputBoxShowsALongPathWhole) {
  const QString path = QStringLiteral("/home/someone/Music/") + QString(120, QLatin1Char('n')) + QStringLiteral(".mp3");
  int shown = 0, needed = 0;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    auto* edit = dlg->findChild<QLineEdit*>();
    shown = edit->width();
    // The width in pixels of the whole path in the field's own font.
    needed = edit->fontMetrics().horizontalAdvance(path);
    EXPECT_TRUE(dlg->screen()->availableGeometry().contains(dlg->frameGeometry()));
    dlg->reject();
  });
  QtDialogs dialogs;
  EXPECT_EQ(dialogs.InputBox("Rename file", "Rename file to:", path.toStdString()), std::nullopt);
  // Had the callback measured nothing, both numbers would be 0 and the next check would pass.
  EXPECT_GT(needed, 0);
  // A path 500 pixels wide must fit whole; for one of 1000 a field of 700 is enough.
  EXPECT_GE(shown, std::min(needed, 700));
}

TEST(QtDialogs, ConfirmationShowsTheQuestionAndEnterAnswersNo) {
  QtDialogs dialogs;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    // Return presses the default button of a message box, so this fails if Yes is the default.
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_FALSE(dialogs.Confirm("Confirm", "Undo the run?"));
  EXPECT_EQ(text, "Undo the run?");
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(dialogs.Confirm("Confirm", "Undo the run?"));
}

TEST(SplashWindow, ShowsTheVersionAndGoesWhenReleased) {
  test::ScriptedDialogs pump;
  const MountTable mounts;
  Tfrm_SplashScreen splash(mounts, pump);
  Binder binder([](const std::exception&) {});
  SplashWindow window(splash, binder);
  window.show();
  EXPECT_EQ(window.findChild<QLabel*>("vText")->text(), "0.0.0.000");
  // The window is already up with its first text, so the checks below show that init reaches both
  // the label and the window's visibility.
  splash.init("/quietgo");
  EXPECT_EQ(window.findChild<QLabel*>("vText")->text(), "1.2.1.167");
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace jov::qt
