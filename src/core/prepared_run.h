// The work of a run before anything is renamed, as a value: the files on drives the run
// may not take found out, the plan built (the filters run here) and checked against the
// disk, its undo record begun. The window copies its controls into a RunSetup, calls
// PrepareRun, and shows what comes back; the commit follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_rows.h"
#include "core/convtypes.h"
#include "core/run_plan.h"
#include "core/run_record.h"
#include "platform/mounts.h"

namespace jov {

class DeferredFree;

// What a run is made from: values the caller copied out of its controls.
struct RunSetup {
  const TConvQueue* queue = nullptr;
  // The file list as it stands. The plan of a run that drops none of them views their
  // texts: the caller changes a file's entry only once it has read that step's old
  // path for the last time.
  std::span<const std::string> files;
  bool hasFilters = false;  // the queue's first row is filled
  bool keepLines = true;    // the filters' log lines are wanted
  std::string undoDir;
  std::uint64_t tempSeed = 0;
};

// What preparing asks of its caller, always on the calling thread.
struct RunHooks {
  // Which files lie on no drive the run may take, one flag a file; the list unchanged.
  std::function<std::vector<bool>(std::span<const std::string> files)> dropped;
  // How far the filters are, told often enough to paint by.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

struct PreparedRun {
  RunPlan plan;  // built and checked; empty when nothing is to be done
  // Begun on the plan: declared after it, for it reads the plan's steps until it goes.
  // Whatever of the record is not in place when it goes is removed.
  std::unique_ptr<RunRecordWriter> record;
  std::vector<bool> dropped;  // one flag for each file of the list as given
  bool anyDropped = false;
  bool planned = false;            // false: no file or no filter left, and no plan
  std::vector<std::string> lines;  // what the filters logged, in order
  std::exception_ptr error;        // what the filters or the check raised, after those lines
};

// Drops the files hooks.dropped names, then (with files and filters left) builds the
// plan of the others with env's queue and settings, begins its record in undoDir and
// checks the plan against fs. The filters' effects go to env, their log lines into the
// result. A long list of text filters is planned on a thread beside the mount check and
// kept when no file is dropped (made again otherwise); hooks.progress is told meanwhile.
// later, when given, frees the check's tables and a plan made for nothing.
PreparedRun PrepareRun(ConvEnv& env, const RunSetup& setup, FileSystem& fs, const RunHooks& hooks,
                       DeferredFree* later = nullptr);

struct RunState;

// The new names of the last run: read where its plan keeps them, or its copy of them
// once the plan is let go.
class PlanNames {
 public:
  explicit PlanNames(const RunState* run) : run_(run) {}

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    Iterator() = default;
    Iterator(const RunState* run, std::size_t i) : run_(run), i_(i) {}
    std::string_view operator*() const;
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const RunState* run_ = nullptr;
    std::size_t i_ = 0;
  };

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  std::string_view operator[](std::size_t i) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return {run_, 0}; }
  Iterator end() const { return {run_, size()}; }

 private:
  const RunState* run_;
};

// The state a window keeps of its runs: the plan of the last run that reached its
// commit (whose new names it shows), where that run's files went and its record files,
// and the mount table's lookup while the list is checked.
struct RunState {
  RunPlan plan;
  CommitOutcome committed;
  std::vector<std::string> records;
  std::unique_ptr<MountTable::Lookup> mountLookup;
  // The new names of the last run once its plan is let go (KeepNamesOnly), a cell each.
  TextRows names;

  std::size_t NameCount() const { return names.Empty() ? plan.steps.size() : names.Count(); }
  std::string_view NewName(std::size_t i) const {
    return names.Empty() ? std::string_view(plan.steps[i].NewName) : names.Cell(i, 0);
  }
  // The run is over: its plan and outcome go to later, freed beside what comes next;
  // its new names stay, in a copy of their own.
  void KeepNamesOnly(DeferredFree& later);
  // What the last run held goes to later, freed beside what comes next.
  void Forget(DeferredFree& later);
};

inline std::string_view PlanNames::Iterator::operator*() const { return run_->NewName(i_); }
inline std::size_t PlanNames::size() const { return run_->NameCount(); }
inline std::string_view PlanNames::operator[](std::size_t i) const { return run_->NewName(i); }

}  // namespace jov
