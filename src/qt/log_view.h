// The debug window: a view that paints the memo's own lines, one row each, all of one
// height, so that a log of a million lines costs the window no copy of them and a new
// line no work over the old ones; a line becomes text only while it is painted. A
// range of lines is selected with the mouse or the keys and copied whole.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <cstddef>

#include "controls/controls.h"

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

namespace jov::qt {

class LogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  LogView(const TMemo& memo, QWidget* parent);

  // Takes in the lines the memo gained since the last call (true when there are any),
  // or starts again from none after the memo was cleared.
  bool Sync();
  void ScrollToEnd();

  int RowCount() const { return shown_; }
  QString RowText(int row) const;
  // Where a row is in the viewport, and the row under a point of it (-1 past the end).
  QRect RowRect(int row) const;
  int RowAt(int y) const;
  int TopRow() const;
  int RowHeight() const;

  // The selected lines whole, in their order, one a line; empty when none is.
  QString SelectedText() const;
  void CopySelection() const;
  void SelectAll();
  // The rows from, to (either way round) selected, the cursor on to.
  void Select(int from, int to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int VisibleRows() const;
  void UpdateScrollBars();
  // Moves the cursor (and, unless extending, the anchor) and brings it into view.
  void MoveCursor(int row, bool extend);
  bool Selected(int row) const;

  const TMemo& memo_;
  int shown_ = 0;
  // The longest line shown (in bytes) and its width in pixels, measured once it came.
  int longest_ = -1;
  int textWidth_ = 0;
  int anchor_ = -1;
  int cursor_ = -1;
};

}  // namespace jov::qt
