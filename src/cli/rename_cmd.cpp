// rename with filters or a map, and edit: the plan of the run, printed; with --apply
// committed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "base/errors.h"
#include "base/strconv.h"
#include "cli/commands.h"
#include "cli/keep_to_exit.h"
#include "cli/moves.h"
#include "cli/progress.h"
#include "cli/run_report.h"
#include "core/disk_listings.h"
#include "core/plan_stream.h"
#include "core/run_record.h"
#include "platform/deferred_free.h"
#include "queue/filter_file.h"

namespace jov::cli {

namespace {

// The queue cannot be built: a usage error, or a filter list that cannot be loaded.
class QueueError : public std::runtime_error {
 public:
  QueueError(const std::string& what, int exitCode) : std::runtime_error(what), exitCode_(exitCode) {}
  int ExitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

void Append(TConvQueue& queue, const ConvRec& filter) {
  if (queue.count >= kQueueRoom) {
    throw QueueError("the filter queue is full: at most " + std::to_string(kQueueRoom) + " filters", kExitUsage);
  }
  queue[queue.count++] = filter;
}

void LoadList(TConvQueue& queue, FileSystem& fs, const std::string& path, const LegacyCodec& legacy) {
  try {
    FilterListReader reader(fs, path, legacy);
    const std::int32_t count = reader.ReadCount();
    if (!FilterListCountAccepted(count)) {
      throw QueueError("cannot load filter list " + path + ": it holds " + std::to_string(count) + " filters",
                       kExitRefused);
    }
    for (std::int32_t k = 0; k < count; ++k) {
      const FilterListEntry entry = reader.ReadFilter();
      CheckFilterParams(entry.Filter);
      Append(queue, entry.Filter);
    }
  } catch (const JovError& e) {
    throw QueueError("cannot load filter list " + path + ": " + e.what(), kExitRefused);
  }
}

TConvQueue BuildQueue(const std::vector<FilterArg>& filters, FileSystem& fs, const LegacyCodec& legacy) {
  TConvQueue queue;
  for (const FilterArg& f : filters) {
    if (!f.listPath.empty()) {
      LoadList(queue, fs, f.listPath, legacy);
      continue;
    }
    const ConvTypeRec* type = ConvTypeOf(f.filter.TypeNo);
    // The desktop program refuses an empty parameter the same way.
    if ((type->ParamCount >= 1 && f.filter.Param1.empty()) ||
        (type->ParamCount == 2 && f.filter.Param2.empty() && !type->Has(kParam2Optional))) {
      throw QueueError(
          std::string(type->Name) + ": filter parameter empty, " + std::to_string(type->ParamCount) + " required",
          kExitUsage);
    }
    try {
      CheckFilterParams(f.filter);
    } catch (const EFilterRefused& e) {
      throw QueueError(e.what(), kExitUsage);
    }
    Append(queue, f.filter);
  }
  return queue;
}

// The tag filters that write into the files: they run for real only when the plan
// holds no conflict.
bool WritesTags(const TConvQueue& queue) { return QueueHas(queue, kWritesTags); }

// Sets the owner's write bit of each read-only file before the tag filters open it.
void ClearReadOnly(FileSystem& fs, const InputFiles& files, bool quiet) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    const std::string path(files.Path(i));
    if (fs.Stat(path, st) != 0 || (st.st_mode & S_IWUSR) != 0) continue;
    if (fs.Chmod(path, (st.st_mode & 07777) | S_IWUSR) != 0) continue;
    if (!quiet) Message(files.Shown(i) + ": removed the read-only attribute");
  }
}

// With record, the run's record is begun once its names are known, and written while
// the plan is checked. paths: the files' paths, in the order of scan.files. ready: the
// folders the scan read, for the check. stream, when given, was handed the paths by the
// scan and has filtered most of them already. later, when given, takes the check's
// tables.
ShownRun FilterRun(CliEnv& env, const TConvQueue& queue, const ScanResult& scan,
                   std::span<const std::string_view> paths, FileSystem& fs, Progress& progress, RunRecordWriter* record,
                   DiskListings ready = {}, PlanStream* stream = nullptr, DeferredFree* later = nullptr) {
  progress.StartUnticked("filtering", paths.size());
  ShownRun run;
  FolderPrefetch ahead(fs, paths, std::move(ready));  // the others are read while the filters work
  if (stream != nullptr) {
    run.plan = stream->Finish(paths, scan.files.Texts());
  } else {
    ConvEnv routines = env.RoutineEnv();
    run.plan = BuildPlan(routines, queue, paths, scan.files.Texts(), nullptr, false);
  }
  if (record != nullptr) record->Begin(run.plan);
  progress.StartUnticked("checking", paths.size());
  try {
    CheckPlan(run.plan, fs, TempNameSeed(), &ahead, nullptr, later);
  } catch (...) {
    if (record != nullptr) record->Cancel();  // it reads the plan, which goes now
    throw;
  }
  progress.Done();
  run.files = &scan.files;
  return run;
}

std::size_t ChangeCount(const RunPlan& plan) {
  std::size_t n = 0;
  for (const PlanStep& s : plan.steps) n += s.kind != StepKind::kUnchanged && !IsConflict(s.kind);
  return n;
}

void DrySummary(const Common& common, const RunPlan& plan) {
  if (common.quiet) return;
  Message(std::to_string(ChangeCount(plan)) + " of " + Files(plan.steps.size()) +
          " would be renamed; dry run, nothing renamed (--apply renames)");
}

int Refused(const Common& common, const RunPlan& plan) {
  if (!common.quiet) Message(Plural(plan.conflicts, "conflict") + ": nothing renamed");
  return kExitRefused;
}

// Asks once on the terminal whether the edited names are to be applied.
bool Confirmed(std::size_t changes) {
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDERR_FILENO) != 1) return false;
  std::fprintf(stderr, "jovaro-cli: rename %s? [y/N] ", Files(changes).c_str());
  std::fflush(stderr);
  char answer[16] = {};
  if (std::fgets(answer, sizeof answer, stdin) == nullptr) return false;
  return answer[0] == 'y' || answer[0] == 'Y';
}

// The shared end of a run: conflicts refuse it, a dry run prints it, --apply does it.
// A record begun and not finished is removed with its writer.
int Finish(Common& common, ShownRun& run, bool all, int errors, RunRecordWriter& record) {
  const bool conflicts = ReportConflicts(run);
  if (conflicts || !common.apply) {
    // A refused --apply prints no plan lines: nothing of it is done.
    PrintPlan(common, run, all, !common.apply);
    if (conflicts) return Refused(common, run.plan);
    DrySummary(common, run.plan);
    return errors > 0 ? kExitRefused : kExitDone;
  }
  if (ChangeCount(run.plan) == 0) {
    // No record either: there is nothing to undo.
    if (!common.quiet) Message("nothing to rename in " + Files(run.plan.steps.size()));
    return errors > 0 ? kExitRefused : kExitDone;
  }
  const int rc = CommitRun(common, run, run.plan.steps.size(), record);
  return errors > 0 && rc == kExitDone ? kExitRefused : rc;
}

// A tag the filters could not write: the file is named, and the run is not "done".
void ReportTagFailures(const CliEnv& env) {
  for (const CliEnv::Failure& f : env.Failures())
    Message("Error opening " + f.path + (f.why.empty() ? "" : ": " + f.why));
  if (env.FailedFiles() > 1)
    Message(Plural(static_cast<std::size_t>(env.FailedFiles()), "file") + " failed in the tag filters");
}

}  // namespace

int RunRename(Common& common, const RenameArgs& args) {
  FileSystem& fs = *common.fs;
  CliEnv env(fs, common.programFolder, args.settings);
  if (!env.ConfigNote().empty()) Message(env.ConfigNote());
  Progress progress(!common.quiet);

  if (!args.mapPath.empty()) {
    MapResult map = ReadMap(fs, common.mounts, args.mapPath, common.anyDrive, progress);
    if (!map.ok) {
      Message("nothing renamed");
      return kExitRefused;
    }
    RunRecordWriter record(fs, UndoFolderForRun(common));
    if (common.apply) record.Begin(map.run.plan);
    CheckPlan(map.run.plan, fs, TempNameSeed());
    return Finish(common, map.run, args.all, 0, record);
  }

  TConvQueue queue;
  try {
    queue = BuildQueue(args.filters, fs, env.Legacy());
  } catch (const QueueError& e) {
    Message(e.what());
    return e.ExitCode();
  }
  env.SetQueue(&queue);
  std::vector<std::string> given;
  if (!AllPaths(common, args.paths, args.filesFrom, given)) return kExitRefused;
  // The chain runs in test mode first: a tag filter writes nothing before the plan is
  // known to hold no conflict.
  env.SetRenaming(false);
  ScanOptions scanOptions = args.scan;
  scanOptions.keepListings = true;
  scanOptions.anyDrive = common.anyDrive;
  // Text filters run on the files the scan found while it goes on.
  std::optional<PlanStream> stream;
  if (PlanStream::Streams(queue, fs)) {
    stream.emplace(env.RoutineEnv(), queue);
    scanOptions.taken = [&](std::span<const std::string_view> paths, const std::shared_ptr<const void>& texts) {
      stream->Add(paths, texts);
    };
  }
  ScanResult scan = CollectFiles(fs, common.mounts, given, scanOptions, progress);
  if (scan.files.empty()) {
    if (!common.quiet) Message("no files to rename");
    return scan.errors > 0 ? kExitRefused : kExitDone;
  }
  if (common.apply && env.ClearReadOnly()) ClearReadOnly(fs, scan.files, common.quiet);

  const std::span<const std::string_view> paths = scan.files.Paths();

  // The record is begun for the plan that is committed: with tag filters, the second.
  RunRecordWriter record(fs, UndoFolderForRun(common));
  const bool tags = WritesTags(queue);
  // The check's tables: freed beside a commit, which takes its time; a dry run ends
  // once its plan is printed.
  DeferredFree later;
  ShownRun run = FilterRun(env, queue, scan, paths, fs, progress, common.apply && !tags ? &record : nullptr,
                           std::move(scan.listings), stream ? &*stream : nullptr,
                           common.apply ? &later : &DeferredFree::KeptToExit());
  if (common.apply && run.plan.conflicts == 0 && tags) {
    env.SetRenaming(true);
    run = FilterRun(env, queue, scan, paths, fs, progress, &record);
  }
  ReportTagFailures(env);
  const int rc = Finish(common, run, args.all, scan.errors + env.FailedFiles(), record);
  KeepToExit(std::move(run));
  KeepToExit(std::move(scan));
  return rc;
}

int RunEdit(Common& common, const RenameArgs& args) {
  FileSystem& fs = *common.fs;
  Progress progress(!common.quiet);
  ScanOptions scanOptions = args.scan;
  scanOptions.anyDrive = common.anyDrive;
  const ScanResult scan = CollectFiles(fs, common.mounts, args.paths, scanOptions, progress);
  if (scan.files.empty()) {
    if (!common.quiet) Message("no files to edit");
    return scan.errors > 0 ? kExitRefused : kExitDone;
  }
  EditResult edited = EditNames(fs, scan.files);
  if (!edited.ok) {
    Message("nothing renamed");
    return kExitRefused;
  }
  // Begun only when no question comes between the check and the commit.
  RunRecordWriter record(fs, UndoFolderForRun(common));
  if (common.apply) record.Begin(edited.run.plan);
  CheckPlan(edited.run.plan, fs, TempNameSeed());
  if (!common.apply && edited.run.plan.conflicts == 0 && ChangeCount(edited.run.plan) > 0) {
    PrintPlan(common, edited.run, false, true);
    common.apply = Confirmed(ChangeCount(edited.run.plan));
    if (!common.apply) {
      DrySummary(common, edited.run.plan);
      return scan.errors > 0 ? kExitRefused : kExitDone;
    }
    UndoFolderForRun(common);  // the record is written at the commit
  }
  return Finish(common, edited.run, false, scan.errors, record);
}

}  // namespace jov::cli
