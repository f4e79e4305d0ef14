// The undo of a run: the record's entries read back, where each file is now found out
// from the disk and the run's written-down temporary names, and the reverse plan
// committed like any run (chains and cycles included, never replacing a file).
#pragma once

#include <cstdint>
#include <span>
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

// A second name of a file that a run or an undo stopped inside a rename left behind
// (the link fallback links the new name before it takes the old one away): removed
// before the commit, when it still is that file.
struct StrayName {
  std::string path;  // the second name
  std::string of;    // the name the file keeps until the commit
  std::uint64_t dev = 0, ino = 0;
};

struct UndoPlan {
  std::string recordPath;
  std::vector<std::string> records;  // every record of the run, in order: more than one
                                     // for a run too long for one record
  bool testRun = false;              // the record is of a run in test mode: nothing to undo
  std::vector<UndoItem> items;       // in reverse record order
  std::vector<StrayName> strays;
  RunPlan plan;  // the moves back, checked
};

// Reads the record and its journal and plans the way back against the disk: with the
// other records of the same run, and with the temporary names of any undo of them that
// was stopped. Raises UndoRecordError for a record that cannot be trusted (nothing is
// renamed then).
UndoPlan PlanUndo(FileSystem& fs, const std::string& recordPath, std::uint64_t tempSeed);

// The records of the same run as recordPath, in order, as the journals tell (itself
// alone for most runs), and its part and number of parts (0 and 1 alone).
struct RunParts {
  std::vector<std::string> records;
  std::uint32_t part = 0, parts = 1;
};
RunParts PartsOfRun(FileSystem& fs, const std::string& recordPath);
// PartsOfRun of each record, each journal read once: for a listing of every record.
std::vector<RunParts> PartsOfRuns(FileSystem& fs, std::span<const std::string> recordPaths);

struct UndoResult {
  CommitOutcome commit;
  std::vector<std::string> records;  // the undo's own record files (none when the folder is missing)
  std::size_t back = 0, skipped = 0, leftAlone = 0;
};

// Commits the plan: writes the undo's own record (and its journal) into undoDir first,
// so the undo can itself be undone, then renames. Updates each item's outcome. stop
// and progress end the renames between two steps, as in CommitPlan.
UndoResult CommitUndo(UndoPlan& plan, FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                      const LogSink& log, const std::atomic<bool>* stop = nullptr, const CommitProgress& progress = {});

}  // namespace jov
