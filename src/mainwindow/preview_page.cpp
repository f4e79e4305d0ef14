// The Preview page: every listed file's present name beside the name the filter queue
// would give it, without renaming anything.
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/strconv.h"
#include "core/disk_listings.h"
#include "core/share_out.h"
#include "filters/names.h"
#include "mainwindow/frm_main.h"
#include "platform/executor.h"

namespace jov {

namespace {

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

void Tfrm_Main::FinishBackgroundWork() {
  freeLater_.Wait();
  RetireHelpers();
}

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
      FolderPrefetch ahead(svc_.fs, FileList.Entries());
      ConvEnv env = RoutineEnv();
      RunPlan plan = BuildPlan(env, ConvQueue, FileList.Entries());
      // With "Only Modified" the changed files are gathered at the top and the grid
      // ends after them, so no row is left over from an earlier preview. The rows are
      // made in the grid's own form and handed over in one step. Their texts need the
      // names only: they are made in shares on several threads while the plan is
      // checked, and joined in order; the marks follow the check.
      const bool withPath = showlocation.Checked();
      const bool onlyChanged = showchanged.Checked();
      const unsigned shares = SharesFor(count, true);
      std::vector<GridRows> parts;
      parts.reserve(shares);
      for (unsigned t = 0; t < shares; ++t)
        parts.emplace_back(2);  // the name columns; any further column keeps its cells
      std::vector<std::vector<std::uint32_t>> shownFiles(shares);
      std::vector<std::int32_t> changes(shares, 0);
      const auto makeRows = [&] {
        ShareOut(count, shares, [&](unsigned t, std::size_t begin, std::size_t end) {
          // Made apart and handed over at the end: the shares' own counts and vectors
          // lie side by side, and writing them row by row would make the threads
          // fight over those bytes.
          GridRows made(2);
          made.Reserve(end - begin);
          std::vector<std::uint32_t> files;
          files.reserve(end - begin);
          std::int32_t changedHere = 0;
          std::string converted;
          for (std::size_t i = begin; i < end; ++i) {
            const std::string_view current = withPath ? std::string_view(FileList[i]) : plan.steps[i].OldName;
            const std::string_view shown = withPath ? std::string_view(plan.results[i]) : plan.steps[i].NewName;
            // Names are compared byte for byte: a change of letter case alone is a change.
            const bool changed = NamePartView(current) != NamePartView(shown);
            if (changed) ++changedHere;
            if (onlyChanged && !changed) continue;
            converted.assign(changed ? "* " : "- ");
            converted += shown;
            made.Add({current, converted});
            files.push_back(static_cast<std::uint32_t>(i));
          }
          parts[t] = std::move(made);
          shownFiles[t] = std::move(files);
          changes[t] = changedHere;
        });
      };
      const auto check = [&] { CheckPlan(plan, svc_.fs, TempNameSeed(), &ahead, nullptr, &freeLater_); };
      if (shares > 1) {
        // The check changes no name of the plan; a failure of either (no memory) is
        // raised once both have ended.
        RunBoth(check, makeRows);
      } else {
        check();
        makeRows();
      }
      GridRows rows(2);
      std::int32_t changed = 0;
      std::size_t shownCount = 0;
      for (const auto& files : shownFiles) shownCount += files.size();
      rows.Reserve(shownCount);
      for (unsigned t = 0; t < shares; ++t) {
        rows.Append(std::move(parts[t]));
        changed += changes[t];
      }
      RunStats.changed = changed;
      FilesPreview.BeginUpdate();
      GridRows former = FilesPreview.TakeRows(std::move(rows));
      FilesPreview.ClearMarks();
      if (plan.conflicts > 0) {
        int row = 0;
        for (const auto& files : shownFiles) {
          for (const std::uint32_t i : files) {
            if (IsConflict(plan.steps[i].kind)) FilesPreview.SetRowMarked(row, true);
            ++row;
          }
        }
      }
      FilesPreview.EndUpdate();
      // The plan and the rows of the last preview are freed beside what follows.
      freeLater_.Give(std::make_tuple(std::move(plan), std::move(former)));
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
