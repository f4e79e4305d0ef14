// Where a command-line run writes down its temporary names: beside its undo record,
// as the desktop program does, so that the undo finds a file left under one.
#pragma once

#include <string>
#include <vector>

#include "core/run_plan.h"

namespace jov::cli {

class RunJournal : public TempJournal {
 public:
  // records: the undo record files of the run (none when the undo folder is missing).
  RunJournal(FileSystem& fs, std::vector<std::string> records);
  void WriteAll(const RunPlan& plan) override;
  void Add(const std::string& oldPath, const std::string& tempPath) override;

 private:
  FileSystem& fs_;
  std::vector<std::string> records_;
};

}  // namespace jov::cli
