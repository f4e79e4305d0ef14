// Editing the filter queue: the parameter area, adding, clearing and reordering
// filters, and the texts of the filter grid.
#include <algorithm>

#include "base/strconv.h"
#include "mainwindow/frm_main.h"
#include "queue/filter_file.h"

namespace jov {

// The position in the ConvType list doubles as the index into ConvTypes, because Init adds the
// items in table order. With no valid selection the parameter area stays as it is.
void Tfrm_Main::UpdParameters() {
  const int i = ConvType.ItemIndex();
  if (i < 0 || i >= static_cast<int>(kConvTypeCount)) return;
  const ConvTypeRec* type = &ConvTypes[static_cast<std::size_t>(i)];
  // Text typed for the former type must not become a parameter of the new one.
  ConvText1.SetText("");
  ConvText2.SetText("");
  ConvOpt1.SetCaption(std::string(type->ParamLabel1));
  ConvOpt2.SetCaption(std::string(type->ParamLabel2));
  switch (type->ParamCount) {
    case 0:
      ConvText1.SetVisible(false);
      ConvText2.SetVisible(false);
      break;
    case 1:
      ConvText1.SetVisible(true);
      ConvText1.SetWidth(277);
      ConvText2.SetVisible(false);
      break;
    // Any count other than 0 or 1 gets both edits; two of 137 pixels take up 274 of the 277 a
    // single one has.
    default:
      ConvText1.SetVisible(true);
      ConvText1.SetWidth(137);
      ConvText2.SetVisible(true);
      ConvText2.SetWidth(137);
      break;
  }
}

// All checks come before the first write, so a refused filter leaves both the queue and the grid
// unchanged.
void Tfrm_Main::AddQueueButtonClick() {
  const int i = ConvType.ItemIndex();
  if (i < 0 || i >= static_cast<int>(kConvTypeCount)) {
    ShowError("Invalid conversion filter type!");
    return;
  }
  const ConvTypeRec& type = ConvTypes[static_cast<std::size_t>(i)];
  const int n = type.ParamCount;
  // A type with one parameter needs the first text; a type with two needs both, unless
  // kParam2Optional lets the second stay empty. With no parameters neither text is looked at.
  if ((n >= 1 && ConvText1.Text().empty()) || (n == 2 && ConvText2.Text().empty() && !type.Has(kParam2Optional))) {
    ShowError("Filter parameter empty! - required " + IntToStr(n) + "!");
    return;
  }
  const ConvRec added{static_cast<std::uint8_t>(type.No), ConvText1.Text(), ConvText2.Text()};
  if (type.No == ConvTypeNo::kCase) {
    StrToInt(ConvText1.Text());
  } else {
    try {
      CheckFilterParams(added);
    } catch (const EFilterRefused& e) {
      ShowError(e.what());
      return;
    }
  }
  // The queue has a fixed room; a filter beyond it is refused rather than lost.
  if (ConvQueue.count >= kQueueRoom) {
    ShowError("Filter queue is full! - at most " + IntToStr(kQueueRoom) + " filters.");
    return;
  }
  ConvRec& entry = ConvQueue[ConvQueue.count];
  entry = added;
  // Must run before the count is raised, since ShowFilterRow takes the count as the row of the new
  // entry.
  ShowFilterRow(entry);
  ++ConvQueue.count;
  FitGridColumns(convq, 16);
}

// Writes the grid texts of an entry into row ConvQueue.count, the first one past the filters
// already counted. An empty text is not written, so the cell then keeps what it held.
void Tfrm_Main::ShowFilterRow(const ConvRec& entry) {
  const int r = ConvQueue.count;
  // Rows are only ever added here: with three filters queued the new one goes to row 3, which
  // needs four rows.
  if (convq.RowCount() <= r) convq.SetRowCount(r + 1);
  const std::string& p1 = entry.Param1;
  const std::string& p2 = entry.Param2;
  std::string col0;
  std::string col1;
  switch (entry.TypeNo) {
    case 1:
      col0 = "Prefix:";
      col1 = "\"" + p1 + "\"";
      break;
    case 2:
      col0 = "Suffix:";
      col1 = "\"" + p1 + "\"";
      break;
    case 3:
      col0 = "Replace";
      col1 = "Repl \"" + p1 + "\" with \"" + p2 + "\"";
      break;
    case 4:
      col0 = "MultiReplace";
      col1 = "MultiRepl \"" + p1 + "\" with \"" + p2 + "\"";
      break;
    case 5:
      col0 = "Remove track #";
      break;
    case 6: {
      col0 = "Change case";
      const std::int32_t mode = StrToInt(p1);
      if (mode == 1) col1 = "to lower case";
      if (mode == 2) col1 = "to UPPER case";
      if (mode == 3) col1 = "to Mixed case";
      break;
    }
    case 7:
      col0 = "Set ID3 comment";
      // The text comes from defcomment as it stands now, not from the entry; a later edit there
      // does not change this row.
      col1 = "to \"" + defcomment.Text() + "\"";
      break;
    case 8:
      col0 = "ID3 -> filename";
      break;
    case 9:
      col0 = "Greek -> Latin";
      break;
    case 10:
      col0 = "Filename -> Tag";
      break;
    case 11:
      col0 = "Add Spaces";
      break;
    case 12:
      col0 = "Remove";
      col1 = p1;
      break;
    case 20:
      col0 = "Regex replace";
      col1 = "Regex \"" + p1 + "\" with \"" + p2 + "\"";
      break;
    case 21: {
      col0 = "Number";
      col1 = "\"" + p1 + "\"";
      try {
        const NumberTemplate t = ParseNumberTemplate(p1, p2);
        // A step of 1 is left out: start 5 and step 1 read "from 5", start 5 and step 10 read
        // "from 5 by 10".
        col1 += " from " + IntToStr(t.start) + (t.step == 1 ? "" : " by " + IntToStr(t.step));
      } catch (const EFilterRefused&) {
        col1 += " " + p2;  // the chain refuses it when it runs
      }
      break;
    }
    default:
      break;
  }
  if (!col0.empty()) convq.SetCell(0, r, col0);
  if (!col1.empty()) convq.SetCell(1, r, col1);
}

void Tfrm_Main::EmptyQueueAndGrid() {
  convq.BeginUpdate();
  // The loop needs the old count, so the queue is reset last.
  for (int r = 0; r < ConvQueue.count; ++r) {
    convq.SetCell(0, r, "");
    convq.SetCell(1, r, "");
  }
  convq.SetRowCount(1);
  // Row 0 outlives the shrinking, and its empty first cell is what the preview and the Process
  // command read as "no filters".
  convq.SetCell(0, 0, "");
  convq.SetCell(1, 0, "");
  convq.EndUpdate();
  ConvQueue.Reset();
}

void Tfrm_Main::ClearQueueButtonClick() {
  if (ConvQueue.count == 0) return;
  EmptyQueueAndGrid();
  LogDebug("convq capacity is 1");
}

// Exchanges two filters rather than shifting those between: moving 0 to 2 in A, B, C gives C, B,
// A. Queue entry and grid row change together, because row r shows filter r.
void Tfrm_Main::moveConvRow(int fromIndex, int toIndex) {
  const int rows = convq.RowCount();
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= rows || toIndex >= rows) return;
  std::swap(ConvQueue[static_cast<std::size_t>(fromIndex)], ConvQueue[static_cast<std::size_t>(toIndex)]);
  convq.BeginUpdate();
  for (int c = 0; c < convq.ColCount(); ++c) {
    std::string a = convq.Cell(c, fromIndex);
    std::string b = convq.Cell(c, toIndex);
    convq.SetCell(c, fromIndex, std::move(b));
    convq.SetCell(c, toIndex, std::move(a));
  }
  convq.EndUpdate();
  LogDebug("[i] Swapped filters " + IntToStr(fromIndex) + " and " + IntToStr(toIndex));
}

void Tfrm_Main::FitGridColumns(TStringGrid& grid, std::uint16_t margin) {
  // Only the first ten rows are measured, which bounds the cost on a long list; a wider text
  // further down does not widen its column.
  const int m = std::min(grid.RowCount(), 10);
  grid.BeginUpdate();
  for (int c = 0; c < grid.ColCount(); ++c) {
    int w = 0;
    for (int r = 0; r < m; ++r) w = std::max(w, svc_.measure.TextWidth(grid.Name(), grid.Cell(c, r)));
    if (grid.VertLines) w += grid.GridLineWidth;
    // The margin counts on both sides: a widest text of 50 with margin 8 gives 50 + 4 + 16 = 70,
    // plus the line width when vertical lines are drawn.
    grid.SetColWidth(c, w + 4 + 2 * margin);
  }
  grid.EndUpdate();
}

}  // namespace jov
