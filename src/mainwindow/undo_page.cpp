// The undo record files: the record written by every processing run, and the Undo
// page that lists the records of the undo folder.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/strconv.h"
#include "core/run_record.h"
#include "core/undo_plan.h"
#include "mainwindow/frm_main.h"
#include "platform/ioerror.h"
#include "undodb/undo_listing.h"
#include "undodb/undo_record.h"

namespace jov {

namespace {

constexpr const char* kUndoFolder = "JOV-Undo";

}  // namespace

std::string Tfrm_Main::UndoFolder() const { return StartupDir + kUndoFolder; }

void Tfrm_Main::WriteUndoRecord(RunRecordWriter& record) {
  LogDebug("Creating UNDO record: ");
  const std::string folder = UndoFolder();
  std::vector<std::string> written;
  try {
    // Never replaces an earlier record; synced before the first rename of the run.
    // The journal beside it tells the undo the run's mode and its temporary names.
    // A record of a million files is tens of megabytes to sync: the window paints
    // meanwhile.
    const bool testMode = !renchk.Checked();
    RunBeside("Writing the UNDO record ...",
              [&](const std::atomic<bool>*) { written = record.Finish(run_.plan, testMode); });
  } catch (...) {
    // Raised before the first rename: the run stops with nothing done.
    LogDebug("[#] No UNDO record: it cannot be written in " + folder + "; the run renames nothing.");
    throw;
  }
  run_.records = written;
  // The session line names a record that is there; without one the user hears why.
  if (written.empty()) {
    LogDebug("[!] This run keeps no UNDO record: the folder " + folder +
             " does not exist (\"Enable Undo database\" makes it).");
  }
  for (const std::string& path : written) LogDebug("[!] UNDO session: " + path);
}

void Tfrm_Main::cfgUndoClick() {
  // Ticked: the folder is made at once, as the start-up would, and the next run keeps
  // its record without a save and a restart.
  if (!cfgUndo.Checked()) return;
  const std::string folder = UndoFolder();
  if (!svc_.fs.DirectoryExists(folder)) {
    LogDebug("[D] Creating subdirectory " + folder + " for UNDO database...");
    if (const int rc = svc_.fs.Mkdir(folder, 0700); rc != 0 && !svc_.fs.DirectoryExists(folder)) {
      LogDebug("[!] Couldn't create subdirectory! " + IoErrorMessage(IoErrorCode(-rc)) + ": runs keep no UNDO record.");
      return;
    }
  }
  LogDebug("[D] UNDO database enabled, saving in directory " + folder);
}

void Tfrm_Main::showUndoEntries() {
  undo.SetCell(0, 0, "No");
  undo.SetCell(1, 0, "Date / Time");
  undo.SetCell(2, 0, "Files");
  int row = 1;
  SetStatus("Loading UNDO records...");
  undo.SetVisible(false);
  undoRecordNames_.clear();
  const std::string folder = StartupDir + kUndoFolder + "/";
  const std::vector<std::string> names = UndoRecordNames(svc_.fs, StartupDir + kUndoFolder);
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(folder + name);
  // Each journal is read once, not once for every record of its run.
  const std::vector<RunParts> runs = PartsOfRuns(svc_.fs, paths);
  for (std::size_t k = 0; k < names.size(); ++k) {
    undoRecordNames_.push_back(names[k]);
    LogDebug("Processing " + names[k]);
    svc_.pump.ProcessMessages();
    ShowUndoRecord(names[k], row, runs[k]);
    ++row;
  }
  undo.SetVisible(true);
  FitGridColumns(undo, 24);
  SetStatus("Done!");
}

void Tfrm_Main::ShowUndoRecord(const std::string& name, int row) {
  ShowUndoRecord(name, row, PartsOfRun(svc_.fs, StartupDir + kUndoFolder + "/" + name));
}

void Tfrm_Main::ShowUndoRecord(const std::string& name, int row, const RunParts& parts) {
  const UndoHeader header = ReadUndoHeader(svc_.fs, StartupDir + kUndoFolder + "/" + name);
  if (undo.RowCount() <= row) undo.SetRowCount(row + 1);
  undo.SetCell(0, row, IntToStr(row));
  undo.SetCell(1, row, UndoStampText(header.Stamp));
  // The records of a run too long for one are undone together: each says so.
  undo.SetCell(2, row,
               IntToStr(header.Count) + (parts.parts > 1 ? " (part " + IntToStr(parts.part + 1) + " of " +
                                                               IntToStr(parts.parts) + " of one run)"
                                                         : ""));
}

void Tfrm_Main::UndoRunButtonClick() {
  const int row = undo.SelTop();
  if (row < 1 || static_cast<std::size_t>(row) > undoRecordNames_.size()) {
    ShowError("Select the run to undo in the list first!");
    return;
  }
  const std::string name = undoRecordNames_[static_cast<std::size_t>(row) - 1];
  const std::string folder = StartupDir + kUndoFolder;
  SetStatus("");
  UndoPlan plan;
  try {
    const BusyStep busy(*this);
    RunBeside("Reading the UNDO record ...",
              [&](const std::atomic<bool>*) { plan = PlanUndo(svc_.fs, folder + "/" + name, TempNameSeed()); });
  } catch (const UndoRecordError& e) {
    LogDebug("[#] Cannot undo " + name + ": " + e.what());
    ShowError("The undo record " + name + " cannot be used: " + e.what() + ". Nothing was renamed.");
    return;
  }
  LogDebug("Undoing " + name + ":");
  if (plan.testRun) {
    LogDebug("[!] " + name + " is the record of a test run: nothing to undo.");
    SetStatus("[!] A test run: nothing to undo.");
    return;
  }
  const std::string files = undo.Cell(2, row);
  if (!svc_.dialogs.Confirm("Confirm", "Undo the run of " + undo.Cell(1, row) + " (" + files +
                                           (files == "1" ? " file" : " files") +
                                           ")?\nEach file of that run gets back the name it had before it.")) {
    LogDebug("[i] Undo of " + name + " cancelled: nothing was renamed.");
    SetStatus("Undo cancelled.");
    return;
  }
  LogDebug("Creating UNDO record: ");
  const LocalTime now = LocalTimeOf(std::chrono::system_clock::now());
  // The lines of the renames are logged once they are done: the log is the window's.
  std::mutex linesLock;
  std::vector<std::string> lines;
  UndoResult result;
  {
    const BusyStep busy(*this);
    // The renames are counted as a run's are. Where the undo runs on this thread (a file
    // system kept to one thread) the count is shown at once, and Escape comes back
    // through it; from a thread of its own the count is shown with each paint, and
    // Escape sets the stop flag.
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<std::size_t> renamed{0}, renames{0};
    const CommitProgress progress = [&](std::size_t done, std::size_t total) {
      if (std::this_thread::get_id() == windowThread) return ShowProgress("Renaming", done, total);
      renamed.store(done, std::memory_order_relaxed);
      renames.store(total, std::memory_order_relaxed);
      return true;
    };
    RunBeside(
        "Undoing " + IntToStr(static_cast<std::int64_t>(plan.items.size())) + " file(s) ...",
        [&](const std::atomic<bool>* stop) {
          result = CommitUndo(
              plan, svc_.fs, folder, now,
              [&](const std::string& l) {
                const std::lock_guard<std::mutex> hold(linesLock);
                lines.push_back(l);
              },
              stop, progress);
        },
        {},
        [&] {
          const std::size_t total = renames.load(std::memory_order_relaxed);
          if (total != 0) ShowProgress("Renaming", renamed.load(std::memory_order_relaxed), total);
        });
  }
  for (const std::string& l : lines) LogDebug(l);
  for (const std::string& path : result.records) LogDebug("[!] UNDO session: " + path);
  const BusyStep logging(*this);  // a line for every file: the window paints meanwhile
  // The window's log shows the new lines at its next paint, at a cost for each: they
  // are painted a few milliseconds' worth at a time, so that no paint waits for a
  // hundred thousand lines.
  using Clock = std::chrono::steady_clock;
  Clock::time_point slice = Clock::now();
  std::size_t logged = 0;
  for (const UndoItem& item : plan.items) {
    if ((++logged & 1023) == 0 && Clock::now() - slice >= std::chrono::milliseconds(3)) {
      svc_.pump.Paint();
      slice = Clock::now();
    }
    const std::string to = "\"" + item.to + "\"";
    switch (item.outcome) {
      case UndoOutcome::kBack:
        LogDebug("[i] Renamed back \"" + item.from + "\" to " + to);
        break;
      case UndoOutcome::kAlreadyOld:
        LogDebug("[i] Under its old name already: " + to);
        break;
      case UndoOutcome::kNotRenamed:
        LogDebug("[i] Not renamed by the run: " + to);
        break;
      case UndoOutcome::kBothExist:
        LogDebug("[#] Left alone, both names exist: \"" + item.from + "\" and " + to);
        break;
      case UndoOutcome::kNeitherExists:
        LogDebug("[#] Left alone, neither name exists: \"" + item.from + "\" nor " + to);
        break;
      case UndoOutcome::kCut:
        LogDebug("[#] Left alone, the record cut the name at 255 bytes: " + to);
        break;
      case UndoOutcome::kFailed:
        LogDebug("[#] Not renamed back: \"" + item.from + "\" to " + to);
        break;
    }
  }
  std::string text = "[!] Undo: " + IntToStr(static_cast<std::int64_t>(result.back)) + " renamed back, " +
                     IntToStr(static_cast<std::int64_t>(result.skipped)) + " skipped, " +
                     IntToStr(static_cast<std::int64_t>(result.leftAlone)) + " left alone.";
  if (result.commit.stoppedAt != kNoStep) text += " Stopped: " + result.commit.stopReason + ".";
  SetStatus(text);
  LogDebug("Done!");
  showUndoEntries();
  // The rows may now list the records in another order, and a second Enter must not
  // undo whatever record took the row: nothing is chosen until the user chooses again.
  undo.Select(-1, -1);
  UndoRunButton.SetEnabled(false);
  SetStatus(text);
  // Two paths a file, a million of them: freed beside what the window does next.
  freeLater_.Give(std::move(plan));
  freeLater_.Give(std::move(result));
}

}  // namespace jov
