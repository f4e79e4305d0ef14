// The main window's views over the form: each widget shows its control's state and
// hands what the user does back to the control and its handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <filesystem>
#include <map>

#include "qt/add_folder_window.h"
#include "qt/grid_view.h"
#include "qt/log_view.h"
#include "qt/main_window.h"
#include "qt/page_control.h"
#include "qt/updown_widget.h"
#include "support/test_window.h"

namespace jov::qt {
namespace {

struct MainViewFixture : ::testing::Test {
  test::TestWindow t;
  Tfrm_Main& f = *t.form;
  MainWindowView view{f};

  template <typename W>
  W* Widget(const char* name) {
    W* w = view.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* name) { return Widget<QLabel>(name)->text(); }
};

TEST_F(MainViewFixture, EditShowsItsTextAndTakesTyping) {
  auto* edit = Widget<QLineEdit>("unknownArtist");
  EXPECT_EQ(edit->text(), "Unknown Artist");
  edit->clear();
  QTest::keyClicks(edit, "Nobody");
  EXPECT_EQ(f.unknownArtist.Text(), "Nobody");
  // The edit holds at most 30 characters, as its control does.
  QTest::keyClicks(edit, QString(40, QLatin1Char('x')));
  EXPECT_EQ(f.unknownArtist.Text(), "Nobody" + std::string(24, 'x'));
  f.unknownArtist.SetText("Set by the program");
  EXPECT_EQ(edit->text(), "Set by the program");

  // A byte that is not UTF-8 comes back as it was when the user types beside it.
  auto* param = Widget<QLineEdit>("ConvText1");
  f.ConvText1.SetText("caf\xe9");
  param->end(false);
  QTest::keyClicks(param, "s");
  EXPECT_EQ(f.ConvText1.Text(), "caf\xe9s");
}

TEST_F(MainViewFixture, CheckBoxShowsAndTogglesItsControl) {
  auto* box = Widget<QCheckBox>("cfgAutoSort");
  EXPECT_EQ(box->text(), "File List re-sorting");
  EXPECT_TRUE(Widget<QCheckBox>("cfgDebug")->isChecked());  // checked by the start-up
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(f.cfgAutoSort.Checked());
  f.cfgAutoSort.SetChecked(false);
  EXPECT_FALSE(box->isChecked());
}

TEST_F(MainViewFixture, AddFilesClickRunsTheHandlerWithTheDialogsAnswer) {
  const std::string a = t.dir.File("a.mp3", "12345"), b = t.dir.File("b.mp3");
  t.dialogs.Answer("OpenDialog1", {a, b});
  QTest::mouseClick(Widget<QPushButton>("AddFilesButton"), Qt::LeftButton);

  ASSERT_EQ(f.FileList.Count(), 2u);
  auto* grid = Widget<GridView>("fnamelist");
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->index(1, 1).data().toString().toStdString(), b);
  EXPECT_EQ(view.findChild<QLabel*>("status.panel1")->text(), "2 files / 0K");

  // Cancelled: the handler's status text.
  QTest::mouseClick(Widget<QPushButton>("AddFilesButton"), Qt::LeftButton);
  EXPECT_EQ(view.findChild<QLabel*>("status.panel3")->text(), "You didn't select any files!");
}

TEST_F(MainViewFixture, EnterInAnEditRunsAddFilesOnlyOnTheFilesPage) {
  t.dialogs.Answer("OpenDialog1", {t.dir.File("c.txt")});
  // An edit of the Setup page: no file dialog from a page that is not shown.
  view.Pages()->setCurrentIndex(2);
  auto* setupEdit = Widget<QLineEdit>("unknownArtist");
  setupEdit->setFocus();
  QTest::keyClick(setupEdit, Qt::Key_Return);
  EXPECT_EQ(t.dialogs.Pending("OpenDialog1"), 1u);
  EXPECT_EQ(f.FileList.Count(), 0u);

  view.Pages()->setCurrentIndex(0);
  auto* edit = Widget<QLineEdit>("ConvText1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(f.FileList.Count(), 1u);
}

TEST_F(MainViewFixture, EnterOnUndoRunUndoesOnceAndThenWaitsForARecordChosenAgain) {
  std::filesystem::create_directories(t.dir.Path("sd/JOV-Undo"));
  const std::string a = t.dir.File("a.txt");
  t.Add({a});
  t.AddFilter(0, "x_");
  f.renchk.SetChecked(true);
  f.gobutton.Click();
  view.show();
  view.Pages()->setCurrentIndex(3);
  auto* grid = Widget<GridView>("undo");
  grid->selectRow(1);
  ASSERT_EQ(f.undo.SelTop(), 1);
  auto* button = Widget<QPushButton>("UndoRunButton");
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_TRUE(std::filesystem::exists(a));
  ASSERT_EQ(t.dialogs.questions.size(), 1u);
  EXPECT_FALSE(button->isEnabled());
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : &view, Qt::Key_Return);
  EXPECT_EQ(t.dialogs.questions.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(a));
  grid->selectRow(1);
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(MainViewFixture, TabsAreFlatButtonsThatLightUpUnderTheMouse) {
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTabBar* bar = view.Pages()->tabBar();
  const QPalette& pal = bar->palette();
  auto colourIn = [&](int tab) {
    const QRect r = bar->tabRect(tab);
    return bar->grab().toImage().pixel(r.left() + 4, r.top() + 4) | 0xff000000u;
  };
  EXPECT_EQ(view.Pages()->HoveredTab(), -1);
  EXPECT_EQ(colourIn(2), pal.color(QPalette::Window).rgb());  // flat: no face of its own
  QTest::mouseMove(bar, bar->tabRect(2).center());
  EXPECT_EQ(view.Pages()->HoveredTab(), 2);
  EXPECT_EQ(colourIn(2), pal.color(QPalette::Highlight).rgb());
  EXPECT_EQ(colourIn(0), pal.color(QPalette::Midlight).rgb());  // the open page, pressed in
  QTest::mouseMove(bar, bar->tabRect(1).center());
  EXPECT_EQ(view.Pages()->HoveredTab(), 1);
  EXPECT_EQ(colourIn(2), pal.color(QPalette::Window).rgb());
}

TEST_F(MainViewFixture, ThePreviewsNewNamesTakeTheRoomOfAWideWindow) {
  t.Add({t.dir.File("a_long_name_for_a_file.mp3")});
  t.AddFilter(0, "x_");
  view.show();
  view.resize(1600, 600);
  view.Pages()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  auto* preview = Widget<GridView>("FilesPreview");
  QHeaderView* header = preview->horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), f.FilesPreview.ColWidth(0));
  EXPECT_EQ(header->sectionSize(2), f.FilesPreview.ColWidth(2));
  EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), preview->viewport()->width());
  EXPECT_GT(header->sectionSize(1), 1000);
}

TEST_F(MainViewFixture, ALongStatusTextLeavesTheThirdPanelWholeInTheWindow) {
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const int width = view.width();
  f.status.SetPanel(2, "[#] Stopped at \"" + std::string(120, 'n') + ".mp3\" (file 3 of 5): the new name exists");
  QCoreApplication::processEvents();
  auto* panel = view.findChild<QLabel*>(QStringLiteral("status.panel3"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(view.width(), width);
  EXPECT_LE(panel->mapTo(&view, QPoint(panel->width(), 0)).x(), view.width());
  EXPECT_GT(panel->width(), 100);
  // The panel shows its start and "…"; its tooltip shows the whole text.
  QHelpEvent hover(QEvent::ToolTip, QPoint(10, 5), panel->mapToGlobal(QPoint(10, 5)));
  QApplication::sendEvent(panel, &hover);
  EXPECT_EQ(QToolTip::text(), panel->text());
  EXPECT_TRUE(QToolTip::text().endsWith("the new name exists"));
  QToolTip::hideText();
}

TEST_F(MainViewFixture, TheWindowsShowTheProgramsIcon) {
  const QIcon icon = view.windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.pixmap(16, 16).isNull());
  EXPECT_FALSE(icon.pixmap(256, 256).isNull());
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey());  // the secondary windows too
  // Every size the program carries, each decoded at its own size and painted whole.
  const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
  EXPECT_EQ(icon.availableSizes(), sizes);
  EXPECT_EQ(icon.pixmap(24, 24).size(), QSize(24, 24));
  QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied);
  painted.fill(Qt::transparent);
  {
    QPainter p(&painted);
    icon.paint(&p, QRect(4, 4, 32, 32));
  }
  EXPECT_EQ(painted.pixelColor(1, 1).alpha(), 0);
  EXPECT_EQ(painted.pixelColor(20, 20).rgba(), icon.pixmap(32, 32).toImage().pixelColor(16, 16).rgba());
}

TEST_F(MainViewFixture, EscapeStopsARunningDupeCheckWhereverTheFocusWent) {
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back(t.dir.File("d" + std::to_string(i), std::string(64, 'x')));
  t.Add(files);
  view.show();
  auto* button = Widget<QPushButton>("DupeCheckButton");
  button->setFocus();
  // At the first progress step the five buttons are greyed, so the focus has left the
  // button when the user presses Escape.
  t.dialogs.Pump([&] {
    EXPECT_FALSE(button->isEnabled());
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &view;
    QTest::keyClick(target, Qt::Key_Escape);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(t.dialogs.boxes, (std::vector<std::string>{"Information: Requested to abort dupe checking!"}));
  EXPECT_TRUE(button->isEnabled());
  // Afterwards Escape means nothing to the check.
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_EQ(f.status.Panel(2), "You requested to abort processing!");
  EXPECT_FALSE(f.AbortRequested);
}

TEST_F(MainViewFixture, ATypeWithoutParametersLeavesTheLowerGroupInPlace) {
  view.show();
  QCoreApplication::processEvents();
  auto place = [&](const char* name) { return Widget<QWidget>(name)->mapTo(&view, QPoint(0, 0)); };
  const char* lower[] = {"ConvType", "AddQueueButton", "convq", "gobutton", "aboutButton", "renchk"};
  std::vector<QPoint> before;
  for (const char* name : lower) before.push_back(place(name));
  // Prefix (one parameter), Remove track no (none), Replace (two).
  for (int type : {0, 4, 2}) {
    f.ConvType.Select(type);
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < std::size(lower); ++i) EXPECT_EQ(place(lower[i]), before[i]) << lower[i] << type;
    EXPECT_EQ(Widget<QLineEdit>("ConvText1")->isVisible(), type != 4);
  }
  f.ConvType.Select(0);
  QCoreApplication::processEvents();
  // One parameter: its edit takes the room of both.
  EXPECT_GT(Widget<QLineEdit>("ConvText1")->width(), Widget<QLabel>("ConvOpt2")->x());
}

TEST_F(MainViewFixture, TabWalksThePageInItsOrderAndLeavesTheGrids) {
  t.Add({t.dir.File("1.mp3"), t.dir.File("2.mp3"), t.dir.File("3.mp3")});
  f.ConvType.Select(2);  // both parameter edits shown
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  Widget<QWidget>("fnamelist")->setFocus();
  std::vector<std::string> order{"fnamelist"};
  for (int i = 0; i < 16; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"fnamelist", "AddFilesButton", "AddFolderButton", "ClearListButton",
                                             "DupeCheckButton", "ConvHelpButton", "ConvType", "ConvText1", "ConvText2",
                                             "AddQueueButton", "ClearQueueButton", "LoadFiltersButton",
                                             "SaveFiltersButton", "renchk", "gobutton", "aboutButton", "convq"}));
}

TEST_F(MainViewFixture, AnErrorEscapingAHandlerGoesToTheErrorBox) {
  t.dialogs.Answer("LoadFiltersDlg", {t.dir.File("bad.jvx", "abc\r\n")});
  QTest::mouseClick(Widget<QPushButton>("LoadFiltersButton"), Qt::LeftButton);
  EXPECT_EQ(t.dialogs.boxes,
            (std::vector<std::string>{std::string(kAppTitle) + ": 'abc' is not a valid integer value"}));
}

TEST_F(MainViewFixture, TabsFollowTheWindowsWidth) {
  view.show();
  QCoreApplication::processEvents();
  // The widths are those of the window's outside, frame included.
  EXPECT_EQ(view.frameGeometry().width(), MainWindowView::kDesignWidth);
  const int frame = view.frameGeometry().width() - view.width();
  for (const auto& [width, tab] : {std::pair{800, 189}, std::pair{466, 105}}) {
    view.resize(width - frame, view.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.PageControl1.TabWidth, tab) << width;
    EXPECT_EQ(view.Pages()->tabBar()->tabRect(0).width(), tab) << width;
  }
}

TEST_F(MainViewFixture, OpeningAPageRunsItsEventsAndTheFormMovesThePage) {
  EXPECT_EQ(view.Pages()->currentIndex(), 0);
  t.Add({t.dir.File("one.mp3"), t.dir.File("two.mp3")});
  f.statsProcessed.SetCaption("0");
  view.Pages()->setCurrentIndex(1);  // as a click on the "Preview" tab
  EXPECT_EQ(f.PageControl1.ActivePage(), &f.TabSheet3);
  EXPECT_EQ(Text("statsProcessed"), "2");  // the preview ran on entering the page

  f.PageControl1.SetActivePage(&f.TabSheet4);
  EXPECT_EQ(view.Pages()->currentWidget()->objectName(), "TabSheet4");
}

// The program's window makes the Preview and Undo pages when they are first opened; a
// page made then shows the state its controls took meanwhile, lays out as a page made
// with the window, and takes the focus as it does.
TEST(PagesMadeWhenOpened, ShowTheStateLayOutAndTakeTheFocusAsPagesMadeAtOnce) {
  test::TestWindow late, early;
  MainWindowView lazy(*late.form, MainWindowView::PageBuild::WhenOpened);
  MainWindowView eager(*early.form);
  for (MainWindowView* view : {&lazy, &eager}) {
    view->show();
    view->Form().showchanged.SetChecked(!view->Form().showchanged.Checked());
    view->findChild<QLineEdit*>("ConvText1")->setFocus();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(lazy.findChild<QCheckBox*>("showchanged"), nullptr);  // not made yet
  EXPECT_EQ(lazy.findChild<QPushButton*>("UndoRunButton"), nullptr);
  // The pages scroll on a small screen by the room the largest page needs.
  EXPECT_EQ(lazy.Pages()->minimumSizeHint(), eager.Pages()->minimumSizeHint());
  EXPECT_EQ(lazy.Pages()->sizeHint(), eager.Pages()->sizeHint());

  // Each page as the user opens it: a click on its tab, the focus in the page before.
  for (int page = 1; page < 4; ++page) {
    std::map<QString, QRect> places[2];
    QString focus[2];
    for (int i = 0; i < 2; ++i) {
      MainWindowView& view = i == 0 ? lazy : eager;
      // The focus moves in the window that is active.
      view.activateWindow();
      for (int wait = 0; wait < 100 && QApplication::activeWindow() != &view; ++wait) QTest::qWait(10);
      ASSERT_EQ(QApplication::activeWindow(), &view);
      QTabBar* bar = view.Pages()->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
      QCoreApplication::processEvents();
      ASSERT_EQ(view.Pages()->currentIndex(), page);
      QWidget* shown = view.Pages()->currentWidget();
      for (QWidget* w : shown->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && w->isVisible())
          places[i][w->objectName()] = QRect(w->mapTo(&view, QPoint(0, 0)), w->size());
      }
      focus[i] = view.focusWidget() != nullptr ? view.focusWidget()->objectName() : QString();
    }
    EXPECT_FALSE(places[0].empty()) << page;
    EXPECT_EQ(places[0], places[1]) << page;
    EXPECT_EQ(focus[0], focus[1]) << page;
  }
  auto* changed = lazy.findChild<QCheckBox*>("showchanged");
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->isChecked(), late.form->showchanged.Checked());
  EXPECT_EQ(changed->isChecked(), eager.findChild<QCheckBox*>("showchanged")->isChecked());
  EXPECT_TRUE(lazy.findChild<QPushButton*>("UndoRunButton")->isVisible());
}

TEST(PagesMadeWhenOpened, TheFormOpeningAPageMakesIt) {
  test::TestWindow t;
  MainWindowView view(*t.form, MainWindowView::PageBuild::WhenOpened);
  t.Add({t.dir.File("one.mp3"), t.dir.File("two.mp3")});
  t.AddFilter(0, "x_");
  t.form->PageControl1.Open(&t.form->TabSheet3);
  t.form->FinishBackgroundWork();
  QCoreApplication::processEvents();
  auto* preview = view.findChild<GridView*>("FilesPreview");
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->model()->rowCount(), 2);
  EXPECT_EQ(preview->model()->index(1, 1).data().toString().toStdString(), t.form->FilesPreview.Cell(1, 1));
  EXPECT_EQ(view.findChild<QLabel*>("statsProcessed")->text(), "2");
  EXPECT_EQ(view.findChild<GridView*>("undo"), nullptr);
}

TEST_F(MainViewFixture, AlphaArrowsStepThePositionAndTheWindowsOpacity) {
  auto* arrows = Widget<UpDownWidget>("alpha");
  ASSERT_TRUE(arrows->isEnabled());  // the platform of the form can show translucency
  QTest::mouseClick(arrows->DownArrow(), Qt::LeftButton);
  EXPECT_EQ(f.alpha.Position(), 95);
  EXPECT_EQ(Text("alphaamt"), "95%");
  EXPECT_NEAR(view.windowOpacity(), f.WindowAlpha() / 255.0, 0.01);
  EXPECT_LT(view.windowOpacity(), 1.0);
  QTest::mouseClick(arrows->UpArrow(), Qt::LeftButton);
  QTest::mouseClick(arrows->UpArrow(), Qt::LeftButton);  // no wrap past 100
  EXPECT_EQ(f.alpha.Position(), 100);
  EXPECT_DOUBLE_EQ(view.windowOpacity(), 1.0);
}

TEST_F(MainViewFixture, DebugWindowShowsTheLogFollowsItsEndCopiesAndIsCleared) {
  auto* memo = Widget<LogView>("dbug");
  f.dbug.Clear();
  f.LogDebug("[D] first");
  f.LogDebug("[i] second\r\nthird \xff");
  QCoreApplication::processEvents();
  ASSERT_EQ(memo->RowCount(), 3);
  EXPECT_EQ(memo->RowText(0), "[D] first");
  EXPECT_EQ(memo->RowText(1), "[i] second");
  // An escaped byte travels as its lone surrogate, as in every other widget.
  EXPECT_EQ(memo->RowText(2), QStringLiteral("third ") + QChar(0xDCFF));
  QTest::mouseClick(Widget<QPushButton>("debugclear"), Qt::LeftButton);
  EXPECT_EQ(memo->RowCount(), 0);  // at once, not at the next flush
  f.LogDebug("[D] after");
  QCoreApplication::processEvents();
  ASSERT_EQ(memo->RowCount(), 1);
  EXPECT_EQ(memo->RowText(0), "[D] after");

  // Many lines at once: the view follows the newest.
  view.Pages()->setCurrentIndex(2);
  view.show();
  for (int i = 0; i < 3000; ++i) f.LogDebug("line " + std::to_string(i));
  QCoreApplication::processEvents();
  ASSERT_EQ(memo->RowCount(), 3001);
  EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
  const int bottom = memo->viewport()->height() - 1;
  EXPECT_EQ(memo->RowAt(bottom - memo->viewport()->height() % memo->RowHeight()), 3000);

  // A click and a shift-click pick the lines between, whichever comes first; they are
  // copied whole and in their order.
  const auto click = [memo](int row, Qt::KeyboardModifiers keys) {
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, keys, memo->RowRect(row).center());
  };
  click(3000, Qt::NoModifier);
  click(2998, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "line 2997\nline 2998\nline 2999");
  // So does a drag.
  QTest::mousePress(memo->viewport(), Qt::LeftButton, Qt::NoModifier, memo->RowRect(2999).center());
  QTest::mouseMove(memo->viewport(), memo->RowRect(2997).center());
  QTest::mouseRelease(memo->viewport(), Qt::LeftButton, Qt::NoModifier, memo->RowRect(2997).center());
  EXPECT_EQ(memo->SelectedText(), "line 2996\nline 2997\nline 2998");
  // The keys do the same; Ctrl+A takes every line.
  click(2996, Qt::NoModifier);
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(memo->SelectedText(), "line 2995\nline 2996");
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(memo->SelectedText().count(QLatin1Char('\n')), 3000);
  EXPECT_TRUE(memo->SelectedText().startsWith("[D] after\nline 0\n"));
  // Home goes to the first line, and the view with it.
  QTest::keyClick(memo, Qt::Key_Home);
  EXPECT_EQ(memo->TopRow(), 0);
  EXPECT_EQ(memo->SelectedText(), "[D] after");

  // Short lines need no sideways scrolling; a long one scrolls to its end.
  EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
  const std::string longLine = std::string(300, 'W') + " end";
  f.LogDebug(longLine);
  QCoreApplication::processEvents();
  const int longWidth = memo->fontMetrics().horizontalAdvance(QString::fromStdString(longLine));
  EXPECT_GE(memo->horizontalScrollBar()->maximum(), longWidth - memo->viewport()->width());
  QTest::mouseClick(Widget<QPushButton>("debugclear"), Qt::LeftButton);
  EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo->SelectedText(), "");
}

TEST_F(MainViewFixture, WheelOverTheFileGridMovesItsTopRowByTheHandlers) {
  std::vector<std::string> files;
  for (int i = 0; i < 100; ++i) files.push_back(t.dir.File("f" + std::to_string(i)));
  t.Add(files);
  view.show();
  QCoreApplication::processEvents();
  auto* grid = Widget<GridView>("fnamelist");
  auto wheel = [&](int delta) {
    const QPointF at = grid->viewport()->rect().center();
    QWheelEvent e(at, grid->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &e);
  };
  wheel(-120);
  wheel(-120);
  EXPECT_EQ(f.fnamelistTopRow, 20);
  EXPECT_EQ(grid->rowAt(0), 20);
  wheel(120);
  EXPECT_EQ(grid->rowAt(0), 10);
  // Scrolling with the scroll bar is the new start of the next wheel step.
  grid->verticalScrollBar()->setValue(3);
  EXPECT_EQ(f.fnamelistTopRow, 3);
  wheel(120);
  EXPECT_EQ(grid->rowAt(0), 0);
}

TEST_F(MainViewFixture, ClosingTheWindowCleansUpAndSavesWhenAsked) {
  std::filesystem::create_directories(t.dir.Path() + "/sd");
  t.Add({t.dir.File("kept.mp3")});
  QTest::mouseClick(Widget<QCheckBox>("cfgAutoSaveConfig"), Qt::LeftButton);
  view.show();
  view.close();
  EXPECT_EQ(f.FileList.Count(), 0u);
  EXPECT_TRUE(t.dir.Exists("sd/jov.cfg"));
  EXPECT_TRUE(t.dialogs.boxes.empty());
}

TEST_F(MainViewFixture, AddFolderWindowShowsAndHidesWithItsState) {
  view.show();
  AddFolderWindow* window = view.AddFolder();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  QTest::mouseClick(Widget<QPushButton>("AddFolderButton"), Qt::LeftButton);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(f.AddFolderForm->Visible());

  // The folder the user picks goes to the dialog; Add scans it into the file list.
  t.dir.File("tree/x.mp3");
  t.dir.File("tree/sub/y.mp3");
  f.AddFolderForm->dirbox1.SetDirectory(t.dir.Path() + "/tree");
  QTest::mouseClick(window->findChild<QPushButton*>("AddButton"), Qt::LeftButton);
  EXPECT_EQ(f.FileList.Count(), 2u);

  window->close();  // the close box
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(f.AddFolderForm->Visible());
}

}  // namespace
}  // namespace jov::qt
