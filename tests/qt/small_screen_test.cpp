// Every window on a screen smaller than its design (the offscreen screen at scale 2,
// 400 x 300 logical pixels): placed and sized within the available area with its
// frame, the minimum giving way, the contents scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "mainwindow/about_form.h"
#include "mainwindow/help_form.h"
#include "mainwindow/splash.h"
#include "qt/add_folder_window.h"
#include "qt/binder.h"
#include "qt/help_window.h"
#include "qt/main_window.h"
#include "qt/qt_dialogs.h"
#include "qt/splash_window.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

// Before the application is made (in the tests' global set-up).
const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

void ExpectWithinArea(const QWidget& w, const char* what) {
  EXPECT_TRUE(Area().contains(w.frameGeometry()))
      << what << ": " << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.frameGeometry().width()
      << "x" << w.frameGeometry().height();
  EXPECT_LE(w.minimumWidth(), Area().width()) << what;
  EXPECT_LE(w.minimumHeight(), Area().height()) << what;
}

struct SmallScreen : ::testing::Test {
  test::TestWindow t;
  Tfrm_Main& f = *t.form;
  MainWindowView view{f};

  void SetUp() override {
    ASSERT_TRUE(kScaled);
    ASSERT_LT(Area().height(), MainWindowView::kDesignHeight);
    // As the program places it: centred, which would put a window taller than the
    // screen above its top.
    view.move(Area().center() - view.rect().center());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The window is framed a moment after it is shown.
    QTest::qWait(100);
  }
};

TEST_F(SmallScreen, TheMainWindowFitsAndItsPagesScrollAboveAStatusBarInView) {
  ExpectWithinArea(view, "main window");
  auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("pagesScroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  const QWidget* bar = view.findChild<QStatusBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(view.rect().contains(QRect(bar->mapTo(&view, QPoint(0, 0)), bar->size())));
}

TEST_F(SmallScreen, TheSecondaryWindowsFitWithTheirButtonsWithinReach) {
  f.AddFolderButton.Click();
  ExpectWithinArea(*view.AddFolder(), "Add folder");
  f.AddFolderForm->CancelButton.Click();

  QtDialogs dialogs;
  f.ConvHelpButton.Click();
  dialogs.ShowModeless(f.Form4);
  auto* help = view.findChild<HelpWindow*>(QStringLiteral("Form4"));
  ASSERT_NE(help, nullptr);
  ExpectWithinArea(*help, "help");
  help->close();

  f.aboutButtonClick();
  bool looked = false;
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    looked = true;
    ExpectWithinArea(*about, "About");
    // Its OK button lies below the fold: the canvas scrolls to it.
    auto* scroll = about->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    auto* ok = about->findChild<QPushButton*>(QStringLiteral("Button1"));
    scroll->ensureWidgetVisible(ok);
    EXPECT_TRUE(about->rect().contains(QRect(ok->mapTo(about, QPoint(0, 0)), ok->size())));
    ok->click();
  });
  dialogs.ShowModal(f.Form2);
  EXPECT_TRUE(looked);

  test::ScriptedDialogs pump;
  const MountTable mounts;
  Tfrm_SplashScreen splash(mounts, pump);
  Binder binder([](const std::exception&) {});
  SplashWindow window(splash, binder);
  window.show();
  ExpectWithinArea(window, "splash");
}

}  // namespace
}  // namespace jov::qt
