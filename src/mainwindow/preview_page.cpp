// The Preview page: every listed file's present name beside the name the filter queue
// would give it, without renaming anything.
#include <utility>
#include <vector>

#include "base/strconv.h"
#include "filters/names.h"
#include "mainwindow/frm_main.h"

namespace jov {

namespace {

struct PreviewRow {
  std::string current;
  std::string converted;
  bool changes = false;
  bool conflict = false;
};

// Shows the grid again on every way out, also when a filter raises.
class ShownAgain {
 public:
  explicit ShownAgain(Control& c) : c_(c) { c_.SetVisible(false); }
  ~ShownAgain() { c_.SetVisible(true); }
  ShownAgain(const ShownAgain&) = delete;
  ShownAgain& operator=(const ShownAgain&) = delete;

 private:
  Control& c_;
};

}  // namespace

void Tfrm_Main::PreviewFiles() {
  if (!FileList.Empty()) FillPreview();
}

void Tfrm_Main::showchangedClick() { FillPreview(); }

void Tfrm_Main::showlocationClick() { FillPreview(); }

void Tfrm_Main::FillPreview() {
  RefreshStatus();
  RunStats = TRunStats{};
  const std::size_t count = FileList.Count();
  {
    const ShownAgain hidden(FilesPreview);
    if (!convq.Cell(0, 0).empty()) {
      // The whole chain runs before the grid is touched: a filter that raises leaves
      // the former preview in place rather than half of a new one. The plan is checked
      // as a run would check it, so that the rows in conflict can be shown.
      RunPlan plan = BuildPlan(*this, ConvQueue, FileList.Entries());
      CheckPlan(plan, svc_.fs, TempSeed());
      std::vector<PreviewRow> rows;
      rows.reserve(count);
      const bool withPath = showlocation.Checked();
      std::int32_t changed = 0;
      for (std::size_t i = 0; i < count; ++i) {
        PreviewRow row;
        if (withPath) {
          row.current = FileList[i];
          row.converted = plan.results[i];
        } else {
          row.current = plan.steps[i].OldName;
          row.converted = plan.steps[i].NewName;
        }
        // Names are compared byte for byte: a change of letter case alone is a change.
        row.changes = ExtractNamePart(row.current) != ExtractNamePart(row.converted);
        row.conflict = IsConflict(plan.steps[i].kind);
        if (row.changes) ++changed;
        rows.push_back(std::move(row));
      }
      RunStats.changed = changed;

      // With "Only Modified" the changed files are gathered at the top and the grid
      // ends after them, so no row is left over from an earlier preview.
      const bool onlyChanged = showchanged.Checked();
      FilesPreview.BeginUpdate();
      FilesPreview.SetRowCount(onlyChanged ? changed : static_cast<int>(count));
      FilesPreview.ClearMarks();
      int r = 0;
      for (const PreviewRow& row : rows) {
        if (onlyChanged && !row.changes) continue;
        FilesPreview.SetCell(0, r, row.current);
        FilesPreview.SetCell(1, r, (row.changes ? "* " : "- ") + row.converted);
        FilesPreview.SetRowMarked(r, row.conflict);
        ++r;
      }
      if (r == 0) {
        // The grid keeps one row, which must not show a name from before.
        FilesPreview.SetCell(0, 0, "");
        FilesPreview.SetCell(1, 0, "");
      }
      FilesPreview.EndUpdate();
    }
    FitGridColumns(FilesPreview, 8);
  }
  const auto entries = static_cast<std::int64_t>(count);
  statsProcessed.SetCaption(IntToStr(entries));
  statsChanged.SetCaption(IntToStr(RunStats.changed));
  statsRemainedSame.SetCaption(IntToStr(entries - RunStats.changed));
  statsReadOnly.SetCaption(IntToStr(RunStats.readOnly));
}

}  // namespace jov
