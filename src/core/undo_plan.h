// The undo of a run: the record's entries read back, where each file is now found out
// from the disk and the run's written-down temporary names, and the reverse plan
// committed like any run (chains and cycles included, never replacing a file).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/run_plan.h"
#include "undodb/undo_record.h"

namespace jov {

// What the undo does with one entry of the record.
enum class UndoOutcome : std::uint8_t {
  kBack,           // the file goes back from its new name (or its temporary name) to its old one
  kAlreadyOld,     // the file is under its old name already
  kBothExist,      // the new and the old name both exist: left alone
  kNeitherExists,  // neither name exists: left alone
  kCut,            // the entry was cut at 255 bytes and names no file
  kNotRenamed,     // the run did not change this name
  kFailed,         // the rename back failed or was not reached
};

struct UndoItem {
  UndoOutcome outcome = UndoOutcome::kNotRenamed;
  std::string from;              // where the file is now (full path)
  std::string to;                // its old full path
  std::string newPath;           // where the run was to put it
  std::uint32_t step = kNoStep;  // its step in the reverse plan
};

struct UndoPlan {
  std::string recordPath;
  bool testRun = false;         // the record is of a run in test mode: nothing to undo
  std::vector<UndoItem> items;  // in reverse record order
  RunPlan plan;                 // the moves back, checked
};

// Reads the record and its journal and plans the way back against the disk. Raises
// UndoRecordError for a record that cannot be trusted (nothing is renamed then).
UndoPlan PlanUndo(FileSystem& fs, const std::string& recordPath, std::uint64_t tempSeed);

struct UndoResult {
  CommitOutcome commit;
  std::vector<std::string> records;  // the undo's own record files (none when the folder is missing)
  std::size_t back = 0, skipped = 0, leftAlone = 0;
};

// Commits the plan: writes the undo's own record (and its journal) into undoDir first,
// so the undo can itself be undone, then renames. Updates each item's outcome.
UndoResult CommitUndo(UndoPlan& plan, FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                      const LogSink& log);

}  // namespace jov
