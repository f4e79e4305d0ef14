// The view of a string grid: a table over its model that shows the grid's column
// widths, selection, visibility and fixed cells, and hands the user's clicks, keys,
// selections, wheel turns, column resizes and row drags to the grid.
#pragma once

#include <QTableView>
#include <functional>

#include "controls/controls.h"

namespace jov::qt {

class Binder;
class GridModel;

class GridView : public QTableView {
  Q_OBJECT

 public:
  // rowHeight: the design height of a row in pixels.
  GridView(TStringGrid& grid, Binder& binder, int rowHeight, QWidget* parent = nullptr);
  ~GridView() override;

  GridModel* Model() const { return model_; }

  // For a grid whose form keeps its first shown row: the wheel handlers move that row
  // and the view follows it in place of its own wheel scrolling; the user's scrolling
  // is written back.
  // The column that takes the room the others leave (by default the last one).
  void SetStretchColumn(int col) { stretchColumn_ = col; }
  void BindTopRow(std::function<int()> get, std::function<void(int)> set);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void updateGeometries() override;
  // The width a column is shown with: its own, the last one at least the room left.
  int ShownWidth(int col) const;
  int StretchColumn() const;
  void SyncFromGrid();
  void SelectionFromUser();
  void ColumnResizedByUser(int col, int size);

  TStringGrid& grid_;
  Binder& binder_;
  GridModel* model_;
  bool syncing_ = false;
  int stretchColumn_ = -1;
  std::function<int()> getTopRow_;
  std::function<void(int)> setTopRow_;
  int dragFrom_ = -1;
  bool dragging_ = false;
  QPoint pressPos_;
};

}  // namespace jov::qt
