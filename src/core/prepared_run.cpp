#include "core/prepared_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "core/chain_all.h"
#include "core/disk_listings.h"
#include "platform/deferred_free.h"
#include "platform/executor.h"
#include "platform/filesystem.h"

namespace jov {

namespace {

// The effects of the caller's filters, with their log lines kept for later: the caller
// logs what the list came to first.
class KeptLines : public ConvEffects {
 public:
  KeptLines(ConvEnv& inner, bool keep) : inner_(inner), keep_(keep) {}
  void LogDebug(const std::string& line) override {
    if (keep_) lines.push_back(line);
  }
  ID3Rec& TagBuf() override { return inner_.TagBuf(); }
  FileSystem& Fs() override { return inner_.Fs(); }
  void CountFailure(const std::string& path) override { inner_.CountFailure(path); }
  bool SkipFailedTagFile(const std::string& path, const std::string& why) override {
    return inner_.SkipFailedTagFile(path, why);
  }
  bool GoesOnPastFailedTagFiles() const override { return inner_.GoesOnPastFailedTagFiles(); }

  std::vector<std::string> lines;

 private:
  ConvEnv& inner_;
  bool keep_;
};

// The plan made, its record begun and the plan checked; the folders of files are read
// ahead while the filters work.
void Plan(ConvEnv& env, const RunSetup& setup, std::span<const std::string> files, FileSystem& fs, PreparedRun& run,
          DeferredFree* later, std::atomic<std::size_t>* filtered,
          const std::function<void(std::size_t, std::size_t)>& progress) {
  FolderPrefetch ahead(fs, files);
  // The files left after a drop are a copy that goes on return; the list itself stays.
  run.plan = files.data() == setup.files.data() ? BuildPlanOver(env, *setup.queue, files, filtered, progress)
                                                : BuildPlan(env, *setup.queue, files, filtered, progress);
  std::vector<PlanText>().swap(run.plan.results);  // read by the preview alone
  // The record's files hold only the names: where the file system allows it they are
  // written while the plan is checked, and go into place at the start of the commit.
  run.record->Begin(run.plan);
  CheckPlan(run.plan, fs, setup.tempSeed, &ahead, nullptr, later);
}

bool AnyOf(const std::vector<bool>& flags) { return std::find(flags.begin(), flags.end(), true) != flags.end(); }

// Filters of text alone only read the list, and the check only reads the disk: for a
// long list both are done on a thread while the caller looks at the mounts. False
// when no thread could be had, with nothing done.
bool PlanBeside(ConvEnv& env, const RunSetup& setup, FileSystem& fs, const RunHooks& hooks, PreparedRun& run,
                DeferredFree* later) {
  KeptLog log;
  ConvEnv besideEnv = env.With(log);
  std::atomic<std::size_t> filtered{0};
  std::atomic<bool> done{false};
  run.record = std::make_unique<RunRecordWriter>(fs, setup.undoDir);
  BackgroundTask task;
  try {
    task = BackgroundTask([&] {
      try {
        Plan(besideEnv, setup, setup.files, fs, run, later, &filtered, {});
      } catch (...) {
        run.error = std::current_exception();
      }
      done = true;
    });
  } catch (const std::system_error&) {
    run.record.reset();
    return false;
  }
  try {
    run.dropped = hooks.dropped(setup.files);
  } catch (...) {
    task.Wait();
    throw;
  }
  while (!done) {
    if (hooks.progress) hooks.progress(filtered.load(std::memory_order_relaxed), setup.files.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  task.Wait();
  run.lines = std::move(log.lines);
  return true;
}

}  // namespace

PreparedRun PrepareRun(ConvEnv& env, const RunSetup& setup, FileSystem& fs, const RunHooks& hooks,
                       DeferredFree* later) {
  PreparedRun run;
  const std::size_t total = setup.files.size();
  const bool beside = setup.hasFilters && FiltersMayRunBeside(*setup.queue, total, fs);
  if (beside && PlanBeside(env, setup, fs, hooks, run, later)) {
    run.anyDropped = AnyOf(run.dropped);
    if (!run.anyDropped) {
      run.planned = true;
      return run;
    }
    // Made for a list that is not the run's: it goes, without a trace.
    run.record->Cancel();
    run.record.reset();
    if (later != nullptr) later->Give(std::move(run.plan));
    run.plan = RunPlan();
    run.lines.clear();
    run.error = nullptr;
  } else {
    run.dropped = hooks.dropped(setup.files);
    run.anyDropped = AnyOf(run.dropped);
  }
  std::vector<std::string> kept;
  std::span<const std::string> files = setup.files;
  if (run.anyDropped) {
    for (std::size_t i = 0; i < total; ++i) {
      if (!run.dropped[i]) kept.push_back(setup.files[i]);
    }
    files = kept;
  }
  if (files.empty() || !setup.hasFilters) return run;
  run.planned = true;
  run.record = std::make_unique<RunRecordWriter>(fs, setup.undoDir);
  KeptLines keeper(env, setup.keepLines);
  ConvEnv keptEnv = env.With(keeper);
  try {
    Plan(keptEnv, setup, files, fs, run, later, nullptr, hooks.progress);
  } catch (...) {
    run.error = std::current_exception();
  }
  run.lines = std::move(keeper.lines);
  return run;
}

void RunState::KeepNamesOnly(DeferredFree& later) {
  if (plan.steps.empty()) return;
  TextRows kept;
  kept.Reserve(plan.steps.size());
  for (const PlanStep& s : plan.steps) kept.Add({std::string_view(s.NewName)});
  later.Give(std::make_tuple(std::move(plan), std::move(committed)));
  plan = RunPlan();
  committed = CommitOutcome();
  names = std::move(kept);
}

void RunState::Forget(DeferredFree& later) {
  if (plan.steps.empty() && committed.moved.empty() && names.Empty()) {
    plan = RunPlan();
    committed = CommitOutcome();
    return;
  }
  later.Give(std::make_tuple(std::move(plan), std::move(committed), std::move(names)));
  plan = RunPlan();
  committed = CommitOutcome();
  names = TextRows();
}

}  // namespace jov
