// A processing run as a value: what each file is to become, checked against the disk
// as a whole (chains, cycles, conflicts), then committed through the file-system seam
// with renames that never replace. The window, the preview, the undo and the command
// line all work from these functions.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/convtypes.h"

namespace jov {

class FileSystem;
class FolderPrefetch;
class DeferredFree;

// What the check found for one file.
enum class StepKind : std::uint8_t {
  kUnchanged,      // the name stays as it is
  kRename,         // a plain rename: the target is free
  kChain,          // the target is freed by another step of the run, done first
  kCycle,          // a member of a cycle: one member goes through a temporary name
  kCaseOnly,       // old and new name are the same file (a case-insensitive file system)
  kRunConflict,    // two or more files of the run get the same new path
  kDiskConflict,   // the target exists and the run does not move it away
  kEmptyName,      // the new name is empty
  kMissing,        // the file is not there
  kListedTwice,    // the same file is listed more than once with a change
  kNameTooLong,    // the new name is longer than the target's file system takes
  kOtherDevice,    // the new folder is on another file system than the file
  kNoWriteAccess,  // the old or the new folder cannot be written by the user
  kNoFolder,       // the new folder does not exist
};

// True for the kinds that cannot be committed.
bool IsConflict(StepKind kind);
// A short English reason for a conflict kind ("the new name exists already").
const char* ConflictReason(StepKind kind);

constexpr std::uint32_t kNoStep = std::numeric_limits<std::uint32_t>::max();

// The texts of a plan's steps, in blocks that never move: the steps' views of them stay
// good however the plan is moved.
class PlanTexts {
 public:
  PlanTexts() = default;
  PlanTexts(PlanTexts&& other) noexcept { *this = std::move(other); }
  PlanTexts& operator=(PlanTexts&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    kept_ = std::move(other.kept_);
    free_ = std::exchange(other.free_, nullptr);
    left_ = std::exchange(other.left_, 0);
    return *this;
  }

  // A block of bytes of its own, for one chunk of a long plan, filled by one thread.
  static std::unique_ptr<char[]> Block(std::size_t bytes) { return std::make_unique_for_overwrite<char[]>(bytes); }
  void Adopt(std::unique_ptr<char[]> block) { blocks_.push_back(std::move(block)); }
  // Texts of another owner that the steps view, kept as long as the plan.
  void Keep(std::shared_ptr<const void> texts) { kept_.push_back(std::move(texts)); }
  // A copy of folder and name, one after the other: the views of the two copies.
  std::pair<std::string_view, std::string_view> CopyPath(std::string_view folder, std::string_view name);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::shared_ptr<const void>> kept_;
  char* free_ = nullptr;  // the capacity left in the last block copied into
  std::size_t left_ = 0;
};

// A view of a plan's texts. A string that is about to go cannot be taken for one.
struct PlanText : std::string_view {
  PlanText() = default;
  PlanText(std::string_view text) : std::string_view(text) {}  // NOLINT: a view is one
  PlanText(std::string&&) = delete;
};

// One file of a processing run. The texts are views of its plan's texts, where each
// path's folder and name lie one after the other.
struct PlanStep {
  PlanText Folder;     // up to and including the last separator
  PlanText OldName;    // the name before the run
  PlanText NewName;    // the name the filters give
  PlanText NewFolder;  // the folder of the new path; Folder unless the move says otherwise
  StepKind kind = StepKind::kUnchanged;
  // For a chain or cycle: the step whose old path is this step's new path.
  std::uint32_t next = kNoStep;
  // For a conflict inside the run: the first step (in list order) of its group.
  std::uint32_t group = kNoStep;
  // A change of letter case, which passes through its old path with ".JOVtemp"
  // (RunPlan::Temp): set by the check.
  bool caseTemp = false;
  // The file's identity as the check found it (0 when it was not looked at).
  std::uint64_t dev = 0, ino = 0;

  std::string OldPath() const { return std::string(Folder).append(OldName); }
  std::string NewPath() const { return std::string(NewFolder).append(NewName); }
};

struct RunPlan {
  RunPlan() = default;
  RunPlan(RunPlan&&) noexcept = default;
  RunPlan& operator=(RunPlan&&) noexcept = default;
  // A copy would show the texts of the original.
  RunPlan(const RunPlan&) = delete;
  RunPlan& operator=(const RunPlan&) = delete;

  std::vector<PlanStep> steps;
  PlanTexts texts;  // what the steps' views show
  // The chain's own result for each file, in texts: a bare name or a full path (the
  // preview with paths shows it as it is). Empty for a plan built from moves.
  std::vector<PlanText> results;
  std::size_t conflicts = 0;  // files in conflict, after CheckPlan
  // The temporary names of the steps that have one apart from caseTemp (each cycle's
  // first member, decided by the check): full paths, ascending by step. Few steps have
  // one, so a step holds no name of its own.
  std::vector<std::pair<std::uint32_t, std::string>> temps;

  // The temporary name step i may pass through, written down before it is used; empty
  // for most steps and before the check.
  std::string Temp(std::uint32_t i) const;
};

// Runs the filter chain over each path, in order, exactly once: the routines' side
// effects and log lines happen here. Raises what the chain raises.
// filtered, when given, counts the files the filters are done with, and progress is
// told on this thread every few files (ApplyFiltersToAll).
// stop, when given, is looked at every few files: once it is set the plan is given up,
// and the plan returned holds no step.
RunPlan BuildPlan(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                  std::atomic<std::size_t>* filtered = nullptr,
                  const std::function<void(std::size_t done, std::size_t total)>& progress = {},
                  const std::atomic<bool>* stop = nullptr);
// The same, the steps viewing the old paths where they lie, with no copy of their own:
// for a plan whose steps' old paths are not read once paths change (moved or freed).
RunPlan BuildPlanOver(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                      std::atomic<std::size_t>* filtered = nullptr,
                      const std::function<void(std::size_t done, std::size_t total)>& progress = {},
                      const std::atomic<bool>* stop = nullptr);
// The same over paths whose texts stay as they are while texts lives: the plan keeps
// texts and its steps view the old paths where they lie, with no copy of their own.
// Without results the plan keeps no results (a caller that reads only the steps).
RunPlan BuildPlan(ConvEnv& env, const TConvQueue& queue, std::span<const std::string_view> paths,
                  std::shared_ptr<const void> texts, std::atomic<std::size_t>* filtered = nullptr, bool results = true);

// A plan from explicit moves (old full path, new full path), for renames that do not
// come from the filters: an edited list of names, the undo of a record.
struct Move {
  std::string from;
  std::string to;
};
RunPlan PlanOfMoves(std::span<const Move> moves);

// Classifies every step against the file system. tempSeed makes the temporary names
// of cycles unique to the run. ahead, when given, holds the folders of the run read
// while the filters worked (made before BuildPlan from the same paths).
// gone, when given, holds full paths that are taken for absent (names the caller
// removes before the commit). later, when given, frees the check's tables and listings
// beside what the caller does next; without it they are freed before the return.
void CheckPlan(RunPlan& plan, FileSystem& fs, std::uint64_t tempSeed, FolderPrefetch* ahead = nullptr,
               const std::unordered_set<std::string>* gone = nullptr, DeferredFree* later = nullptr);

// Where the names a run decides while it commits (the numbered fallback) are written
// down, durably, before they are used. The plan's own temporary names are written
// with the run's record before the commit starts (WriteRunRecord).
class TempJournal {
 public:
  virtual ~TempJournal() = default;
  virtual void Add(std::uint32_t step, const std::string& oldPath, const std::string& tempPath) = 0;
};

using LogSink = std::function<void(const std::string&)>;

struct CommitOutcome {
  std::int32_t errors = 0;            // case-only changes that failed every way
  std::uint32_t stoppedAt = kNoStep;  // the step the commit stopped at
  std::string stopReason;             // why, for the status bar
  std::size_t renamed = 0;
  // Per step: whether its file was moved.
  std::vector<bool> moved;
  // The steps whose file was moved elsewhere than to its new path (a numbered or
  // temporary name), with that path, ascending by step. Most files go where the plan
  // says: their paths are not written out again.
  std::vector<std::pair<std::uint32_t, std::string>> elsewhere;

  // Where step i's file went when not to its new path; empty otherwise.
  std::string_view Elsewhere(std::uint32_t i) const;
  // Where step i's file is now: its new path, the other name, or empty when not moved.
  std::string MovedTo(const RunPlan& plan, std::uint32_t i) const;
};

// Told every few steps how far the commit is (steps passed, of all); false stops it as
// the stop flag does.
using CommitProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Renames in list order, each chain from its free end, each cycle through its temp;
// stops at the first conflict or failed rename with the "[#] Cannot rename " lines.
// Once stop is set (a signal) or progress says no, it stops before the next step with
// the reason "interrupted": a cycle under way is finished first, so no file is left
// parked.
CommitOutcome CommitPlan(const RunPlan& plan, FileSystem& fs, const LogSink& log, TempJournal* journal,
                         const std::atomic<bool>* stop = nullptr, const CommitProgress& progress = {});

// ZeroPad("7", 5) = "00007"; a text of width characters or more is returned as it is.
std::string ZeroPad(const std::string& text, std::size_t width);

// The three-line text of a rename that cannot be done.
std::string CannotRenameText(const std::string& prefix, const std::string& oldPath, const std::string& newPath);

}  // namespace jov
