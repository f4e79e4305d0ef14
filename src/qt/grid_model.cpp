#include "qt/grid_model.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStyle>

#include "qt/colours.h"
#include "qt/text.h"

namespace jov::qt {

GridModel::GridModel(TStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(grid.RowCount()), cols_(grid.ColCount()) {
  subscription_ = grid_.Subscribe([this] { Follow(); });
}

GridModel::~GridModel() { grid_.Unsubscribe(subscription_); }

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

bool GridModel::IsFixed(int row, int col) const { return row < grid_.FixedRows || col < grid_.FixedCols; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row(), col = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(grid_.CellView(col, row));
    case Qt::BackgroundRole:
      if (IsFixed(row, col)) return QApplication::palette().button();
      return {};
    case Qt::ForegroundRole:
      if (IsFixed(row, col)) return QApplication::palette().buttonText();
      // A row of a file in conflict: the run would stop there. Red that reads on the
      // palette's base, light or dark.
      if (grid_.RowMarked(row)) return MarkColour(QApplication::palette());
      return {};
    case Qt::DecorationRole:
      // A warning sign before the name (and bold text, drawn by the view), for a user
      // who cannot tell red.
      if (col == grid_.FixedCols && !IsFixed(row, col) && grid_.RowMarked(row)) {
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      }
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (IsFixed(index.row(), index.column())) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::Follow() {
  following_ = true;
  const int rows = grid_.RowCount();
  const int cols = grid_.ColCount();
  if (rows > rows_) {
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows(QModelIndex(), rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  if (cols != cols_) {
    beginResetModel();
    cols_ = cols;
    endResetModel();
  }
  // Any cell may have changed; the views repaint only what they show.
  Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1),
                     {Qt::DisplayRole, Qt::ForegroundRole, Qt::DecorationRole});
  following_ = false;
  Q_EMIT GridChanged();
}

}  // namespace jov::qt
