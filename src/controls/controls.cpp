#include "controls/controls.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"

namespace jov {

namespace {

// The number of cells and each cell's length, as stored in a row's block.
using CellLength = std::uint32_t;

std::unique_ptr<char[]> MakeBlock(std::size_t cols, const std::string_view* texts, std::size_t n) {
  n = std::min(n, cols);
  // Trailing empty cells are left out; a row of empty cells has no block.
  while (n > 0 && texts[n - 1].empty()) --n;
  if (n == 0) return nullptr;
  std::size_t size = (n + 1) * sizeof(CellLength);
  for (std::size_t i = 0; i < n; ++i) size += texts[i].size();
  auto block = std::make_unique_for_overwrite<char[]>(size);
  char* p = block.get();
  const auto put = [&p](CellLength v) {
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
  };
  put(static_cast<CellLength>(n));
  for (std::size_t i = 0; i < n; ++i) {
    put(static_cast<CellLength>(texts[i].size()));
    if (!texts[i].empty()) std::memcpy(p, texts[i].data(), texts[i].size());
    p += texts[i].size();
  }
  return block;
}

}  // namespace

GridRow::GridRow(std::size_t cols, std::initializer_list<std::string_view> texts)
    : data_(MakeBlock(cols, texts.begin(), texts.size())) {}

std::string_view GridRow::Cell(std::size_t col) const {
  if (!data_) return {};
  const char* p = data_.get();
  CellLength n = 0;
  std::memcpy(&n, p, sizeof n);
  p += sizeof n;
  for (std::size_t i = 0; i < n; ++i) {
    CellLength len = 0;
    std::memcpy(&len, p, sizeof len);
    p += sizeof len;
    if (i == col) return {p, len};
    p += len;
  }
  return {};
}

GridRow GridRow::With(std::size_t cols, std::size_t col, std::string_view text) const {
  constexpr std::size_t kOnStack = 8;
  std::string_view onStack[kOnStack];
  std::vector<std::string_view> onHeap(cols > kOnStack ? cols : 0);
  std::string_view* texts = cols > kOnStack ? onHeap.data() : onStack;
  for (std::size_t i = 0; i < cols; ++i) texts[i] = i == col ? text : Cell(i);
  GridRow row;
  row.data_ = MakeBlock(cols, texts, cols);
  return row;
}

int Control::Subscribe(std::function<void()> observer) {
  observers_.emplace_back(++nextId_, std::move(observer));
  return nextId_;
}

void Control::Unsubscribe(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void Control::Changed() {
  for (auto& o : observers_) o.second();
}

void TButton::Click() {
  if (Enabled() && OnClick) OnClick();
}

void TCheckBox::Click() {
  if (!Enabled()) return;
  SetChecked(!checked_);
  if (OnClick) OnClick();
}

void TEdit::SetText(std::string t) {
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
  SetItemIndex(i >= 0 && i < static_cast<int>(items_.size()) ? i : -1);
  if (OnChange) OnChange();
}

void TMemo::Add(const std::string& text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines_.push_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  Changed();
}

void TMemo::Clear() {
  lines_.clear();
  Changed();
}

void TStatusBar::SetPanel(int i, std::string text) { Set(panels_.at(static_cast<std::size_t>(i)), std::move(text)); }

void TUpDown::SetPosition(int p) { Set(position_, std::clamp(p, min_, max_)); }

void TUpDown::Click(int p) {
  if (!Enabled()) return;
  SetPosition(p);
  if (OnClick) OnClick();
}

TStringGrid::TStringGrid(std::string name, int cols, int rows)
    : Control(std::move(name)),
      colWidths_(static_cast<std::size_t>(std::max(cols, 1)), 64),
      rowCount_(std::max(rows, 1)) {
  rows_.resize(static_cast<std::size_t>(rowCount_));
}

void TStringGrid::Touch() {
  if (updating_ > 0) {
    dirty_ = true;
  } else {
    Changed();
  }
}

void TStringGrid::EndUpdate() {
  if (--updating_ == 0 && dirty_) {
    dirty_ = false;
    Changed();
  }
}

void TStringGrid::SetRowCount(int rows) {
  rows = std::max(rows, 1);
  if (rows == rowCount_) return;
  if (static_cast<std::size_t>(rows) > rows_.size()) {
    rows_.resize(static_cast<std::size_t>(rows));
  }
  rowCount_ = rows;
  if (selBottom_ >= rowCount_) Select(-1, -1);
  Touch();
}

std::string_view TStringGrid::CellView(int col, int row) const {
  if (col < 0 || row < 0 || row >= rowCount_ || col >= ColCount()) return {};
  return rows_[static_cast<std::size_t>(row)].Cell(static_cast<std::size_t>(col));
}

void TStringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || row < 0 || row >= rowCount_ || col >= ColCount()) return;
  GridRow& r = rows_[static_cast<std::size_t>(row)];
  if (r.Cell(static_cast<std::size_t>(col)) == text) return;
  r = r.With(colWidths_.size(), static_cast<std::size_t>(col), text);
  Touch();
}

void TStringGrid::SetRow(int row, std::initializer_list<std::string_view> texts) {
  if (row < 0 || row >= rowCount_) return;
  GridRow& r = rows_[static_cast<std::size_t>(row)];
  const std::size_t cols = colWidths_.size();
  bool same = true;
  std::size_t c = 0;
  for (std::string_view t : texts) {
    if (c < cols && r.Cell(c) != t) same = false;
    ++c;
  }
  if (same) return;
  GridRow made(cols, texts);
  // Columns beyond the texts keep their cells.
  for (c = texts.size(); c < cols; ++c) {
    if (!r.Cell(c).empty()) made = made.With(cols, c, r.Cell(c));
  }
  r = std::move(made);
  Touch();
}

GridRows TStringGrid::TakeRows(GridRows rows) {
  const std::size_t cols = colWidths_.size();
  const std::size_t n = rows.rows_.size();
  // The columns beyond those given keep their texts.
  for (std::size_t i = 0; i < n && i < rows_.size() && rows.cols_ < cols; ++i) {
    GridRow& made = rows.rows_[i];
    for (std::size_t c = rows.cols_; c < cols; ++c) {
      if (!rows_[i].Cell(c).empty()) made = made.With(cols, c, rows_[i].Cell(c));
    }
  }
  // The rows given change places with those they replace, which go back to the caller.
  if (n > 0 && rows_.size() <= n) {
    rows_.swap(rows.rows_);
  } else {
    std::swap_ranges(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(n), rows.rows_.begin());
  }
  // The one row left must not show a text from before in the columns given.
  for (std::size_t c = 0; n == 0 && c < rows.cols_ && c < cols; ++c) rows_[0] = rows_[0].With(cols, c, {});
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
  std::fill(colWidths_.begin(), colWidths_.end(), w);
  Touch();
}

void TStringGrid::SetRowMarked(int row, bool marked) {
  if (row < 0) return;
  const auto r = static_cast<std::size_t>(row);
  if (r >= marks_.size()) {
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
  if (dot != std::string::npos) {
    const auto it = controls_.find(name.substr(0, dot));
    const auto* form = it == controls_.end() ? nullptr : dynamic_cast<const TForm*>(it->second);
    return form ? form->FindControl(name.substr(dot + 1)) : nullptr;
  }
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

}  // namespace jov
