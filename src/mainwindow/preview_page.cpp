// The Preview page: every listed file's present name beside the name the filter queue
// would give it, without renaming anything.
#include <cstdint>
#include <utility>

#include "base/strconv.h"
#include "core/chain_all.h"
#include "core/preview.h"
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

std::optional<PreviewRows> Tfrm_Main::MakePreviewRows() {
  const PreviewOptions options{.withPath = showlocation.Checked(), .onlyChanged = showchanged.Checked()};
  const std::uint64_t seed = TempNameSeed();
  const std::size_t count = FileList.Count();
  // A long list of text filters is previewed on a thread of its own, the window
  // painting its count meanwhile; their log lines follow once it is done.
  if (FiltersMayRunBeside(ConvQueue, count, svc_.fs)) {
    const BusyStep busy(*this);
    KeptLog log;
    ConvEnv env = RoutineEnv().With(log);
    std::atomic<std::size_t> filtered{0};
    std::optional<PreviewRows> made;
    RunBeside(
        "Making the preview ...",
        [&](const std::atomic<bool>* stop) {
          made = MakePreview(env, ConvQueue, FileList.Entries(), svc_.fs, seed, options, &freeLater_, &filtered, stop);
        },
        {}, [&] { ShowProgress("Making the preview", filtered.load(std::memory_order_relaxed), count); });
    for (const std::string& line : log.lines) LogDebug(line);
    // Stopped: the former preview stays as it was; the filters ended at the stop.
    if (AbortRequested) {
      if (made) freeLater_.Give(std::move(made->rows));
      return std::nullopt;
    }
    return made;
  }
  ConvEnv env = RoutineEnv();
  return MakePreview(env, ConvQueue, FileList.Entries(), svc_.fs, seed, options, &freeLater_);
}

void Tfrm_Main::FillPreview() {
  RefreshStatus();
  RunStats = TRunStats{};
  const std::size_t count = FileList.Count();
  {
    const ShownAgain hidden(FilesPreview);
    if (!convq.Cell(0, 0).empty()) {
      // The whole chain runs before the grid is touched: a filter that raises leaves
      // the former preview in place rather than half of a new one.
      std::optional<PreviewRows> made = MakePreviewRows();
      if (!made) {
        SetStatus("[#] The preview was stopped.");
        return;
      }
      PreviewRows& preview = *made;
      RunStats.changed = preview.changed;
      FilesPreview.BeginUpdate();
      // With "Only Modified" the grid ends after the changed files, so no row is left
      // over from an earlier preview; a further column keeps its cells.
      GridRows former = FilesPreview.TakeRows(GridRows(std::move(preview.rows), 2));
      FilesPreview.ClearMarks();
      for (const std::uint32_t row : preview.conflicts) FilesPreview.SetRowMarked(static_cast<int>(row), true);
      FilesPreview.EndUpdate();
      // The rows of the last preview are freed beside what follows.
      freeLater_.Give(std::move(former));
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
