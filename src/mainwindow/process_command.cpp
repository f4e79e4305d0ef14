// The Process command: the adapter between the controls and the plan of a run. The
// plan is built (the filter chain runs here), checked against the disk, recorded, then
// tested or committed.

#include <exception>
#include <span>

#include "base/strconv.h"
#include "core/chain_all.h"
#include "core/prepared_run.h"
#include "core/run_record.h"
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
  const auto it = run_.mountLookup ? DriveNotFixed.find(run_.mountLookup->KeyOf(path))
                                   : DriveNotFixed.find(svc_.mounts.MountKeyOf(path));
  // A mount that was not there at start-up counts as not fixed.
  return it == DriveNotFixed.end() ? 1 : it->second;
}

std::vector<bool> Tfrm_Main::NonFixedFiles() {
  // One reading of the mount table for the whole list; each folder resolved once.
  run_.mountLookup = std::make_unique<MountTable::Lookup>(svc_.mounts);
  // Half a second at a million files: made beside the window, which paints meanwhile.
  RunBeside("Checking the drives ...",
            [&](const std::atomic<bool>*) { run_.mountLookup->Prepare(FileList.Entries()); });
  std::vector<bool> drop(FileList.Count());
  for (std::size_t i = 0; i < drop.size(); ++i) {
    // A tenth of a second for 100,000 files: the window paints meanwhile.
    if ((i & 1023) == 1023) ShowProgress("Checking the drives", i, drop.size());
    drop[i] = checkdrv(FileList[i]) == 1;
  }
  run_.mountLookup.reset();
  return drop;
}

void Tfrm_Main::RemoveNonFixedFiles(const std::vector<bool>& drop) {
  FileList.BeginUpdate();
  std::size_t i = 0;
  FileList.RemoveIf([&](const std::string&) { return drop[i++]; });
  FileList.EndUpdate();
}

void Tfrm_Main::ProcessFiles() {
  // An Escape while the filters work stops the renames before the first.
  const BusyStep busy(*this);
  SetStatus("");
  FailedFiles = 0;
  // What the last run left is freed beside this one.
  run_.Forget(freeLater_);
  const std::size_t total = FileList.Count();
  RunSetup setup;
  setup.queue = &ConvQueue;
  setup.files = FileList.Entries();
  setup.hasFilters = !convq.Cell(0, 0).empty();
  setup.keepLines = cfgDebug.Checked();
  setup.undoDir = UndoFolder();
  setup.tempSeed = TempNameSeed();
  RunHooks hooks;
  hooks.dropped = [this](std::span<const std::string>) { return NonFixedFiles(); };
  hooks.progress = [this](std::size_t done, std::size_t all) { ShowProgress("Applying the filters", done, all); };
  ConvEnv env = RoutineEnv();
  PreparedRun run = PrepareRun(env, setup, svc_.fs, hooks, &freeLater_);
  SetStatus("");
  if (run.anyDropped) RemoveNonFixedFiles(run.dropped);
  const std::size_t valid = FileList.Count();
  RefreshStatus();
  fillcells();
  if (!run.planned) {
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
  // What the filters logged, and what they raised, as if they ran now.
  for (const std::string& line : run.lines) LogDebug(line);
  std::vector<std::string>().swap(run.lines);
  if (run.error) std::rethrow_exception(run.error);
  // Kept past the run: the window shows its new names. Its steps stay where the
  // record reads them.
  run_.plan = std::move(run.plan);
  try {
    CommitRun(*run.record);
  } catch (...) {
    // Its steps view the list's paths, which may change from now on.
    run_.KeepNamesOnly(freeLater_);
    throw;
  }
  if (cfgUpdateFList.Checked()) {
    FileList.BeginUpdate();
    const RunPlan& plan = run_.plan;
    const bool renamed = renchk.Checked();
    FileList.SetEach([&](std::size_t i, std::string& path) {
      // A million entries take a tenth of a second and more: the window paints meanwhile.
      if ((i & 4095) == 4095) svc_.pump.KeepAlive();
      if (i >= plan.steps.size()) return false;
      // After real renames an entry follows its own file only: a failed rename must
      // not hand it the path of another file that has the new name already.
      if (renamed) {
        if (i >= run_.committed.moved.size() || !run_.committed.moved[i]) return false;
        path = run_.committed.MovedTo(plan, static_cast<std::uint32_t>(i));
        return true;
      }
      const PlanStep& s = plan.steps[i];
      path.assign(s.Folder).append(s.NewName);
      return svc_.fs.FileExists(path);
    });
    FileList.EndUpdate();
    fillcells();
  }
  // The window shows the run's new names from now on, and needs no more of its plan.
  run_.KeepNamesOnly(freeLater_);
  LogDebug("Done!");
  renchk.SetChecked(false);
  RefreshStatus();
}

void Tfrm_Main::CommitRun(RunRecordWriter& record) {
  WriteUndoRecord(record);
  ConvEnv env = RoutineEnv();
  TagToFilenameStep(env, ConvQueue.count, FileList.Entries(),
                    [this](std::size_t done, std::size_t total) { ShowProgress("Reading the tags", done, total); });
  LogDebug("Applying changes:");
  RunStats.processed = static_cast<std::int32_t>(FileList.Count());
  run_.committed = CommitOutcome();
  if (!renchk.Checked()) {
    // Test mode reports every conflict the real run would meet.
    for (std::uint32_t i = 0; i < run_.plan.steps.size(); ++i) {
      // A million steps take a tenth of a second: the window paints meanwhile.
      if ((i & 4095) == 4095) svc_.pump.KeepAlive();
      const PlanStep& s = run_.plan.steps[i];
      // Names are bytes on disk: a change of any byte is a change.
      if (s.OldName != s.NewName) ++RunStats.changed;
      if (IsConflict(s.kind) && FirstOfGroup(s, i)) LogDebug(ConflictLine(run_.plan, i));
    }
    if (!run_.plan.steps.empty()) SetStatus("[!] Applied filters in test mode.");
    const auto errors = static_cast<std::int64_t>(run_.plan.conflicts) + FailedFiles;
    SetStatus(errors == 0 ? "[!] Everything OK." : "[!] Check debug info: " + IntToStr(errors) + " errors!");
    return;
  }
  RecordJournal journal(svc_.fs, run_.records);
  run_.committed = CommitPlan(
      run_.plan, svc_.fs, [this](const std::string& line) { LogDebug(line); }, &journal, stopRequest,
      [this](std::size_t done, std::size_t total) { return ShowProgress("Renaming", done, total); });
  const CommitOutcome& out = run_.committed;
  if (out.stoppedAt != kNoStep) {
    // The run stopped: say where, whatever the debug switch.
    const PlanStep& s = run_.plan.steps[out.stoppedAt];
    SetStatus("[#] Stopped at \"" + std::string(s.OldName) + "\" (file " +
              IntToStr(static_cast<std::int64_t>(out.stoppedAt) + 1) + " of " +
              IntToStr(static_cast<std::int64_t>(run_.plan.steps.size())) + "): " + out.stopReason);
    return;
  }
  // Files a filter failed on (a tag it could not write) count as errors of the run.
  const std::int64_t errors = static_cast<std::int64_t>(out.errors) + FailedFiles;
  SetStatus(errors == 0 ? "[!] Everything OK." : "[!] Check debug info: " + IntToStr(errors) + " errors!");
}

}  // namespace jov
