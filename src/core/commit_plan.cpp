// The commit of a checked run plan: its renames in list order, chains and cycles
// through their temporary names, each move written to the journal first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "base/strconv.h"
#include "core/folder_cache.h"
#include "core/plan_paths.h"
#include "core/run_plan.h"
#include "filters/names.h"
#include "platform/executor.h"
#include "platform/filesystem.h"

namespace jov {

namespace {

using plan::CaseMatter;
using plan::ExtensionOf;
using plan::FolderCache;

// Looks up the old and new names of the steps just ahead of the commit, on a task of
// its own: a rename that finds both names in the kernel's cache of names costs a good
// part less than one that looks them up in the folder on the disk, and the lookups are
// then made beside the renames. A hint only: what it finds is not used, and it changes
// nothing on the disk.
class NamesAhead {
 public:
  NamesAhead(std::span<const PlanStep> steps, FileSystem& fs) : steps_(steps) {
    // Names a test's file system makes up may not be the disk's: only for a seam that
    // takes calls from any thread, where a long plan is worth a thread.
    if (!CallsFromAnyThread(fs) || steps.size() < ThreadsFrom(1024)) return;
    try {
      task_ = BackgroundTask([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the renames look the names up themselves.
    }
  }
  ~NamesAhead() {
    stop_.store(true, std::memory_order_relaxed);
    task_.Wait();
  }
  NamesAhead(const NamesAhead&) = delete;
  NamesAhead& operator=(const NamesAhead&) = delete;

  // The commit is at step i.
  void At(std::uint32_t i) { at_.store(i, std::memory_order_relaxed); }

 private:
  static constexpr std::uint32_t kAhead = 256;

  void Run() {
    std::string path;
    struct stat st {};
    for (std::uint32_t i = 0; i < steps_.size() && !stop_.load(std::memory_order_relaxed); ++i) {
      const std::uint32_t at = at_.load(std::memory_order_relaxed);
      if (i < at) i = at;  // fallen behind: what the commit passed is of no use
      if (i - at > kAhead) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        --i;
        continue;
      }
      const PlanStep& s = steps_[i];
      if (s.kind == StepKind::kUnchanged) continue;
      if (IsConflict(s.kind)) return;  // the commit stops there
      ::fstatat(AT_FDCWD, path.assign(s.Folder).append(s.OldName).c_str(), &st, AT_SYMLINK_NOFOLLOW);
      ::fstatat(AT_FDCWD, path.assign(s.NewFolder).append(s.NewName).c_str(), &st, AT_SYMLINK_NOFOLLOW);
    }
  }

  std::span<const PlanStep> steps_;
  std::atomic<std::uint32_t> at_{0};
  std::atomic<bool> stop_{false};
  BackgroundTask task_;  // last: ends before the rest goes
};

class Committer {
 public:
  Committer(const RunPlan& plan, FileSystem& fs, const LogSink& log, TempJournal* journal,
            const std::atomic<bool>* stop, const CommitProgress& progress)
      : plan_(plan),
        fs_(fs),
        log_(log),
        journal_(journal),
        stop_(stop),
        progress_(progress),
        dirs_(fs),
        ahead_(plan.steps, fs) {
    // Made once, not for every rename: it is called only by the link fallback.
    note_ = [this](const std::string& aside) {
      const std::string full = aside.find('/') == std::string::npos ? std::string(noteFolder_).append(aside) : aside;
      journal_->Add(current_, plan_.steps[current_].OldPath(), full);
    };
    out_.moved.assign(plan.steps.size(), false);
    done_.assign(plan.steps.size(), false);
  }

  CommitOutcome Run() {
    const auto& steps = plan_.steps;
    for (std::uint32_t i = 0; i < steps.size(); ++i) {
      // The kernel's work on each rename pushes the plan out of the caches: without
      // asking for the next steps ahead, every step would wait for memory. (Written out
      // here: a function of prefetches alone is taken for one without effect and dropped.)
      if (i + 2 < steps.size()) {
        const char* p = reinterpret_cast<const char*>(&steps[i + 2]);
        for (std::size_t at = 0; at < sizeof(PlanStep); at += 64) __builtin_prefetch(p + at);
        __builtin_prefetch(p + sizeof(PlanStep) - 1);
      }
      if (i + 1 < steps.size()) {
        const PlanStep& s = steps[i + 1];
        for (const std::string_view text : {s.Folder, s.OldName, s.NewFolder, s.NewName}) {
          __builtin_prefetch(text.data());
        }
      }
      ahead_.At(i);
      if (done_[i]) continue;
      const PlanStep& s = steps[i];
      if (s.kind == StepKind::kUnchanged) continue;
      if (IsConflict(s.kind)) {
        Stop(i, ConflictReason(s.kind));
        break;
      }
      if (Interrupted(i) || !CommitFrom(i)) break;
    }
    // In step order; of a step told twice, the last word counts.
    auto& elsewhere = out_.elsewhere;
    std::stable_sort(elsewhere.begin(), elsewhere.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t k = 0; k < elsewhere.size(); ++k) {
      if (k + 1 < elsewhere.size() && elsewhere[k + 1].first == elsewhere[k].first) continue;
      elsewhere[kept++] = std::move(elsewhere[k]);
    }
    elsewhere.resize(kept);
    return std::move(out_);
  }

 private:
  // A rename that never replaces, relative to open folders where it can be. The names
  // are put together in buffers kept from one rename to the next.
  // The hidden name the link fallback moves an old name to is written down, as the
  // current step's, before it is used.
  int Move(std::string_view fromFolder, std::string_view fromName, std::string_view toFolder, std::string_view toName) {
    noteFolder_ = fromFolder;
    const FileSystem::AsideNote& note = journal_ != nullptr ? note_ : noNote_;
    if (fromFolder == toFolder) {
      const int dir = dirs_.Of(fromFolder);
      if (dir != AT_FDCWD) return fs_.RenameNoReplaceAt(dir, from_.assign(fromName), dir, to_.assign(toName), note);
    }
    return fs_.RenameNoReplaceAt(AT_FDCWD, from_.assign(fromFolder).append(fromName), AT_FDCWD,
                                 to_.assign(toFolder).append(toName), note);
  }
  bool IgnoresCase(std::string_view folder) {
    const int dir = dirs_.Of(folder);
    return dir != AT_FDCWD && fs_.IgnoresCase(dir);
  }
  int MovePaths(std::string_view from, std::string_view to) {
    return Move(FolderPartView(from), NamePartView(from), FolderPartView(to), NamePartView(to));
  }

  // Asked to stop before step i: nothing failed, so nothing is logged.
  bool Interrupted(std::uint32_t i) {
    // A window keeps painting from here; asked at the first step and every few after,
    // for it looks at a clock.
    if (progress_ && sinceProgress_++ % kProgressEvery == 0 && !progress_(i, plan_.steps.size())) userStop_ = true;
    if (!userStop_ && (stop_ == nullptr || !stop_->load(std::memory_order_relaxed))) return false;
    out_.stoppedAt = i;
    out_.stopReason = "interrupted";
    return true;
  }

  void Stop(std::uint32_t i, const std::string& reason) {
    const PlanStep& s = plan_.steps[i];
    log_(CannotRenameText("[#] Cannot rename ", s.OldPath(), s.NewPath()));
    out_.stoppedAt = i;
    out_.stopReason = reason;
  }

  // The file of step i is at its new path.
  void Done(std::uint32_t i) {
    done_[i] = true;
    out_.moved[i] = true;
    ++out_.renamed;
  }
  // The file of step i is done with, under another name than its new one.
  void DoneElsewhere(std::uint32_t i, const std::string& where) {
    Done(i);
    out_.elsewhere.emplace_back(i, where);
  }
  // The file of step i is not done, and parked under another name.
  void Parked(std::uint32_t i, const std::string& where) {
    out_.moved[i] = true;
    out_.elsewhere.emplace_back(i, where);
  }

  // Step i with every step it waits for: a path of the chain is renamed from its free
  // end back to i; a cycle parks i under its temporary name first.
  bool CommitFrom(std::uint32_t i) {
    // Most steps wait for none.
    if (plan_.steps[i].next == kNoStep) return CommitOne(i);
    std::vector<std::uint32_t> seq{i};
    std::uint32_t j = plan_.steps[i].next;
    while (j != kNoStep && !done_[j] && j != i) {
      seq.push_back(j);
      j = plan_.steps[j].next;
    }
    const bool cycle = j == i;
    if (!cycle) {
      // A chain may stop between its links: each one renamed is done.
      for (std::size_t k = seq.size(); k-- > 0;) {
        if ((k + 1 < seq.size() && Interrupted(seq[k])) || !CommitOne(seq[k])) return false;
      }
      return true;
    }
    const PlanStep& first = plan_.steps[i];
    const std::string temp = plan_.Temp(i);
    current_ = i;
    if (MovePaths(first.OldPath(), temp) != 0) {
      Stop(i, "the temporary name cannot be used");
      return false;
    }
    for (std::size_t k = seq.size(); k-- > 1;) {
      if (!CommitOne(seq[k])) {
        // The first member goes back while its old name is still free; otherwise it
        // stays under its temporary name, which the undo knows from the journal.
        current_ = i;
        if (MovePaths(temp, first.OldPath()) != 0) {
          log_("[#] \"" + temp + "\" holds \"" + first.OldPath() + "\"");
          Parked(i, temp);
        }
        return false;
      }
    }
    current_ = i;
    if (MovePaths(temp, first.NewPath()) != 0) {
      Stop(i, "the temporary name cannot be renamed");
      if (MovePaths(temp, first.OldPath()) != 0) Parked(i, temp);
      return false;
    }
    Done(i);
    return true;
  }

  bool CommitOne(std::uint32_t i) {
    current_ = i;
    const PlanStep& s = plan_.steps[i];
    if (s.kind != StepKind::kCaseOnly) {
      const int rc = Move(s.Folder, s.OldName, s.NewFolder, s.NewName);
      if (rc == 0) {
        Done(i);
        return true;
      }
      // The numbered names are for a volume blind to case; on any other a name that
      // appeared since the check is a conflict like any other.
      if (!CaseMatter(s) || !IgnoresCase(s.Folder)) {
        Stop(i, rc == -EEXIST ? "the new name exists already" : "the rename failed");
        return false;
      }
    } else if (Move(s.Folder, s.OldName, s.NewFolder, s.NewName) == 0) {
      Done(i);
      return true;
    }
    CaseOnly(i);
    return true;
  }

  // A change of letter case alone: through a temporary name, then numbered names.
  void CaseOnly(std::uint32_t i) {
    const PlanStep& s = plan_.steps[i];
    const std::string oldPath = s.OldPath();
    std::string temp = plan_.Temp(i);
    if (temp.empty()) temp = oldPath + ".JOVtemp";
    std::string at = oldPath;  // where the file is
    if (MovePaths(oldPath, temp) == 0) {
      if (MovePaths(temp, s.NewPath()) == 0) {
        Done(i);
        return;
      }
      if (MovePaths(temp, oldPath) != 0) at = temp;
    }
    const std::string ext = ExtensionOf(s.NewName);
    do {
      const std::string numbered = std::string(s.Folder) + "_" + ZeroPad(IntToStr(counter_), 5) + ext;
      // A name that is taken is passed over without a word in the journal.
      struct stat st {};
      if (fs_.StatAt(AT_FDCWD, numbered, st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (journal_ != nullptr) journal_->Add(i, oldPath, numbered);
        if (MovePaths(at, numbered) == 0) {
          log_("[!] Renamed \"" + std::string(s.OldName) + "\" to \"" + ExtractNamePart(numbered) + "\"");
          DoneElsewhere(i, numbered);
          return;
        }
      }
      ++counter_;
    } while (counter_ < 1000);
    log_(CannotRenameText("[#] Cannot rename tmp ", oldPath, s.NewPath()));
    ++out_.errors;
    done_[i] = true;
    // Parked under the temporary name, which the journal knows.
    if (at != oldPath) Parked(i, at);
  }

  const RunPlan& plan_;
  FileSystem& fs_;
  const LogSink& log_;
  TempJournal* journal_;
  const std::atomic<bool>* stop_;
  const CommitProgress& progress_;
  static constexpr std::uint32_t kProgressEvery = 32;
  std::uint32_t sinceProgress_ = 0;
  bool userStop_ = false;
  FolderCache dirs_;
  std::string from_, to_;
  FileSystem::AsideNote note_, noNote_;
  std::string_view noteFolder_;  // the folder of the move under way, for note_
  CommitOutcome out_;
  std::vector<bool> done_;
  std::int32_t counter_ = 1;
  std::uint32_t current_ = 0;  // the step whose file is being moved
  NamesAhead ahead_;           // last: stops before the rest goes
};

}  // namespace

std::string_view CommitOutcome::Elsewhere(std::uint32_t i) const {
  const auto at = std::lower_bound(elsewhere.begin(), elsewhere.end(), i,
                                   [](const auto& entry, std::uint32_t step) { return entry.first < step; });
  return at != elsewhere.end() && at->first == i ? std::string_view(at->second) : std::string_view();
}

std::string CommitOutcome::MovedTo(const RunPlan& plan, std::uint32_t i) const {
  if (i >= moved.size() || !moved[i]) return {};
  const std::string_view other = Elsewhere(i);
  return other.empty() ? plan.steps[i].NewPath() : std::string(other);
}

CommitOutcome CommitPlan(const RunPlan& plan, FileSystem& fs, const LogSink& log, TempJournal* journal,
                         const std::atomic<bool>* stop, const CommitProgress& progress) {
  return Committer(plan, fs, log, journal, stop, progress).Run();
}

}  // namespace jov
