/*
 * Keeps the state of a window's controls and tells the subscribed observers when it changes.
 * Setters store a value and lead to Changed, while the Click, Select and Open paths also run the
 * handlers assigned to the control. UserSet, UserClick and StateLines drive and describe the
 * controls through plain text and use those same paths. The grid sends its changes through Touch,
 * which holds them back while an update is open.
 */
#include "controls/controls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/utf8.h"

namespace jov {

int Control::Subscribe(std::function<void()> observer) {
  // Ids count up and are not used again after Unsubscribe, so an old id cannot remove a later
  // observer.
  observers_.emplace_back(++nextId_, std::move(observer));
  return nextId_;
}

void Control::Unsubscribe(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void Control::Changed() {
  // An observer must not subscribe or unsubscribe on this control during its call: that would
  // alter the vector being walked.
  for (auto& o : observers_) o.second();
}

void TButton::Click() {
  if (Enabled() && OnClick) OnClick();
}

void TCheckBox::Click() {
  if (!Enabled()) return;
  // The new state is set before OnClick runs, so the handler reads the state after the click.
  SetChecked(!checked_);
  if (OnClick) OnClick();
}

void TEdit::SetText(std::string t) {
  // The limit counts code points, not bytes, and a limit of 0 or less means none. The text is
  // decoded only when it is too long.
  if (maxLength_ > 0 && CodePointCount(t) > static_cast<std::size_t>(maxLength_)) {
    std::u32string cps = DecodeUtf8(t);
    cps.resize(static_cast<std::size_t>(maxLength_));
    t = EncodeUtf8(cps);
  }
  Set(text_, std::move(t));
}

void TComboBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Changed();
}

void TComboBox::Select(int i) {
  // An index outside the list becomes -1, no selection. OnChange runs in either case, even when
  // the same item is chosen again.
  SetItemIndex(i >= 0 && i < static_cast<int>(items_.size()) ? i : -1);
  if (OnChange) OnChange();
}

std::string_view TMemo::LineList::at(std::size_t i) const {
  if (i >= size()) throw std::out_of_range("TMemo line " + std::to_string(i));
  return (*this)[i];
}

void TMemo::Add(std::string_view text) {
  std::size_t start = 0;
  // The loop goes one step past the end so that the last piece is added as well. "a\r\nb" gives
  // two lines, "a\n" gives "a" and an empty line, and an empty text gives one empty line.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines_.Add({text.substr(start, i - start)});
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  Changed();
}

void TMemo::Clear() {
  lines_ = TextRows();
  Changed();
}

std::vector<std::string> TMemo::StateLines() const {
  std::vector<std::string> out;
  out.reserve(Count());
  for (const std::string_view line : Lines()) out.emplace_back(line);
  return out;
}

// A negative index turns into a huge one in the cast, so at() throws for it as for one too large.
void TStatusBar::SetPanel(int i, std::string text) { Set(panels_.at(static_cast<std::size_t>(i)), std::move(text)); }

void TUpDown::SetPosition(int p) { Set(position_, std::clamp(p, min_, max_)); }

void TUpDown::Click(int p) {
  if (!Enabled()) return;
  // The position is clamped before OnClick runs, so the handler sees the value within the range.
  SetPosition(p);
  if (OnClick) OnClick();
}

// There is at least one column and one row, whatever was asked for. From here on rows_ holds no
// fewer rows than rowCount_, but it may hold more.
TStringGrid::TStringGrid(std::string name, int cols, int rows)
    : Control(std::move(name)),
      colWidths_(static_cast<std::size_t>(std::max(cols, 1)), 64),
      rowCount_(std::max(rows, 1)) {
  rows_.Resize(static_cast<std::size_t>(rowCount_));
}

void TStringGrid::Touch() {
  if (updating_ > 0) {
    dirty_ = true;
  } else {
    Changed();
  }
}

void TStringGrid::EndUpdate() {
  // Only the call that brings the count to zero notifies, and it does so once however many changes
  // were noted.
  if (--updating_ == 0 && dirty_) {
    dirty_ = false;
    Changed();
  }
}

void TStringGrid::SetRowCount(int rows) {
  rows = std::max(rows, 1);
  if (rows == rowCount_) return;
  // The stored rows grow here but never shrink. Going from 10 rows to 4 only hides the last six,
  // and their texts show again when the count returns to 10.
  if (static_cast<std::size_t>(rows) > rows_.Count()) rows_.Resize(static_cast<std::size_t>(rows));
  rowCount_ = rows;
  if (selBottom_ >= rowCount_) Select(-1, -1);
  Touch();
}

void TStringGrid::ShowColumn(int col, ColumnText text) {
  if (col < 0 || col >= ColCount()) return;
  shownCol_ = static_cast<std::size_t>(col);
  shown_ = std::move(text);
  // The column's cells below the first are not read again.
  const std::size_t rows = rows_.Count();
  for (std::size_t r = 1; r < rows; ++r) {
    if (!rows_.Cell(r, shownCol_).empty()) rows_.Replace(r, RowWith(r, shownCol_, {}));
  }
  Touch();
}

std::string_view TStringGrid::CellView(int col, int row) const {
  if (col < 0 || row < 0 || row >= rowCount_ || col >= ColCount()) return {};
  const auto r = static_cast<std::size_t>(row);
  // The column's owner is asked first, for the first row too; when it gives nothing, the stored
  // cell is used.
  if (static_cast<std::size_t>(col) == shownCol_) {
    if (const std::optional<std::string_view> text = shown_(r)) return *text;
  }
  return rows_.Cell(r, static_cast<std::size_t>(col));
}

std::vector<std::string_view> TStringGrid::RowWith(std::size_t row, std::size_t col, std::string_view text) const {
  std::vector<std::string_view> cells(colWidths_.size());
  // A col equal to the column count matches no cell, which gives the row as it stands; SetRow and
  // TakeRows use this.
  for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = c == col ? text : rows_.Cell(row, c);
  // Below the first row the column another owner shows keeps no text here.
  if (row > 0 && shownCol_ < cells.size()) cells[shownCol_] = {};
  return cells;
}

void TStringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || row < 0 || row >= rowCount_ || col >= ColCount()) return;
  // Below the first row a text for the shown column is not stored, but the views are still told,
  // as its owner may have a new text.
  if (row > 0 && static_cast<std::size_t>(col) == shownCol_) {
    Touch();
    return;
  }
  if (rows_.Cell(static_cast<std::size_t>(row), static_cast<std::size_t>(col)) == text) {
    // The shown column may show another text than its cell: the views are told.
    if (static_cast<std::size_t>(col) == shownCol_) Touch();
    return;
  }
  const auto r = static_cast<std::size_t>(row);
  rows_.Replace(r, RowWith(r, static_cast<std::size_t>(col), text));
  Touch();
}

void TStringGrid::SetRow(int row, std::initializer_list<std::string_view> texts) {
  if (row < 0 || row >= rowCount_) return;
  const auto r = static_cast<std::size_t>(row);
  const std::size_t cols = colWidths_.size();
  bool same = true;
  std::size_t c = 0;
  for (std::string_view t : texts) {
    // Texts beyond the last column are ignored, and so is the shown column below the first row,
    // whose cell is kept empty.
    if (c < cols && (r == 0 || c != shownCol_) && rows_.Cell(r, c) != t) same = false;
    ++c;
  }
  if (same) {
    // The shown column may show another text now: the views are told.
    if (shownCol_ < std::min(texts.size(), cols)) Touch();
    return;
  }
  // Columns beyond the texts keep their cells.
  std::vector<std::string_view> cells = RowWith(r, cols, {});
  std::copy_n(texts.begin(), std::min(texts.size(), cols), cells.begin());
  // The copy above may have put a text into the shown column, so it is emptied again.
  if (r > 0 && shownCol_ < cols) cells[shownCol_] = {};
  rows_.Replace(r, cells);
  Touch();
}

// Swaps the rows in rather than copying them. With 10 rows held and 3 given, old rows 3 to 9 are
// copied behind the new ones, the old store is cut to 3 and the two are swapped: the grid shows 3
// rows, holds 10, and the caller gets the 3 replaced.
GridRows TStringGrid::TakeRows(GridRows rows) {
  const std::size_t cols = colWidths_.size();
  TextRows& made = rows.rows_;
  const std::size_t n = made.Count();
  // The columns beyond those given keep their texts.
  for (std::size_t i = 0; i < n && i < rows_.Count() && rows.cols_ < cols; ++i) {
    // When neither row has cells beyond the given columns there is nothing to merge, and the row
    // is taken unchanged.
    if (rows_.CellCount(i) <= rows.cols_ && made.CellCount(i) <= rows.cols_) continue;
    std::vector<std::string_view> cells(cols);
    for (std::size_t c = 0; c < cols; ++c) cells[c] = c < rows.cols_ ? made.Cell(i, c) : rows_.Cell(i, c);
    made.Replace(i, cells);
  }
  // The rows given take the places of those they replace, which go back to the caller;
  // the rows beyond keep their cells.
  if (rows_.Count() > n) {
    made.AppendCopy(rows_, n, rows_.Count());
    rows_.Resize(n);
  }
  std::swap(rows_, made);
  // The one row left must not show a text from before in the columns given.
  if (n == 0) {
    std::vector<std::string_view> cells = RowWith(0, cols, {});
    std::fill_n(cells.begin(), std::min(rows.cols_, cols), std::string_view{});
    // Row 0 exists even though none was given: the old rows, at least one, were appended before
    // the swap.
    rows_.Replace(0, cells);
  }
  rowCount_ = std::max(static_cast<int>(n), 1);
  if (selBottom_ >= rowCount_) Select(-1, -1);
  Touch();
  return rows;
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  colWidths_[static_cast<std::size_t>(col)] = width;
  Touch();
}

void TStringGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = w;
  // Widths set for single columns are overwritten as well.
  std::fill(colWidths_.begin(), colWidths_.end(), w);
  Touch();
}

void TStringGrid::SetRowMarked(int row, bool marked) {
  if (row < 0) return;
  const auto r = static_cast<std::size_t>(row);
  if (r >= marks_.size()) {
    // A row past the end of the marks already counts as unmarked, so the list grows only to set a
    // mark.
    if (!marked) return;
    marks_.resize(r + 1, false);
  }
  if (marks_[r] == marked) return;
  marks_[r] = marked;
  Touch();
}

bool TStringGrid::RowMarked(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < marks_.size() && marks_[static_cast<std::size_t>(row)];
}

void TStringGrid::ClearMarks() {
  if (marks_.empty()) return;
  marks_.clear();
  Touch();
}

void TStringGrid::Select(int top, int bottom) {
  if (top > bottom) std::swap(top, bottom);
  // A range partly outside the rows clears the selection instead of being trimmed. With 5 rows,
  // Select(3, 1) selects 1 to 3, while Select(3, 5) leaves -1 and -1.
  if (top < 0 || bottom >= rowCount_) {
    selTop_ = selBottom_ = -1;
  } else {
    selTop_ = top;
    selBottom_ = bottom;
  }
  Touch();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (active_ == page) return;
  active_ = page;
  Changed();
  if (page && page->OnShow) page->OnShow();
}

void TPageControl::Open(TTabSheet* page) {
  // Must be read before active_ changes. Unlike SetActivePage, opening the page already active
  // still notifies and runs OnEnter, but not OnShow.
  const bool wasActive = active_ == page;
  active_ = page;
  Changed();
  if (!wasActive && page && page->OnShow) page->OnShow();
  if (page && page->OnEnter) page->OnEnter();
}

bool Control::UserSet(const std::string&) { return false; }
bool Control::UserClick() { return false; }
std::vector<std::string> Control::StateLines() const { return {}; }

bool TButton::UserClick() {
  Click();
  return true;
}

bool TCheckBox::UserSet(const std::string& value) {
  if (value != "0" && value != "1") return false;
  // Goes through Click only when the state differs, so OnClick runs for a real change alone. The
  // result tells whether the value was understood: a disabled box stays as it is and still returns
  // true.
  if (checked_ != (value == "1")) Click();
  return true;
}

bool TCheckBox::UserClick() {
  Click();
  return true;
}

bool TEdit::UserSet(const std::string& value) {
  SetText(value);
  return true;
}

namespace {
// True only when the whole text is one number: "12x" stops after two characters and fails. Text
// without digits or beyond the range of int makes stoi throw, which also gives false.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stoi(s, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == s.size();
}
}  // namespace

bool TComboBox::UserSet(const std::string& value) {
  int i = 0;
  if (!ParseInt(value, i)) return false;
  // A number outside the list is accepted and clears the selection.
  Select(i);
  return true;
}

bool TUpDown::UserSet(const std::string& value) {
  int p = 0;
  if (!ParseInt(value, p)) return false;
  Click(p);
  return true;
}

std::vector<std::string> TStatusBar::StateLines() const {
  std::vector<std::string> out;
  // Panels are numbered from 1 here, but from 0 in SetPanel.
  for (std::size_t i = 0; i < panels_.size(); ++i) out.push_back("panel " + std::to_string(i + 1) + ": " + panels_[i]);
  return out;
}

bool TStringGrid::UserClick() {
  if (OnClick) OnClick();
  return true;
}

std::vector<std::string> TStringGrid::StateLines() const {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(rowCount_));
  // Each line is the row number followed by the cells as shown: cells "A" and "B" in row 0 give
  // "0|A|B". Rows held beyond rowCount_ are left out.
  for (int r = 0; r < rowCount_; ++r) {
    std::string line = std::to_string(r);
    for (int c = 0; c < ColCount(); ++c) {
      line += '|';
      line += CellView(c, r);
    }
    out.push_back(std::move(line));
  }
  return out;
}

Control* TForm::FindControl(const std::string& name) const {
  const auto dot = name.find('.');
  // A dotted name is followed one form at a time: "a.b.c" looks up "a" here and asks that form for
  // "b.c". If "a" is missing or is not a form, the result is null.
  if (dot != std::string::npos) {
    const auto it = controls_.find(name.substr(0, dot));
    const auto* form = it == controls_.end() ? nullptr : dynamic_cast<const TForm*>(it->second);
    return form ? form->FindControl(name.substr(dot + 1)) : nullptr;
  }
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

}  // namespace jov
