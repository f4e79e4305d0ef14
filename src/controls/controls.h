// The state of the window controls the handlers read and write, one small class per
// kind of control. Views (Qt, the driver) observe them; behaviour lives in the
// handlers, never in the views.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_rows.h"

namespace jov {

class Control {
 public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Set(visible_, v); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { Set(enabled_, v); }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string h) { hint_ = std::move(h); }
  int Width() const { return width_; }
  void SetWidth(int w) { Set(width_, w); }
  // Where the control sits (a window: its outer corner on the screen; a control: its
  // place in its page), as the view lays it out; observers are not told.
  int Left = 0;
  int Top = 0;

  // A key pressed while the control has the focus ("Delete", "Escape", "5", ...).
  std::function<void(const std::string& key)> OnKeyDown;

  // What a user does to the control from a script, with the events the toolkit
  // fires; false when the control has no such action or the value is not one.
  virtual bool UserSet(const std::string& value);
  virtual bool UserClick();
  // The state as text lines, for the driver; empty when there is nothing to show.
  virtual std::vector<std::string> StateLines() const;

  // Observers are told after every change of the state.
  int Subscribe(std::function<void()> observer);
  void Unsubscribe(int id);

 protected:
  void Changed();
  template <typename T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    Changed();
  }

 private:
  std::string name_;
  std::string hint_;
  bool visible_ = true;
  bool enabled_ = true;
  int width_ = 0;
  int nextId_ = 0;
  std::vector<std::pair<int, std::function<void()>>> observers_;
};

using Handler = std::function<void()>;

class TButton : public Control {
 public:
  TButton(std::string name, std::string caption) : Control(std::move(name)), caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { Set(caption_, std::move(c)); }
  // A click on an enabled button fires OnClick.
  void Click();
  Handler OnClick;
  bool UserClick() override;
  std::vector<std::string> StateLines() const override { return {caption_}; }

 private:
  std::string caption_;
};

class TCheckBox : public Control {
 public:
  TCheckBox(std::string name, std::string caption, bool checked = false)
      : Control(std::move(name)), caption_(std::move(caption)), checked_(checked) {}
  const std::string& Caption() const { return caption_; }
  bool Checked() const { return checked_; }
  // A change from the program: no event.
  void SetChecked(bool c) { Set(checked_, c); }
  // The user clicks: the box toggles and OnClick fires.
  void Click();
  Handler OnClick;
  bool UserSet(const std::string& value) override;
  bool UserClick() override;
  std::vector<std::string> StateLines() const override { return {checked_ ? "1" : "0"}; }

 private:
  std::string caption_;
  bool checked_;
};

class TLabel : public Control {
 public:
  TLabel(std::string name, std::string caption) : Control(std::move(name)), caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { Set(caption_, std::move(c)); }
  std::vector<std::string> StateLines() const override { return {caption_}; }

 private:
  std::string caption_;
};

class TEdit : public Control {
 public:
  TEdit(std::string name, std::string text = {}, int maxLength = 0)
      : Control(std::move(name)), text_(std::move(text)), maxLength_(maxLength) {}
  const std::string& Text() const { return text_; }
  // Cut to MaxLength characters when a limit is set, as the edit box does.
  void SetText(std::string t);
  int MaxLength() const { return maxLength_; }
  bool UserSet(const std::string& value) override;
  std::vector<std::string> StateLines() const override { return {text_}; }

 private:
  std::string text_;
  int maxLength_;
};

class TComboBox : public Control {
 public:
  explicit TComboBox(std::string name) : Control(std::move(name)) {}
  std::vector<std::string>& Items() { return items_; }
  const std::vector<std::string>& Items() const { return items_; }
  void AddItem(std::string item);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i) { Set(itemIndex_, i); }
  // The user picks an item: OnChange fires.
  void Select(int i);
  int DropDownCount = 8;
  Handler OnChange;
  bool UserSet(const std::string& value) override;
  std::vector<std::string> StateLines() const override { return {std::to_string(itemIndex_)}; }

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// A log keeps every line it is given, a million of them at a long run: they are rows of
// one cell in a TextRows, whose bytes lie end to end in a few large blocks, instead of
// a string of its own each (which costs its header and a heap block a line).
class TMemo : public Control {
 public:
  explicit TMemo(std::string name) : Control(std::move(name)) {}

  // The lines as they are now, valid until the memo changes.
  class LineList {
   public:
    class iterator {
     public:
      using iterator_category = std::random_access_iterator_tag;
      using value_type = std::string_view;
      using difference_type = std::ptrdiff_t;
      using pointer = const std::string_view*;
      using reference = std::string_view;
      iterator() = default;
      iterator(const TMemo* memo, std::size_t i) : memo_(memo), i_(i) {}
      std::string_view operator*() const { return memo_->Line(i_); }
      std::string_view operator[](difference_type n) const { return *(*this + n); }
      iterator& operator++() { return *this += 1; }
      iterator operator++(int) {
        iterator was = *this;
        ++*this;
        return was;
      }
      iterator& operator--() { return *this -= 1; }
      iterator operator--(int) {
        iterator was = *this;
        --*this;
        return was;
      }
      iterator& operator+=(difference_type n) {
        i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
        return *this;
      }
      iterator& operator-=(difference_type n) { return *this += -n; }
      friend iterator operator+(iterator it, difference_type n) { return it += n; }
      friend iterator operator+(difference_type n, iterator it) { return it += n; }
      friend iterator operator-(iterator it, difference_type n) { return it -= n; }
      friend difference_type operator-(const iterator& a, const iterator& b) {
        return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }
      friend auto operator<=>(const iterator& a, const iterator& b) { return a.i_ <=> b.i_; }

     private:
      const TMemo* memo_ = nullptr;
      std::size_t i_ = 0;
    };
    using const_iterator = iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    explicit LineList(const TMemo& memo) : memo_(&memo) {}
    std::size_t size() const { return memo_->Count(); }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const { return memo_->Line(i); }
    // Raises std::out_of_range past the end.
    std::string_view at(std::size_t i) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    iterator begin() const { return {memo_, 0}; }
    iterator end() const { return {memo_, size()}; }

   private:
    const TMemo* memo_;
  };

  LineList Lines() const { return LineList(*this); }
  std::size_t Count() const { return lines_.Count(); }
  std::string_view Line(std::size_t i) const { return lines_.Cell(i, 0); }
  // A text with line breaks (CR LF, CR or LF) adds one line each; every other byte
  // (a NUL, bytes that are not UTF-8) is kept as it is.
  void Add(std::string_view text);
  // Empties the log and gives its memory back.
  void Clear();
  std::vector<std::string> StateLines() const override;

 private:
  TextRows lines_;
};

class TStatusBar : public Control {
 public:
  TStatusBar(std::string name, int panels) : Control(std::move(name)), panels_(static_cast<std::size_t>(panels)) {}
  const std::string& Panel(int i) const { return panels_.at(static_cast<std::size_t>(i)); }
  void SetPanel(int i, std::string text);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  std::vector<std::string> StateLines() const override;

 private:
  std::vector<std::string> panels_;
};

class TUpDown : public Control {
 public:
  TUpDown(std::string name, int min, int max, int increment, int position)
      : Control(std::move(name)), min_(min), max_(max), increment_(increment), position_(position) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Increment() const { return increment_; }
  int Position() const { return position_; }
  // Clamped to Min..Max.
  void SetPosition(int p);
  // The user sets the position: OnClick fires.
  void Click(int p);
  Handler OnClick;
  bool UserSet(const std::string& value) override;
  std::vector<std::string> StateLines() const override { return {std::to_string(position_)}; }

 private:
  int min_, max_, increment_, position_;
};

// Rows made ahead and handed to a grid in one step (TStringGrid::TakeRows): texts for
// the grid's first cols columns.
class GridRows {
 public:
  explicit GridRows(int cols) : cols_(static_cast<std::size_t>(std::max(cols, 1))) {}
  // Rows made elsewhere (the preview's); cells beyond cols are not shown.
  GridRows(TextRows rows, int cols) : GridRows(cols) { rows_ = std::move(rows); }
  void Add(std::initializer_list<std::string_view> texts) {
    rows_.Add(std::span(texts.begin(), std::min(texts.size(), cols_)));
  }
  void Reserve(std::size_t rows) { rows_.Reserve(rows); }
  // The rows of more, made apart (of as many columns), after these.
  void Append(GridRows&& more) { rows_.Append(std::move(more.rows_)); }
  int Count() const { return static_cast<int>(rows_.Count()); }

 private:
  friend class TStringGrid;
  std::size_t cols_;
  TextRows rows_;
};

// A grid of texts. It never has fewer than one row or one column; cells keep their
// text until written, also across row count changes.
class TStringGrid : public Control {
 public:
  TStringGrid(std::string name, int cols, int rows);

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);
  // The cell's text; empty outside the grid.
  std::string Cell(int col, int row) const { return std::string(CellView(col, row)); }
  // The same without a copy: good until a cell or a row of the grid is next written.
  std::string_view CellView(int col, int row) const;
  void SetCell(int col, int row, std::string_view text);
  // Cells 0, 1, ... of the row in one step.
  void SetRow(int row, std::initializer_list<std::string_view> texts);
  // The grid gets as many rows as given (at least one) and they become its first rows;
  // a grid given no row keeps one row of empty cells. Rows beyond keep their cells.
  // Returns the rows replaced, for the caller to free when it suits it.
  GridRows TakeRows(GridRows rows);
  // Column col shows text(row) from now on, read whenever a cell of it is read: texts
  // another owner keeps (the file list's paths), with no copy here. Where text has none
  // for a row (nullopt) the row shows its cell as written last, which only the first
  // row keeps: the row a grid has when the owner has nothing (an emptied list) shows
  // what it showed. A cell written elsewhere in the column tells the views, no more.
  using ColumnText = std::function<std::optional<std::string_view>(std::size_t row)>;
  void ShowColumn(int col, ColumnText text);
  int ColWidth(int col) const { return colWidths_.at(static_cast<std::size_t>(col)); }
  void SetColWidth(int col, int width);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int w);
  int FixedCols = 0;
  int FixedRows = 0;
  int GridLineWidth = 1;
  bool VertLines = false;  // lines drawn between the cells of the normal columns

  // The selected rows (a range); -1 when nothing is selected.
  int SelTop() const { return selTop_; }
  int SelBottom() const { return selBottom_; }
  void Select(int top, int bottom);
  int Row() const { return selTop_ < 0 ? 0 : selTop_; }

  // Rows marked as needing the user's attention (a conflict of the run); shown, never
  // written into the cells.
  void SetRowMarked(int row, bool marked);
  bool RowMarked(int row) const;
  void ClearMarks();

  // Grouped changes notify the observers once.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  Handler OnClick;
  std::function<void(int fromIndex, int toIndex)> OnRowMoved;
  bool UserClick() override;
  // One "ROW|cell|cell..." line a row.
  std::vector<std::string> StateLines() const override;
  std::function<void(bool down)> OnMouseWheel;

 private:
  void Touch();
  // The row's cells 0 .. ColCount()-1, with cell col holding text: views of the row's
  // own cells, good until it is written.
  std::vector<std::string_view> RowWith(std::size_t row, std::size_t col, std::string_view text) const;
  TextRows rows_;                                                   // kept beyond rowCount_ so cells survive
  std::size_t shownCol_ = std::numeric_limits<std::size_t>::max();  // the column ShowColumn gave
  ColumnText shown_;
  std::vector<int> colWidths_;
  int rowCount_;
  int defaultColWidth_ = 64;
  int selTop_ = -1, selBottom_ = -1;
  std::vector<bool> marks_;
  int updating_ = 0;
  bool dirty_ = false;
};

// A page of the page control, with the events the toolkit fires when it is opened.
class TTabSheet : public Control {
 public:
  TTabSheet(std::string name, std::string caption) : Control(std::move(name)), caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  Handler OnEnter;
  Handler OnShow;

 private:
  std::string caption_;
};

class TPageControl : public Control {
 public:
  explicit TPageControl(std::string name) : Control(std::move(name)) {}
  void AddPage(TTabSheet* page) { pages_.push_back(page); }
  const std::vector<TTabSheet*>& Pages() const { return pages_; }
  TTabSheet* ActivePage() const { return active_; }
  // From the program: the page becomes visible (OnShow), no focus change.
  void SetActivePage(TTabSheet* page);
  // The user opens the page: OnShow, then OnEnter as the focus moves into it.
  void Open(TTabSheet* page);
  int TabWidth = 105;
  std::vector<std::string> StateLines() const override { return {active_ ? active_->Name() : ""}; }

 private:
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

// A window: its controls by name, its caption and the events of showing and hiding.
class TForm : public Control {
 public:
  TForm(std::string name, std::string caption) : Control(std::move(name)), caption_(std::move(caption)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { Set(caption_, std::move(c)); }

  void RegisterControl(Control& c) { controls_[c.Name()] = &c; }
  // "name", or "Form.name" for a control of a window registered here.
  Control* FindControl(const std::string& name) const;
  const std::map<std::string, Control*>& Controls() const { return controls_; }

  // What "show" and "close" do: as the button that opens the window and as its
  // close box would.
  Handler ShowRequest;
  Handler CloseRequest;
  Handler OnShow;
  Handler OnActivate;
  Handler OnHide;
  std::vector<std::string> StateLines() const override { return {caption_}; }

 private:
  std::string caption_;
  std::map<std::string, Control*> controls_;
};

}  // namespace jov
