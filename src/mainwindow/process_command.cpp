// The Process command: the adapter between the controls and the plan of a run. The
// plan is built (the filter chain runs here), checked against the disk, recorded, then
// tested or committed.

#include <algorithm>
#include <exception>
#include <optional>
#include <tuple>

#include "base/strconv.h"
#include "core/chain_all.h"
#include "core/disk_listings.h"
#include "core/run_record.h"
#include "core/share_out.h"
#include "filters/names.h"
#include "filters/tag/tag_commit.h"
#include "mainwindow/frm_main.h"

namespace jov {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The log line of a conflict, given at the first file of its group.
std::string ConflictLine(const RunPlan& plan, std::uint32_t i) {
  const PlanStep& s = plan.steps[i];
  switch (s.kind) {
    case StepKind::kRunConflict: {
      std::vector<std::string> names;
      for (std::uint32_t k = i; k < plan.steps.size(); ++k) {
        if (plan.steps[k].kind == StepKind::kRunConflict && plan.steps[k].group == i) {
          names.push_back(Quoted(plan.steps[k].OldPath()));
        }
      }
      std::string list;
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) list += k + 1 == names.size() ? " and " : ", ";
        list += names[k];
      }
      return "[#] Conflict: " + list +
             (names.size() == 2 ? " would both be renamed to " : " would all be renamed to ") + Quoted(s.NewPath());
    }
    case StepKind::kDiskConflict:
      return "[#] Conflict: " + Quoted(s.OldPath()) + " would be renamed to " + Quoted(s.NewPath()) +
             ", which exists already";
    case StepKind::kEmptyName:
      return "[#] Conflict: " + Quoted(s.OldPath()) + " would get an empty name";
    case StepKind::kMissing:
      return "[#] Conflict: " + Quoted(s.OldPath()) + " does not exist";
    case StepKind::kListedTwice:
      return "[#] Conflict: " + Quoted(s.OldPath()) + " is listed more than once";
    case StepKind::kNameTooLong:
    case StepKind::kOtherDevice:
    case StepKind::kNoWriteAccess:
    case StepKind::kNoFolder:
      return "[#] Conflict: " + Quoted(s.OldPath()) + " cannot be renamed to " + Quoted(s.NewPath()) + ": " +
             ConflictReason(s.kind);
    default:
      return {};
  }
}

bool FirstOfGroup(const PlanStep& s, std::uint32_t i) { return s.kind != StepKind::kRunConflict || s.group == i; }

}  // namespace

std::string Tfrm_Main::ApplyFilters(const std::string& text) {
  ConvEnv env = RoutineEnv();
  return jov::ApplyFilters(env, ConvQueue, text);
}

void Tfrm_Main::gobuttonClick() {
  ProcessFiles();
  renchk.SetChecked(false);
  RefreshStatus();
}

bool Tfrm_Main::DriveAccepted(const std::string& path) const {
  return cfgAnyDrive.Checked() || svc_.mounts.DriveTypeOf(path) == kDriveFixed;
}

std::uint8_t Tfrm_Main::checkdrv(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    // Not an absolute path: no mount can be told for it, so it is not processed.
    LogDebug("Error in checkdrv(): Report to author!");
    return 1;
  }
  if (cfgAnyDrive.Checked()) return 0;
  const auto it =
      mountLookup_ ? DriveNotFixed.find(mountLookup_->KeyOf(path)) : DriveNotFixed.find(svc_.mounts.MountKeyOf(path));
  // A mount that was not there at start-up counts as not fixed.
  return it == DriveNotFixed.end() ? 1 : it->second;
}

std::vector<bool> Tfrm_Main::NonFixedFiles() {
  // One reading of the mount table for the whole list; each folder resolved once.
  mountLookup_ = std::make_unique<MountTable::Lookup>(svc_.mounts);
  mountLookup_->Prepare(FileList.Entries());
  std::vector<bool> drop(FileList.Count());
  for (std::size_t i = 0; i < drop.size(); ++i) drop[i] = checkdrv(FileList[i]) == 1;
  mountLookup_.reset();
  return drop;
}

void Tfrm_Main::RemoveNonFixedFiles(const std::vector<bool>& drop) {
  FileList.BeginUpdate();
  std::size_t i = 0;
  FileList.RemoveIf([&](const std::string&) { return drop[i++]; });
  FileList.EndUpdate();
}

void Tfrm_Main::PrepareRun(ConvEnv& env, RunPlan& plan, RunRecordWriter& record, FolderPrefetch& ahead,
                           std::atomic<std::size_t>* filtered) {
  plan = BuildPlan(env, ConvQueue, FileList.Entries(), filtered);
  // The record's files hold only the names: where the file system allows it they are
  // written while the plan is checked, and go into place at the start of the commit.
  record.Begin(plan);
  CheckPlan(plan, svc_.fs, TempNameSeed(), &ahead, nullptr, &freeLater_);
}

void Tfrm_Main::ProcessFiles() {
  // An Escape while the filters work stops the renames before the first.
  const BusyStep busy(*this);
  SetStatus("");
  FailedFiles = 0;
  // What the last run left is freed beside this one.
  freeLater_.Give(std::make_tuple(std::move(plan_), std::move(FileRecs), std::move(NewNameList)));
  plan_ = RunPlan();
  NewNameList.clear();
  FileRecs.clear();
  const std::size_t total = FileList.Count();
  // A plan made ahead; declared first, for the record's writer reads it until it ends.
  RunPlan earlyPlan;
  std::optional<RunRecordWriter> record(std::in_place, svc_.fs, UndoFolder());
  // The folders of the list are read while the filters work.
  std::optional<FolderPrefetch> ahead;
  // Filters of text alone only read the list, and the check only reads the disk: for a
  // long list both are done while the mounts are looked at, and kept when no file is
  // dropped.
  const bool early = !FileList.Empty() && !convq.Cell(0, 0).empty() && OnlyTextFilters(ConvQueue) &&
                     SharesFor(total, true) > 1 && CallsFromAnyThread(svc_.fs);
  KeptLog earlyLog;
  ConvEnv earlyEnv = RoutineEnv().With(earlyLog);
  std::exception_ptr earlyError;  // raised where the plan would have been made
  std::vector<bool> drop;
  if (early) {
    ahead.emplace(svc_.fs, FileList.Entries());
    std::atomic<std::size_t> filtered{0};
    RunBeside(
        "Applying the filters ...",
        [&](const std::atomic<bool>*) {
          try {
            PrepareRun(earlyEnv, earlyPlan, *record, *ahead, &filtered);
          } catch (...) {
            earlyError = std::current_exception();
          }
        },
        [&] { drop = NonFixedFiles(); },
        [&] {
          const std::size_t done = filtered.load(std::memory_order_relaxed);
          if (done != 0) ShowProgress("Applying the filters", done, total);
        });
  } else {
    drop = NonFixedFiles();
  }
  const bool dropsAny = std::find(drop.begin(), drop.end(), true) != drop.end();
  if (early && dropsAny) {
    record->Cancel();
    record.emplace(svc_.fs, UndoFolder());
    ahead.reset();
    freeLater_.Give(std::move(earlyPlan));
  }
  if (dropsAny) RemoveNonFixedFiles(drop);
  const std::size_t valid = FileList.Count();
  RefreshStatus();
  fillcells();
  if (FileList.Empty() || convq.Cell(0, 0).empty()) {
    LogDebug("Error! No files and/or filters to process!");
    ShowError("Both filters and files to process must be specified!");
    return;
  }
  if (valid == total) {
    LogDebug("Processing " + IntToStr(static_cast<std::int64_t>(valid)) + " files!");
  } else {
    LogDebug("Processing " + IntToStr(static_cast<std::int64_t>(valid)) + " valid files out of " +
             IntToStr(static_cast<std::int64_t>(total)) + "!");
  }
  if (early && !dropsAny) {
    // What the filters logged, and what they raised, as if they ran now.
    for (const std::string& line : earlyLog.lines) LogDebug(line);
    if (earlyError) std::rethrow_exception(earlyError);
    plan_ = std::move(earlyPlan);  // its steps stay where the record reads them
  } else {
    ahead.emplace(svc_.fs, FileList.Entries());
    ConvEnv env = RoutineEnv();
    PrepareRun(env, plan_, *record, *ahead);
  }
  // Copies of every name, made beside the commit, which changes none of them.
  RunBoth([&] { CommitRun(*record); },
          [this] {
            FileRecs.reserve(plan_.steps.size());
            NewNameList.reserve(plan_.steps.size());
            for (const PlanStep& s : plan_.steps) {
              FileRecs.push_back(RecordOf(s));
              NewNameList.emplace_back(s.NewName);
            }
          });
  if (cfgUpdateFList.Checked()) {
    FileList.BeginUpdate();
    for (std::size_t i = 0; i < FileList.Count() && i < FileRecs.size(); ++i) {
      // After real renames an entry follows its own file only: a failed rename must
      // not hand it the path of another file that has the new name already.
      if (renchk.Checked()) {
        if (i < committed_.moved.size() && committed_.moved[i])
          FileList.Set(i, committed_.MovedTo(plan_, static_cast<std::uint32_t>(i)));
        continue;
      }
      const std::string renamed = FileRecs[i].Folder + FileRecs[i].NewName;
      if (svc_.fs.FileExists(renamed)) FileList.Set(i, renamed);
    }
    FileList.EndUpdate();
    fillcells();
  }
  LogDebug("Done!");
  renchk.SetChecked(false);
  RefreshStatus();
}

void Tfrm_Main::CommitRun(RunRecordWriter& record) {
  WriteUndoRecord(record);
  ConvEnv env = RoutineEnv();
  TagToFilenameStep(env, ConvQueue.count, FileList.Entries());
  LogDebug("Applying changes:");
  RunStats.processed = static_cast<std::int32_t>(FileList.Count());
  committed_ = CommitOutcome();
  if (!renchk.Checked()) {
    // Test mode reports every conflict the real run would meet.
    for (std::uint32_t i = 0; i < plan_.steps.size(); ++i) {
      const PlanStep& s = plan_.steps[i];
      // Names are bytes on disk: a change of any byte is a change.
      if (s.OldName != s.NewName) ++RunStats.changed;
      if (IsConflict(s.kind) && FirstOfGroup(s, i)) LogDebug(ConflictLine(plan_, i));
      SetStatus("[!] Applied filters in test mode.");
    }
    const auto errors = static_cast<std::int64_t>(plan_.conflicts) + FailedFiles;
    SetStatus(errors == 0 ? "[!] Everything OK." : "[!] Check debug info: " + IntToStr(errors) + " errors!");
    return;
  }
  RecordJournal journal(svc_.fs, records_);
  committed_ = CommitPlan(
      plan_, svc_.fs, [this](const std::string& line) { LogDebug(line); }, &journal, stopRequest,
      [this](std::size_t done, std::size_t total) { return ShowProgress("Renaming", done, total); });
  const CommitOutcome& out = committed_;
  if (out.stoppedAt != kNoStep) {
    // The run stopped: say where, whatever the debug switch.
    const PlanStep& s = plan_.steps[out.stoppedAt];
    SetStatus("[#] Stopped at \"" + std::string(s.OldName) + "\" (file " +
              IntToStr(static_cast<std::int64_t>(out.stoppedAt) + 1) + " of " +
              IntToStr(static_cast<std::int64_t>(plan_.steps.size())) + "): " + out.stopReason);
    return;
  }
  // Files a filter failed on (a tag it could not write) count as errors of the run.
  const std::int64_t errors = static_cast<std::int64_t>(out.errors) + FailedFiles;
  SetStatus(errors == 0 ? "[!] Everything OK." : "[!] Check debug info: " + IntToStr(errors) + " errors!");
}

}  // namespace jov
