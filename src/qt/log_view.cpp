/*
 * Draws the lines of a memo in a scroll area and keeps no copy of them: painting and copying read
 * the memo by row. Sync must follow a change of the memo, since rows count only up to shown_, the
 * number it last took over. The vertical scroll bar counts rows and the horizontal one pixels. The
 * selection is whole rows between anchor_ and cursor_, in either order, with -1 for none; mouse
 * and keys both change it through MoveCursor.
 */
#include "qt/log_view.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>
#include <climits>

#include "qt/text.h"

namespace jov::qt {

namespace {
constexpr int kTextMargin = 3;
}  // namespace

LogView::LogView(const TMemo& memo, QWidget* parent) : QAbstractScrollArea(parent), memo_(memo) {
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* copy = new QAction(tr("&Copy"), this);
  connect(copy, &QAction::triggered, this, &LogView::CopySelection);
  addAction(copy);
  auto* all = new QAction(tr("Select &All"), this);
  connect(all, &QAction::triggered, this, &LogView::SelectAll);
  addAction(all);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

// Takes over the memo's new lines and returns true only if there were some, so a memo cleared to
// empty gives false. It does not scroll; ScrollToEnd is a separate call.
bool LogView::Sync() {
  const int now = static_cast<int>(std::min<std::size_t>(memo_.Count(), INT_MAX));
  if (now < shown_) {
    // The memo only grows or is cleared: fewer lines means it was cleared, and what it
    // holds now came after that.
    shown_ = 0;
    longest_ = -1;
    textWidth_ = 0;
    // The old row numbers would point at other lines or past the end.
    anchor_ = cursor_ = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
  }
  if (now == shown_) {
    UpdateScrollBars();
    viewport()->update();
    return false;
  }
  const int before = longest_;
  // Only the added rows are compared, by length and not by pixels, so a growing log costs little
  // per call. On a tie the earlier row stays and nothing is measured again.
  for (int row = shown_; row < now; ++row) {
    if (longest_ < 0 ||
        memo_.Line(static_cast<std::size_t>(row)).size() > memo_.Line(static_cast<std::size_t>(longest_)).size())
      longest_ = row;
  }
  shown_ = now;
  // The margin counts on both sides: a line of 100 pixels gives 106.
  if (longest_ != before) textWidth_ = fontMetrics().horizontalAdvance(RowText(longest_)) + 2 * kTextMargin;
  UpdateScrollBars();
  viewport()->update();
  return true;
}

void LogView::ScrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

QString LogView::RowText(int row) const {
  if (row < 0 || row >= shown_) return {};
  return ToQt(memo_.Line(static_cast<std::size_t>(row)));
}

int LogView::RowHeight() const { return fontMetrics().height() + 2; }
int LogView::TopRow() const { return verticalScrollBar()->value(); }
// Counts whole rows only, but at least 1, so that paging still moves in a very low viewport.
int LogView::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight()); }

QRect LogView::RowRect(int row) const { return {0, (row - TopRow()) * RowHeight(), viewport()->width(), RowHeight()}; }

int LogView::RowAt(int y) const {
  // Rounds down for negative y too, where plain division would round towards zero: with rows of 20
  // pixels, -1 to -20 give the row above the top one and -21 the one before it.
  const int row = TopRow() + (y < 0 ? -1 - (-1 - y) / RowHeight() : y / RowHeight());
  return row >= 0 && row < shown_ ? row : -1;
}

void LogView::UpdateScrollBars() {
  QScrollBar* v = verticalScrollBar();
  // The maximum is the top row that puts the last line at the bottom: 100 lines with 20 visible
  // give 80.
  v->setRange(0, std::max(0, shown_ - VisibleRows()));
  v->setPageStep(VisibleRows());
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, textWidth_ - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

bool LogView::Selected(int row) const {
  return anchor_ >= 0 && row >= std::min(anchor_, cursor_) && row <= std::max(anchor_, cursor_);
}

void LogView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPalette& pal = palette();
  const int height = RowHeight();
  const int first = std::max(0, RowAt(event->rect().top()));
  const int x = kTextMargin - horizontalScrollBar()->value();
  for (int row = first; row < shown_; ++row) {
    const QRect r = RowRect(row);
    if (r.top() > event->rect().bottom()) break;
    if (Selected(row)) {
      painter.fillRect(r, pal.brush(QPalette::Highlight));
      painter.setPen(pal.color(QPalette::HighlightedText));
    } else {
      painter.setPen(pal.color(QPalette::Text));
    }
    // The rectangle is as wide as the longest line, because drawText clips to it and a narrower
    // one would cut text that is scrolled into view.
    painter.drawText(QRect(x, r.top(), std::max(textWidth_, r.width()), height), Qt::AlignLeft | Qt::AlignVCenter,
                     RowText(row));
  }
}

void LogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The height sets how many rows fit and the width how far the text scrolls, so both ranges
  // change with the size.
  UpdateScrollBars();
}

// Moves the cursor to row, clamped to the lines there are, so callers may pass a row out of range.
// Without extend the selection shrinks to that row. It scrolls just far enough: with top row 10
// and 20 visible, row 30 sets the top to 11.
void LogView::MoveCursor(int row, bool extend) {
  if (shown_ == 0) return;
  row = std::clamp(row, 0, shown_ - 1);
  cursor_ = row;
  if (!extend || anchor_ < 0) anchor_ = row;
  if (row < TopRow()) {
    verticalScrollBar()->setValue(row);
  } else if (row >= TopRow() + VisibleRows()) {
    verticalScrollBar()->setValue(row - VisibleRows() + 1);
  }
  viewport()->update();
}

void LogView::Select(int from, int to) {
  if (shown_ == 0) return;
  // Set before MoveCursor, which keeps an existing anchor when extending. Select(5, 2) thus
  // selects rows 2 to 5 with the cursor on 2.
  anchor_ = std::clamp(from, 0, shown_ - 1);
  MoveCursor(to, true);
}

// Sets both ends directly and not through MoveCursor, which would scroll to the last line.
void LogView::SelectAll() {
  if (shown_ == 0) return;
  anchor_ = 0;
  cursor_ = shown_ - 1;
  viewport()->update();
}

void LogView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const int y = static_cast<int>(event->position().y());
  const int row = RowAt(y);
  // A click below the last line takes the last line; in an empty log MoveCursor ignores the -1.
  MoveCursor(row >= 0 ? row : shown_ - 1, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) == 0 || anchor_ < 0) return;
  // Dragged above or below the rows: the selection follows, scrolling.
  const int y = static_cast<int>(event->position().y());
  // Above the viewport each move event goes one row up. Below the last line RowAt gives -1, so the
  // row is computed from y and MoveCursor clamps it.
  const int row = y < 0 ? TopRow() - 1 : RowAt(y) >= 0 ? RowAt(y) : TopRow() + y / RowHeight();
  MoveCursor(row, true);
}

void LogView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
  // Without a cursor the keys start from the top visible row.
  const int at = cursor_ < 0 ? TopRow() : cursor_;
  switch (event->key()) {
    case Qt::Key_Up:
      MoveCursor(at - 1, extend);
      break;
    case Qt::Key_Down:
      MoveCursor(at + 1, extend);
      break;
    case Qt::Key_PageUp:
      MoveCursor(at - VisibleRows(), extend);
      break;
    case Qt::Key_PageDown:
      MoveCursor(at + VisibleRows(), extend);
      break;
    case Qt::Key_Home:
      MoveCursor(0, extend);
      break;
    case Qt::Key_End:
      MoveCursor(shown_ - 1, extend);
      break;
    case Qt::Key_Left:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Right:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      // Leaves before accept, so the base class decides what becomes of the key.
      return;
  }
  event->accept();
}

QString LogView::SelectedText() const {
  if (anchor_ < 0) return {};
  QStringList lines;
  for (int row = std::min(anchor_, cursor_); row <= std::max(anchor_, cursor_); ++row) lines << RowText(row);
  return lines.join(QLatin1Char('\n'));
}

void LogView::CopySelection() const {
  // Without a selection the clipboard keeps what it holds instead of receiving an empty text.
  if (anchor_ < 0) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(SelectedText());
}

}  // namespace jov::qt
