// The debug window: a list over the memo's own lines, one row each, all of one height,
// so that a log of a million lines costs the window no copy of them; a line becomes
// text only while it is painted.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <cstddef>

#include "controls/controls.h"

class QKeyEvent;
class QResizeEvent;

namespace jov::qt {

class LogModel : public QAbstractListModel {
  Q_OBJECT

 public:
  LogModel(const TMemo& memo, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Takes in the lines the memo gained since the last call (true when there are any),
  // or starts again from none after the memo was cleared.
  bool Sync();
  // The row of the longest line shown (in bytes), -1 when there is none.
  int LongestRow() const { return longest_; }

 private:
  const TMemo& memo_;
  int shown_ = 0;
  int longest_ = -1;
};

class LogView : public QListView {
  Q_OBJECT

 public:
  explicit LogView(QWidget* parent);
  // Every row takes the width of the longest line, so that the list scrolls sideways
  // to the end of any line; measured only when the longest line changes.
  void FitWidth();
  // The selected lines whole, in their order, one a line.
  QString SelectedText() const;
  void CopySelection() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Rows at least as wide as the list, so that a selection reaches across it.
  void ApplyWidth();
  int measuredRow_ = -1;
  int textWidth_ = 0;
};

}  // namespace jov::qt
