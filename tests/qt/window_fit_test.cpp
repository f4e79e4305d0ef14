// The main window's outer size against the window manager's requests: a frame that
// comes, changes or goes (maximized, full screen) never makes it resize itself over
// and over, and the normal state comes back at the size it had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "qt/main_window.h"
#include "qt/page_control.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(MainWindowFit, MaximizedAndFullScreenLeaveTheNormalSizeAsItWas) {
  test::TestWindow t;
  MainWindowView view(*t.form);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  Settle();
  const QSize frame = view.frameGeometry().size() - view.size();
  ASSERT_FALSE(frame.isEmpty()) << "the offscreen platform draws a frame";
  const QSize outer = view.frameGeometry().size();
  EXPECT_EQ(outer, QSize(MainWindowView::kDesignWidth, MainWindowView::kDesignHeight));

  const QRect screen = view.screen()->geometry();
  // Full screen drops the frame; maximized keeps it. Each state many times, as a user
  // clicking the title bar would.
  for (Qt::WindowState state : {Qt::WindowFullScreen, Qt::WindowMaximized}) {
    for (int i = 0; i < 20; ++i) {
      view.setWindowState(state);
      Settle();
      EXPECT_EQ(view.windowState(), state);
      EXPECT_LE(view.width(), screen.width());
      EXPECT_LE(view.height(), screen.height());
      view.setWindowState(Qt::WindowNoState);
      // The size comes back through queued events, later on a loaded machine.
      (void)QTest::qWaitFor([&] { return view.frameGeometry().size() == outer; }, 2000);
      EXPECT_EQ(view.frameGeometry().size(), outer) << state << " " << i;
    }
  }
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    EXPECT_EQ(view.size(), outer - frame);
  }
  // At the design size every page fits without a scroll bar.
  auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("pagesScroll"));
  ASSERT_NE(scroll, nullptr);
  for (int page = 0; page < 4; ++page) {
    view.Pages()->setCurrentIndex(page);
    Settle();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << page << " " << view.Pages()->minimumSizeHint().width();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << page << " " << view.Pages()->minimumSizeHint().height();
  }
}

}  // namespace
}  // namespace jov::qt
