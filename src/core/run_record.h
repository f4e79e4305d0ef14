// The undo record of a run together with its journal (the run's mode, the temporary
// names it may use, moves into other folders): written and synced before any rename.
#pragma once

#include <atomic>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/run_plan.h"
#include "platform/executor.h"
#include "undodb/undo_record.h"

namespace jov {

// Writes the record file(s) of the plan into undoDir and a journal beside each; none
// when the folder does not exist. Returns the record paths in order. Raises EInOutError.
// undoOf names the records (by file name) that the run undoes, for the run of an undo.
std::vector<std::string> WriteRunRecord(FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                                        const RunPlan& plan, bool testRun, std::span<const std::string> undoOf = {});

// WriteRunRecord begun as soon as the run's names are known. The record files hold
// only the old paths and new names, so where the file system takes calls from any
// thread Begin writes and syncs them in a task on the executor while the plan is
// checked; Finish adds the journals, which need the checked plan, and puts the record
// in place. Elsewhere Finish does all of it. Whatever is not in place when the writer
// goes is removed, after its task has ended.
class RunRecordWriter {
 public:
  RunRecordWriter(FileSystem& fs, std::string undoDir) : fs_(fs), dir_(std::move(undoDir)) {}
  ~RunRecordWriter();
  RunRecordWriter(const RunRecordWriter&) = delete;
  RunRecordWriter& operator=(const RunRecordWriter&) = delete;

  // The plan as BuildPlan gives it: the check that follows does not change its names.
  // Its steps are read while it is checked: they stay where they are, unchanged in
  // their names, until Finish (or the writer goes).
  void Begin(const RunPlan& plan);
  // The same plan, checked. Returns the record paths; none when the folder does not
  // exist. Raises EInOutError, also the error of the writing Begin started.
  std::vector<std::string> Finish(const RunPlan& plan, bool testRun);
  // Gives the record up: its task has ended on return, and nothing of it stays.
  void Cancel();
  // The moment of the record, the start of its writing: valid after Begin or Finish.
  const LocalTime& Now() const { return now_; }

 private:
  FileSystem& fs_;
  std::string dir_;
  LocalTime now_;
  bool begun_ = false;
  std::size_t count_ = 0;
  std::span<const PlanStep> steps_;
  std::optional<UndoRecordDraft> draft_;
  std::exception_ptr error_;
  std::atomic<bool> stop_ = false;  // the record is not wanted any more
  BackgroundTask task_;

  void WriteDraft(const std::atomic<bool>* stop);
};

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
