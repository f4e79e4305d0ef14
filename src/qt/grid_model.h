// A string grid of the core as a Qt table model: the cells are read from the grid on
// every request, so a grid of any size costs no widget and no copy of its texts.
#pragma once

#include <QAbstractTableModel>

#include "controls/controls.h"

namespace jov::qt {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The grid must outlive the model.
  explicit GridModel(TStringGrid& grid, QObject* parent = nullptr);
  ~GridModel() override;

  TStringGrid& Grid() { return grid_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // True for the cells of the fixed rows and columns (row numbers, the header).
  bool IsFixed(int row, int col) const;
  // True while the model tells its views of a change of the grid.
  bool Following() const { return following_; }

 Q_SIGNALS:
  // After the grid told of a change and the model has followed it.
  void GridChanged();

 private:
  void Follow();

  TStringGrid& grid_;
  int subscription_;
  // The shape the attached views were last told of: Qt's protocol announces row
  // changes against it, so it may lag the grid only until the grid's notification.
  int rows_;
  int cols_;
  bool following_ = false;
};

}  // namespace jov::qt
