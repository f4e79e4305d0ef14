#include "qt/grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "qt/binder.h"
#include "qt/grid_model.h"

namespace jov::qt {

namespace {

// Fixed cells get the frame of a header; with vertical lines the normal cells are
// parted by a line on their right.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(const TStringGrid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The rows in conflict are bold as well as red.
    if (index.row() >= grid_.FixedRows && index.column() >= grid_.FixedCols && grid_.RowMarked(index.row())) {
      option->font.setBold(true);
    }
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const bool fixed = index.row() < grid_.FixedRows || index.column() < grid_.FixedCols;
    if (!fixed && !grid_.VertLines) return;
    painter->save();
    const QRect r = option.rect;
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(r.topRight(), r.bottomRight());
    if (fixed) {
      painter->drawLine(r.bottomLeft(), r.bottomRight());
      painter->setPen(option.palette.color(QPalette::Light));
      painter->drawLine(r.topLeft(), r.topRight());
      painter->drawLine(r.topLeft(), r.bottomLeft());
    }
    painter->restore();
  }

 private:
  const TStringGrid& grid_;
};

}  // namespace

GridView::GridView(TStringGrid& grid, Binder& binder, int rowHeight, QWidget* parent)
    : QTableView(parent), grid_(grid), binder_(binder), model_(new GridModel(grid, this)) {
  setModel(model_);
  setItemDelegate(new CellDelegate(grid_, this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  // A path cut to the width keeps its start and its file name.
  setTextElideMode(Qt::ElideMiddle);
  setShowGrid(false);
  // Tab moves on to the next control, as in the window's tab order, not along the cells.
  setTabKeyNavigation(false);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(4);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Every row has the same height, which keeps a grid of many rows cheap.
  verticalHeader()->setMinimumSectionSize(4);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  binder_.Common(grid_, this);
  connect(model_, &GridModel::GridChanged, this, &GridView::SyncFromGrid);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GridView::SelectionFromUser);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int col, int, int size) { ColumnResizedByUser(col, size); });
  connect(this, &QAbstractItemView::clicked, this, [this] { binder_.Act([this] { grid_.UserClick(); }); });
  SyncFromGrid();
}

GridView::~GridView() = default;

void GridView::SyncFromGrid() {
  syncing_ = true;
  for (int c = 0; c < grid_.ColCount(); ++c) {
    if (horizontalHeader()->sectionSize(c) != ShownWidth(c)) horizontalHeader()->resizeSection(c, ShownWidth(c));
  }
  QItemSelectionModel* sel = selectionModel();
  const int top = grid_.SelTop(), bottom = grid_.SelBottom();
  if (top < 0) {
    sel->clearSelection();
  } else {
    const int firstCol = std::min(grid_.FixedCols, grid_.ColCount() - 1);
    const QItemSelection range(model_->index(top, 0), model_->index(bottom, grid_.ColCount() - 1));
    sel->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sel->setCurrentIndex(model_->index(top, firstCol), QItemSelectionModel::NoUpdate);
  }
  syncing_ = false;
}

int GridView::StretchColumn() const {
  return stretchColumn_ >= 0 ? std::min(stretchColumn_, grid_.ColCount() - 1) : grid_.ColCount() - 1;
}

int GridView::ShownWidth(int col) const {
  if (col != StretchColumn() || grid_.ColCount() < 2) return grid_.ColWidth(col);
  // The column takes the room the others leave, so a wider window shows more of its
  // names (the Preview's new ones among them); the grid keeps its own width.
  int others = 0;
  for (int c = 0; c < grid_.ColCount(); ++c) {
    if (c != col) others += grid_.ColWidth(c);
  }
  return std::max(grid_.ColWidth(col), viewport()->width() - others);
}

void GridView::updateGeometries() {
  QTableView::updateGeometries();
  // The viewport's width changes with the window and with the vertical scroll bar.
  const int col = StretchColumn();
  if (syncing_ || grid_.ColCount() < 2 || horizontalHeader()->sectionSize(col) == ShownWidth(col)) return;
  syncing_ = true;
  horizontalHeader()->resizeSection(col, ShownWidth(col));
  syncing_ = false;
}

void GridView::SelectionFromUser() {
  // Changes that the model makes while it follows the grid are not the user's.
  if (syncing_ || model_->Following()) return;
  int top = -1, bottom = -1;
  for (const QItemSelectionRange& r : selectionModel()->selection()) {
    top = top < 0 ? r.top() : std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
  }
  if (top == grid_.SelTop() && bottom == grid_.SelBottom()) return;
  syncing_ = true;
  binder_.Act([&] { grid_.Select(top, bottom); });
  syncing_ = false;
}

void GridView::ColumnResizedByUser(int col, int size) {
  if (syncing_ || col >= grid_.ColCount() || grid_.ColWidth(col) == size || ShownWidth(col) == size) return;
  syncing_ = true;
  binder_.Act([&] { grid_.SetColWidth(col, size); });
  syncing_ = false;
}

void GridView::BindTopRow(std::function<int()> get, std::function<void(int)> set) {
  getTopRow_ = std::move(get);
  setTopRow_ = std::move(set);
  // Rows scroll whole, so the scroll bar's value is the first row shown.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!syncing_ && setTopRow_) binder_.Act([&] { setTopRow_(value); });
  });
}

void GridView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta != 0 && grid_.OnMouseWheel) binder_.Act([&] { grid_.OnMouseWheel(delta < 0); });
  if (!getTopRow_) {
    QTableView::wheelEvent(event);
    return;
  }
  syncing_ = true;
  verticalScrollBar()->setValue(getTopRow_());
  syncing_ = false;
  event->accept();
}

void GridView::mousePressEvent(QMouseEvent* event) {
  dragFrom_ = -1;
  dragging_ = false;
  // As the grid of the design does, rows are dragged by their fixed cells; a drag over the
  // other cells selects a range.
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton && grid_.OnRowMoved && columnAt(pos.x()) >= 0 &&
      columnAt(pos.x()) < grid_.FixedCols) {
    dragFrom_ = rowAt(pos.y());
    pressPos_ = pos;
  }
  QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ >= 0) {
    if (!dragging_ &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
      dragging_ = true;
      viewport()->setCursor(Qt::SizeVerCursor);
    }
    if (dragging_) return;  // a drag moves the row, it does not stretch the selection
  }
  QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    viewport()->unsetCursor();
    const int from = dragFrom_;
    const int to = rowAt(event->position().toPoint().y());
    dragging_ = false;
    dragFrom_ = -1;
    if (from >= 0 && to >= 0 && to != from && grid_.OnRowMoved) binder_.Act([&] { grid_.OnRowMoved(from, to); });
  }
  dragFrom_ = -1;
  QTableView::mouseReleaseEvent(event);
}

}  // namespace jov::qt
