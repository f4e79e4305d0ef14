// A checked plan of renames from the command line: its conflicts reported, its lines
// printed, and with --apply the undo record written and the plan committed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "core/run_plan.h"

namespace jov {
class RunRecordWriter;
}  // namespace jov

namespace jov::cli {

// A plan with the paths as the user sees them.
struct ShownRun {
  RunPlan plan;
  // A run of filters: the files as given; the new path is in the old one's folder.
  const InputFiles* files = nullptr;
  // A run of moves: per step, the old and the new path as given.
  std::vector<std::string> shownOld, shownNew;

  std::string Old(std::size_t i) const {
    std::string out;
    OldInto(i, out);
    return out;
  }
  // Old(i) into out, whose capacity is used again from one call to the next.
  void OldInto(std::size_t i, std::string& out) const {
    if (files != nullptr) {
      files->ShownInto(i, out);
    } else {
      out = shownOld[i];
    }
  }
  std::string New(std::size_t i) const {
    std::string out;
    NewInto(i, out);
    return out;
  }
  // New(i) into out, whose capacity is used again from one call to the next.
  void NewInto(std::size_t i, std::string& out) const {
    if (files == nullptr) {
      out = shownNew[i];
      return;
    }
    InOldFolder(i, plan.steps[i].NewName, out);
  }
  // name in the folder of Old(i), into out.
  void InOldFolder(std::size_t i, std::string_view name, std::string& out) const {
    OldInto(i, out);
    out.resize(out.rfind('/') + 1);
    out += name;
  }
};

// True when the plan has conflicts; each is reported on standard error.
bool ReportConflicts(const ShownRun& run);

// Prints the plan in the order of the files: with changes, each step that changes as
// "OLD -> NEW" (with all, unchanged ones as "OLD = OLD"); in the JSON form the
// conflicts as well.
void PrintPlan(const Common& common, const ShownRun& run, bool all, bool changes);

// Finishes the undo record of the run (begun on the undo folder of the program, or
// not) when the undo folder exists, then commits the plan, printing what was done.
// Returns the exit code.
int CommitRun(Common& common, const ShownRun& run, std::size_t files, RunRecordWriter& record);

// A file system that shows the progress line while a run renames.
class CountingFs : public FileSystem {
 public:
  explicit CountingFs(std::function<void()> each) : each_(std::move(each)) {}
  // each ticks the progress line, which one thread draws.
  bool CallsFromAnyThread() const override { return false; }
  int RenameAt(int fromDir, const std::string& from, int toDir, const std::string& to, unsigned flags) override {
    each_();
    return FileSystem::RenameAt(fromDir, from, toDir, to, flags);
  }

 private:
  std::function<void()> each_;
};

}  // namespace jov::cli
