// The undo record of a run together with its journal (the run's mode, the temporary
// names it may use, moves into other folders): written and synced before any rename.
#pragma once

#include <string>
#include <vector>

#include "core/run_plan.h"
#include "undodb/undo_record.h"

namespace jov {

// Writes the record file(s) of the plan into undoDir and a journal beside each; none
// when the folder does not exist. Returns the record paths in order. Raises EInOutError.
std::vector<std::string> WriteRunRecord(FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                                        const RunPlan& plan, bool testRun);

// Appends the names the commit decides on the way (the numbered fallback) to the journal
// of the record that holds the step's file.
class RecordJournal : public TempJournal {
 public:
  RecordJournal(FileSystem& fs, std::vector<std::string> records) : fs_(fs), records_(std::move(records)) {}
  void Add(std::uint32_t step, const std::string& oldPath, const std::string& tempPath) override;

 private:
  FileSystem& fs_;
  std::vector<std::string> records_;
};

}  // namespace jov
