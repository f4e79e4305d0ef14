// The grid model and view over a string grid: cells read live, rows followed, the
// selection and column widths kept in step both ways, row drags handed to the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "qt/binder.h"
#include "qt/colours.h"
#include "qt/grid_model.h"
#include "qt/grid_view.h"

namespace jov::qt {
namespace {

struct GridFixture : ::testing::Test {
  TStringGrid grid{"g", 2, 1};
  std::vector<std::string> errors;
  Binder binder{[this](const std::exception& e) { errors.push_back(e.what()); }};
};

TEST_F(GridFixture, MarkedRowsAreReadableRedWithASignAndTheirCellsUnchanged) {
  GridModel model(grid);
  grid.SetRowCount(3);
  grid.SetCell(1, 1, "b.mp3");
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  grid.SetRowMarked(1, true);
  ASSERT_GE(changed.count(), 1);
  EXPECT_FALSE(model.data(model.index(2, 1), Qt::ForegroundRole).isValid());
  EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "b.mp3");
  // Not by colour alone: a warning sign at the start of the row.
  EXPECT_TRUE(model.data(model.index(1, 0), Qt::DecorationRole).isValid());
  EXPECT_FALSE(model.data(model.index(2, 0), Qt::DecorationRole).isValid());

  // Red with a contrast of at least 4.5:1 on the base of a light and of a dark palette
  // (pure red has 4:1 on white and 2.7:1 on #3D3D3D).
  const QPalette saved = QApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Base, QColor(0x3D, 0x3D, 0x3D));
  dark.setColor(QPalette::Text, Qt::white);
  QPalette light = saved;
  light.setColor(QPalette::Base, Qt::white);
  for (const QPalette& palette : {light, dark, saved}) {
    QApplication::setPalette(palette);
    const auto colour = model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>();
    EXPECT_GE(Contrast(colour, palette.color(QPalette::Base)), 4.5) << colour.name().toStdString();
    EXPECT_EQ(colour.hslHue(), 0) << colour.name().toStdString();
  }
  QApplication::setPalette(saved);
  EXPECT_NEAR(Contrast(Qt::red, QColor(0x3D, 0x3D, 0x3D)), 2.7, 0.05);
  EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 1e-9);

  grid.ClearMarks();
  EXPECT_FALSE(model.data(model.index(1, 1), Qt::ForegroundRole).isValid());
}

TEST_F(GridFixture, ModelFollowsAHundredThousandRowsAndBack) {
  GridModel model(grid);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  grid.BeginUpdate();
  grid.SetRowCount(100000);
  for (int r = 0; r < 100000; ++r) grid.SetCell(1, r, "/f/" + std::to_string(r));
  grid.EndUpdate();

  ASSERT_EQ(inserted.count(), 1);  // one notification for the whole update
  EXPECT_EQ(model.rowCount(), 100000);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.data(model.index(99999, 1), Qt::DisplayRole).toString(), "/f/99999");
  // Cells are read from the grid, never copied.
  grid.SetCell(1, 5, "changed");
  EXPECT_EQ(model.data(model.index(5, 1), Qt::DisplayRole).toString(), "changed");

  grid.SetRowCount(0);  // the grid keeps one row
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "/f/0");
}

TEST_F(GridFixture, FixedCellsAreNotSelectable) {
  grid.FixedCols = 1;
  GridModel model(grid);
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
  EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsSelectable);
}

TEST_F(GridFixture, SelectionAndColumnWidthsGoBothWays) {
  grid.SetRowCount(10);
  GridView view(grid, binder, 16);
  view.resize(300, 200);
  view.show();

  grid.Select(2, 4);
  const QModelIndexList rows = view.selectionModel()->selectedRows(1);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.front().row() + rows.back().row(), 6);

  // The user selects rows 6 to 8.
  view.selectionModel()->select(QItemSelection(view.model()->index(6, 0), view.model()->index(8, 1)),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(grid.SelTop(), 6);
  EXPECT_EQ(grid.SelBottom(), 8);

  QHeaderView* header = view.horizontalHeader();
  grid.SetColWidth(1, 477);  // wider than the view: shown as it is, and scrolled to
  EXPECT_EQ(header->sectionSize(1), 477);
  header->resizeSection(0, 55);  // as a drag of the column's edge does
  EXPECT_EQ(grid.ColWidth(0), 55);
  // Narrower than the room left: the last column takes the view's width, and more of
  // it as the window grows; the grid keeps the width it was given.
  grid.SetColWidth(1, 77);
  EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1), view.viewport()->width());
  view.resize(600, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1), view.viewport()->width());
  EXPECT_GT(header->sectionSize(1), 400);
  EXPECT_EQ(grid.ColWidth(1), 77);

  // Fewer rows than the selection reaches: the grid drops it, and so does the view.
  grid.SetRowCount(3);
  EXPECT_EQ(grid.SelTop(), -1);
  EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
}

TEST_F(GridFixture, ClicksKeysAndRowDragsReachTheGrid) {
  grid.FixedCols = 1;
  grid.SetRowCount(5);
  int clicks = 0;
  std::vector<std::string> keys;
  std::vector<std::pair<int, int>> moves;
  grid.OnClick = [&] { ++clicks; };
  grid.OnKeyDown = [&](const std::string& k) { keys.push_back(k); };
  grid.OnRowMoved = [&](int from, int to) { moves.emplace_back(from, to); };
  GridView view(grid, binder, 16);
  view.resize(300, 200);
  view.show();

  const QRect cell = view.visualRect(view.model()->index(1, 1));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(clicks, 1);
  QTest::keyClick(&view, Qt::Key_Delete);
  QTest::keyClick(&view, Qt::Key_A);
  EXPECT_EQ(keys, (std::vector<std::string>{"Delete", "65"}));

  // A drag by the fixed cell of row 0 down to row 3.
  const QPoint from = view.visualRect(view.model()->index(0, 0)).center();
  const QPoint to = view.visualRect(view.model()->index(3, 0)).center();
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST_F(GridFixture, ErrorsOfAHandlerGoToTheErrorSink) {
  grid.OnClick = [] { throw std::runtime_error("File not found"); };
  GridView view(grid, binder, 16);
  view.resize(300, 200);
  view.show();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 1)).center());
  EXPECT_EQ(errors, (std::vector<std::string>{"File not found"}));
}

}  // namespace
}  // namespace jov::qt
