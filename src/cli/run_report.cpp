#include "cli/run_report.h"

#include <cstring>

#include "cli/interrupt.h"
#include "cli/moves.h"
#include "cli/progress.h"
#include "core/run_record.h"
#include "core/share_out.h"
#include "filters/names.h"
#include "platform/stop_signals.h"
#include "undodb/undo_record.h"

namespace jov::cli {

bool AllPaths(const Common& common, const std::vector<std::string>& given, const std::string& filesFrom,
              std::vector<std::string>& paths) {
  paths = given;
  if (filesFrom.empty()) return true;
  try {
    for (std::string& p : ReadPathList(filesFrom, common.form == Form::kNul)) paths.push_back(std::move(p));
  } catch (const std::exception& e) {
    Message((filesFrom == "-" ? std::string("standard input") : filesFrom) + ": " + e.what() + "; nothing done");
    return false;
  }
  return true;
}

std::string UndoFolderForRun(const Common& common) {
  if (common.noUndo) return {};
  const std::string folder = UndoFolder(common.programFolder);
  if (!common.apply || common.fs->DirectoryExists(folder)) return folder;
  if (const int rc = common.fs->Mkdir(folder, 0700); rc != 0 && !common.fs->DirectoryExists(folder)) {
    throw std::runtime_error("cannot make the undo folder " + folder + ": " + std::strerror(-rc) +
                             "; nothing renamed (--no-undo renames without an undo record)");
  }
  if (!common.quiet) Message("made the undo folder " + folder);
  return folder;
}

bool ReportConflicts(const ShownRun& run) {
  const auto& steps = run.plan.steps;
  bool any = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const PlanStep& s = steps[i];
    if (!IsConflict(s.kind)) continue;
    any = true;
    std::string line = "conflict: " + run.Old(i) + " -> " + run.New(i) + ": " + ConflictReason(s.kind);
    if (s.kind == StepKind::kRunConflict && s.group != kNoStep && s.group != i) {
      line += " (so does " + run.Old(s.group) + ")";
    }
    Message(line);
  }
  return any;
}

namespace {

// The plan's line for step i, added to out; shownOld and shownNew are buffers.
void PlanLineInto(const Common& common, const ShownRun& run, bool all, bool changes, std::size_t i, std::string& out,
                  std::string& shownOld, std::string& shownNew) {
  const PlanStep& s = run.plan.steps[i];
  if (IsConflict(s.kind)) {
    // Conflicts are messages; the JSON form has them in the order of the files too.
    if (common.form != Form::kJson) return;
    JsonLine json;
    json.Add("old", run.Old(i)).Add("new", run.New(i)).Add("status", "conflict");
    json.Add("reason", ConflictReason(s.kind));
    if (s.kind == StepKind::kRunConflict && s.group != kNoStep) json.Add("with", run.Old(s.group));
    out += json.Line();
    return;
  }
  const bool unchanged = s.kind == StepKind::kUnchanged;
  if (!changes || (unchanged && !all)) return;
  run.OldInto(i, shownOld);
  run.NewInto(i, shownNew);
  AppendChange(out, common.form, kRenameKeys, shownOld, shownNew, unchanged, unchanged ? "same" : "rename");
}

}  // namespace

void PrintPlan(const Common& common, const ShownRun& run, bool all, bool changes) {
  // The lines of a long plan are made on the pool, a round of files at a time in
  // chunks, and written in order: a million of them took a tenth of a second alone. A
  // round is short: its chunks' lines are all held at once.
  constexpr std::size_t kRound = 16384;
  const std::size_t n = run.plan.steps.size();
  std::vector<std::string> parts;
  for (std::size_t first = 0; first < n; first += kRound) {
    const std::size_t count = std::min(kRound, n - first);
    const unsigned chunks = SharesFor(count, true);
    parts.resize(chunks);
    ShareOut(count, chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
      std::string text = std::move(parts[c]);
      std::string shownOld, shownNew;
      text.clear();
      for (std::size_t i = first + begin; i < first + end; ++i)
        PlanLineInto(common, run, all, changes, i, text, shownOld, shownNew);
      parts[c] = std::move(text);
    });
    for (const std::string& part : parts) Out(part);
  }
}

namespace {

// A line for each file renamed; how many.
std::size_t PrintRenamed(Form form, const ShownRun& run, const CommitOutcome& outcome) {
  std::size_t renamed = 0;
  std::string shown, where;
  for (std::uint32_t i = 0; i < run.plan.steps.size(); ++i) {
    if (i >= outcome.moved.size() || !outcome.moved[i]) continue;
    ++renamed;
    // A file may have ended under another name than its new one (a numbered name, a
    // temporary one): it is shown where it is, in its folder as given.
    if (const std::string_view other = outcome.Elsewhere(i); other.empty()) {
      run.NewInto(i, where);
    } else {
      run.InOldFolder(i, NamePartView(other), where);
    }
    run.OldInto(i, shown);
    PrintChange(form, kRenameKeys, shown, where, false, "renamed");
  }
  return renamed;
}

// The commit's log lines; the line of the step it stopped at says less than the
// message that follows them.
void PrintCommitLog(const RunPlan& plan, const CommitOutcome& outcome, const std::vector<std::string>& log) {
  const std::string stopLine = outcome.stoppedAt == kNoStep
                                   ? std::string()
                                   : CannotRenameText("[#] Cannot rename ", plan.steps[outcome.stoppedAt].OldPath(),
                                                      plan.steps[outcome.stoppedAt].NewPath());
  for (const std::string& line : log) {
    if (line != stopLine) Message(OneLine(line));
  }
}

}  // namespace

int CommitRun(Common& common, const ShownRun& run, std::size_t files, RunRecordWriter& record) {
  const RunPlan& plan = run.plan;
  FileSystem& fs = *common.fs;
  const std::string undoDir = UndoFolder(common.programFolder);

  // From the record on, a stop signal ends the run between two renames, with the
  // record in place.
  const StopSignals stopSignals;
  // Written and synced with its journal before the first rename; never replaces an
  // earlier record.
  const std::vector<std::string> records = record.Finish(plan, false);
  if (records.empty() && !common.noUndo && !common.quiet) {
    Message("no undo folder " + undoDir + ": this run cannot be undone");
  }
  RecordJournal journal(fs, records);

  Progress progress(!common.quiet);
  std::size_t renames = 0;
  progress.Start("renaming", plan.steps.size());
  CountingFs counting([&] { progress.Tick(++renames); });
  std::vector<std::string> log;
  const CommitOutcome outcome = CommitPlan(
      plan, common.fs == &RealFileSystem() ? static_cast<FileSystem&>(counting) : fs,
      [&](const std::string& line) { log.push_back(line); }, &journal, &StopRequested());
  progress.Done();
  const bool interrupted = outcome.stoppedAt != kNoStep && StopSignal() != 0 && outcome.stopReason == "interrupted";

  const std::size_t renamed = PrintRenamed(common.form, run, outcome);
  PrintCommitLog(plan, outcome, log);
  int rc = kExitDone;
  if (outcome.stoppedAt != kNoStep && !interrupted) {
    const std::uint32_t i = outcome.stoppedAt;
    Message("cannot rename " + run.Old(i) + " to " + run.New(i) + ": " + outcome.stopReason +
            "; the files after it were not renamed");
    rc = kExitRefused;
  }
  if (outcome.errors > 0) rc = kExitRefused;
  if (!common.quiet) {
    Message(
        std::to_string(renamed) + " of " + Files(files) + " renamed" +
        (records.empty() ? common.noUndo ? "; no undo record (--no-undo)" : "" : "; undo record " + records.front()));
  }
  if (interrupted) {
    return ReportInterrupted(renamed, files, "renamed",
                             records.empty() ? std::string() : "to take them back: " + UndoCommand(records.front()));
  }
  return rc;
}

}  // namespace jov::cli
