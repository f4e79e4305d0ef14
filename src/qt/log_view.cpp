#include "qt/log_view.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "qt/text.h"

namespace jov::qt {

namespace {
int Rows(std::size_t lines) { return static_cast<int>(std::min<std::size_t>(lines, INT_MAX)); }
}  // namespace

LogModel::LogModel(const TMemo& memo, QObject* parent) : QAbstractListModel(parent), memo_(memo) {}

int LogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant LogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_ || role != Qt::DisplayRole) return {};
  return ToQt(memo_.Line(static_cast<std::size_t>(index.row())));
}

bool LogModel::Sync() {
  const int now = Rows(memo_.Count());
  if (now < shown_) {
    // The memo only grows or is cleared: fewer lines means it was cleared, and what it
    // holds now came after that.
    beginResetModel();
    shown_ = 0;
    longest_ = -1;
    endResetModel();
  }
  if (now == shown_) return false;
  for (int row = shown_; row < now; ++row) {
    if (longest_ < 0 ||
        memo_.Line(static_cast<std::size_t>(row)).size() > memo_.Line(static_cast<std::size_t>(longest_)).size())
      longest_ = row;
  }
  beginInsertRows({}, shown_, now - 1);
  shown_ = now;
  endInsertRows();
  return true;
}

LogView::LogView(QWidget* parent) : QListView(parent) {
  setUniformItemSizes(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* copy = new QAction(tr("&Copy"), this);
  connect(copy, &QAction::triggered, this, &LogView::CopySelection);
  addAction(copy);
  auto* all = new QAction(tr("Select &All"), this);
  connect(all, &QAction::triggered, this, &QAbstractItemView::selectAll);
  addAction(all);
}

void LogView::FitWidth() {
  const auto* log = qobject_cast<const LogModel*>(model());
  const int row = log != nullptr ? log->LongestRow() : -1;
  if (row == measuredRow_) return;
  measuredRow_ = row;
  textWidth_ = 0;
  if (row >= 0) {
    // The text's advance and the item's margins, as the style lays out a row of text.
    const QString text = model()->index(row, 0).data().toString();
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    textWidth_ = fontMetrics().horizontalAdvance(text) + margin + 4;
  }
  ApplyWidth();
}

void LogView::ApplyWidth() {
  if (measuredRow_ < 0) {
    setGridSize({});
    return;
  }
  const QSize grid(std::max(textWidth_, viewport()->width()), sizeHintForRow(0));
  if (grid != gridSize()) setGridSize(grid);
}

void LogView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  ApplyWidth();
}

QString LogView::SelectedText() const {
  if (model() == nullptr || selectionModel() == nullptr) return {};
  std::vector<std::pair<int, int>> ranges;
  for (const QItemSelectionRange& r : selectionModel()->selection()) ranges.emplace_back(r.top(), r.bottom());
  std::sort(ranges.begin(), ranges.end());
  QStringList lines;
  int next = 0;  // ranges may overlap
  for (const auto& [top, bottom] : ranges) {
    for (int row = std::max(top, next); row <= bottom; ++row) {
      lines << model()->data(model()->index(row, 0), Qt::DisplayRole).toString();
    }
    next = std::max(next, bottom + 1);
  }
  return lines.join(QLatin1Char('\n'));
}

void LogView::CopySelection() const {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(SelectedText());
}

void LogView::keyPressEvent(QKeyEvent* event) {
  // The list's own copy takes the current line alone.
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace jov::qt
