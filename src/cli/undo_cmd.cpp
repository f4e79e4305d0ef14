// undo and records: the undo folder shared with the desktop program.
#include <algorithm>
#include <chrono>
#include <utility>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/run_report.h"
#include "core/undo_plan.h"
#include "platform/ioerror.h"
#include "platform/stop_signals.h"
#include "undodb/undo_listing.h"
#include "undodb/undo_record.h"

namespace jov::cli {

namespace {

const char* SkipReason(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::kAlreadyOld:
      return "the file has its old name already";
    case UndoOutcome::kBothExist:
      return "both the new and the old name exist: left alone";
    case UndoOutcome::kNeitherExists:
      return "neither the new nor the old name exists";
    case UndoOutcome::kCut:
      return "the record cut the name at 255 bytes";
    case UndoOutcome::kFailed:
      return "the rename back failed";
    default:
      return nullptr;
  }
}

// The path the user finds the file under: the old one when the file is back already,
// the new one otherwise (from is where the undo would take it from, to its old path).
const std::string& SkipPath(const UndoItem& item) {
  if (item.outcome == UndoOutcome::kAlreadyOld || item.from.empty()) return item.to;
  return item.from;
}

// True for an item the undo does not bring back to its old name.
bool LeftAlone(UndoOutcome outcome) {
  return outcome != UndoOutcome::kBack && outcome != UndoOutcome::kAlreadyOld && outcome != UndoOutcome::kNotRenamed;
}

// interrupted: the files a stop signal kept from going back are not listed one by one.
void PrintItems(const Common& common, const UndoPlan& plan, bool done, bool interrupted = false) {
  for (const UndoItem& item : plan.items) {
    if (item.outcome == UndoOutcome::kBack) {
      PrintChange(common.form, kUndoKeys, item.from, item.to, false, done ? "undone" : "back");
      continue;
    }
    if (interrupted && item.outcome == UndoOutcome::kFailed) continue;
    const char* reason = SkipReason(item.outcome);
    if (reason == nullptr) continue;
    Message("skip: " + SkipPath(item) + ": " + reason);
    if (common.form == Form::kJson) {
      JsonLine json;
      json.Add("from", item.from).Add("to", item.to).Add("status", "skip").Add("reason", reason);
      Out(json.Line());
    }
  }
}

// The paths of the steps as the conflicts are reported: copied only when there are any.
ShownRun ShownPaths(const RunPlan& plan) {
  ShownRun shown;
  const auto& steps = plan.steps;
  if (std::none_of(steps.begin(), steps.end(), [](const PlanStep& s) { return IsConflict(s.kind); })) return shown;
  shown.shownOld.reserve(steps.size());
  shown.shownNew.reserve(steps.size());
  for (const PlanStep& s : steps) {
    shown.shownOld.push_back(s.OldPath());
    shown.shownNew.push_back(s.NewPath());
  }
  return shown;
}

}  // namespace

int RunRecords(Common& common) {
  FileSystem& fs = *common.fs;
  const std::string folder = UndoFolder(common.programFolder);
  if (!fs.DirectoryExists(folder)) {
    Message("no undo folder " + folder);
    return kExitDone;
  }
  int rc = kExitDone;
  int number = 1;
  const std::vector<std::string> names = UndoRecordNamesByAge(fs, folder);
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(folder + "/" + name);
  // The records of a run too long for one record are undone together: each says so.
  const std::vector<RunParts> runs = PartsOfRuns(fs, paths);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    UndoHeader header;
    try {
      header = ReadUndoHeader(fs, folder + "/" + name);
    } catch (const std::exception& e) {
      Message(folder + "/" + name + ": " + e.what());
      rc = kExitRefused;
      continue;
    }
    const RunParts& parts = runs[k];
    if (common.form == Form::kJson) {
      JsonLine json;
      json.Add("number", std::int64_t{number}).Add("record", folder + "/" + name);
      json.Add("time", UndoStampText(header.Stamp)).Add("files", std::int64_t{header.Count});
      if (parts.parts > 1) json.Add("part", std::int64_t{parts.part + 1}).Add("parts", std::int64_t{parts.parts});
      Out(json.Line());
    } else {
      const std::string part = parts.parts > 1 ? "\tpart " + std::to_string(parts.part + 1) + " of " +
                                                     std::to_string(parts.parts) + " of one run"
                                               : "";
      Out(std::to_string(number) + "\t" + UndoStampText(header.Stamp) + "\t" + std::to_string(header.Count) + "\t" +
          name + part + "\n");
    }
    ++number;
  }
  return rc;
}

namespace {

// The path of the record to undo: a path as given, a name in the undo folder, or the
// record written last (whatever its local-time name says). Empty when there is none.
std::string RecordPath(FileSystem& fs, const std::string& folder, const std::string& record) {
  if (record.find('/') != std::string::npos) return record;
  if (!record.empty()) return folder + "/" + record;
  const std::vector<std::string> names = UndoRecordNamesByAge(fs, folder);
  if (names.empty()) {
    Message("no undo records in " + folder);
    return {};
  }
  return folder + "/" + names.back();
}

// The dry run's report; a file left alone is one the undo was asked for and would not do.
int ReportDryUndo(const Common& common, const UndoPlan& plan) {
  std::size_t back = 0, alone = 0;
  for (const UndoItem& item : plan.items) {
    back += item.outcome == UndoOutcome::kBack;
    alone += LeftAlone(item.outcome);
  }
  PrintItems(common, plan, false);
  if (!common.quiet) {
    Message(Files(back) + " would be renamed back" +
            (alone > 0 ? ", " + std::to_string(alone) + " would be left alone" : std::string()) +
            "; dry run, nothing renamed (--apply renames)");
  }
  return alone > 0 ? kExitRefused : kExitDone;
}

}  // namespace

int RunUndo(Common& common, const std::string& record) {
  FileSystem& fs = *common.fs;
  const std::string path = RecordPath(fs, UndoFolder(common.programFolder), record);
  if (path.empty()) return kExitRefused;
  UndoPlan plan;
  try {
    plan = PlanUndo(fs, path, TempNameSeed());
  } catch (const std::exception& e) {
    Message(path + ": " + e.what() + "; nothing renamed");
    return kExitRefused;
  }
  if (plan.testRun) {
    if (!common.quiet) Message(path + ": a run in test mode renamed nothing: nothing to undo");
    return kExitDone;
  }
  ShownRun shown = ShownPaths(plan.plan);
  // The report reads the plan, which then goes back to the undo.
  shown.plan = std::move(plan.plan);
  const bool conflicts = ReportConflicts(shown);
  plan.plan = std::move(shown.plan);
  if (conflicts) {
    PrintItems(common, plan, false);
    if (!common.quiet) Message(Plural(plan.plan.conflicts, "conflict") + ": nothing renamed");
    return kExitRefused;
  }
  if (!common.apply) return ReportDryUndo(common, plan);
  std::size_t back = 0;
  for (const UndoItem& item : plan.items) back += item.outcome == UndoOutcome::kBack;
  std::vector<std::string> log;
  const StopSignals stopSignals;  // a stop signal ends the undo between two renames
  const UndoResult result = CommitUndo(
      plan, fs, UndoFolderForRun(common), LocalTimeOf(std::chrono::system_clock::now()),
      [&](const std::string& line) { log.push_back(line); }, &StopRequested());
  const bool interrupted =
      result.commit.stoppedAt != kNoStep && StopSignal() != 0 && result.commit.stopReason == "interrupted";
  PrintItems(common, plan, true, interrupted);
  for (const std::string& line : log) Message(OneLine(line));
  const bool failed = result.commit.stoppedAt != kNoStep || result.commit.errors > 0 || result.leftAlone > 0;
  if (!common.quiet) {
    Message(Files(result.back) + " renamed back, " + std::to_string(result.leftAlone) + " left alone" +
            (result.records.empty() ? "" : "; undo record " + result.records.front()));
  }
  if (interrupted) {
    return ReportInterrupted(
        result.back, back, "renamed back",
        "to finish the undo: " + UndoCommand(path) +
            (result.records.empty() ? std::string() : "; to take it back: " + UndoCommand(result.records.front())));
  }
  return failed ? kExitRefused : kExitDone;
}

}  // namespace jov::cli
