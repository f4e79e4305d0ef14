#include "core/undo_plan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "core/run_record.h"
#include "filters/names.h"
#include "platform/filesystem.h"
#include "undodb/undo_journal.h"
#include "undodb/undo_trust.h"

namespace jov {

namespace {

struct FileId {
  std::uint64_t dev = 0, ino = 0;
};

// Whether path names a file, and when the journal knows the file's identity, that file.
bool Holds(FileSystem& fs, const std::string& path, const FileId* id) {
  struct stat st {};
  if (fs.StatAt(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return id == nullptr || (st.st_dev == id->dev && st.st_ino == id->ino);
}

}  // namespace

UndoPlan PlanUndo(FileSystem& fs, const std::string& recordPath, std::uint64_t tempSeed) {
  UndoPlan out;
  out.recordPath = recordPath;
  const UndoRecordFile record = ReadUndoRecord(fs, recordPath);
  const std::optional<Journal> journal = ReadJournal(fs, JournalPathOf(recordPath));
  CheckUndoTrust(fs, recordPath, record, journal);
  if (journal && journal->testRun) {
    out.testRun = true;
    return out;
  }
  std::unordered_map<std::string, std::vector<std::string>> temps;
  std::unordered_map<std::string, std::string> moved;
  std::unordered_map<std::uint32_t, FileId> ids;
  if (journal) {
    for (const JournalEntry& e : journal->entries) {
      if (e.kind == JournalKind::kTemp) temps[e.oldPath].push_back(e.path);
      if (e.kind == JournalKind::kMoved) moved[e.oldPath] = e.path;
      if (e.kind == JournalKind::kInode) ids[e.index] = FileId{e.dev, e.ino};
    }
  }
  std::vector<Move> moves;
  out.items.reserve(record.entries.size());
  for (std::size_t k = record.entries.size(); k-- > 0;) {
    const UndoRecordEntry& e = record.entries[k];
    UndoItem item;
    item.to = e.OldPath;
    if (e.cut) {
      item.outcome = UndoOutcome::kCut;
      out.items.push_back(std::move(item));
      continue;
    }
    const auto m = moved.find(e.OldPath);
    const std::string newPath = m != moved.end() ? m->second : ExtractFolderPart(e.OldPath) + e.NewName;
    item.from = item.newPath = newPath;
    if (e.NewName.empty() || newPath == e.OldPath) {
      item.outcome = UndoOutcome::kNotRenamed;
      out.items.push_back(std::move(item));
      continue;
    }
    // The file is looked for under each name it may have: a written-down temporary
    // one first, then its new one. With the journal it is told by its identity, since
    // names alone cannot tell a cycle that was done from one that was not started.
    const auto id = ids.find(static_cast<std::uint32_t>(k));
    const FileId* known = id != ids.end() ? &id->second : nullptr;
    std::vector<std::string> places;
    if (const auto t = temps.find(e.OldPath); t != temps.end()) places = t->second;
    places.push_back(newPath);
    const auto at =
        std::find_if(places.begin(), places.end(), [&](const std::string& p) { return Holds(fs, p, known); });
    if (at != places.end()) {
      item.from = *at;
      item.outcome = UndoOutcome::kBack;
      item.step = static_cast<std::uint32_t>(moves.size());
      moves.push_back({item.from, item.to});
    } else {
      item.outcome = Holds(fs, e.OldPath, known) ? UndoOutcome::kAlreadyOld : UndoOutcome::kNeitherExists;
    }
    out.items.push_back(std::move(item));
  }
  out.plan = PlanOfMoves(moves);
  CheckPlan(out.plan, fs, tempSeed);
  for (UndoItem& item : out.items) {
    if (item.step == kNoStep) continue;
    PlanStep& s = out.plan.steps[item.step];
    if (!IsConflict(s.kind)) continue;
    // Left alone, and out of the commit, which would stop at it.
    item.outcome = s.kind == StepKind::kMissing ? UndoOutcome::kNeitherExists : UndoOutcome::kBothExist;
    s.kind = StepKind::kUnchanged;
    item.step = kNoStep;
  }
  return out;
}

UndoResult CommitUndo(UndoPlan& plan, FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                      const LogSink& log) {
  UndoResult result;
  if (plan.testRun) return result;
  // The undo's own record says the files were to go from where the run put them back
  // to their old names, so that undoing it brings back the state after the run.
  RunPlan recordPlan;
  std::vector<std::uint32_t> recordStepOf(plan.plan.steps.size(), kNoStep);
  for (const UndoItem& item : plan.items) {
    if (item.step == kNoStep) continue;
    recordStepOf[item.step] = static_cast<std::uint32_t>(recordPlan.steps.size());
    PlanStep s = plan.plan.steps[item.step];
    std::tie(s.Folder, s.OldName) = recordPlan.texts.CopyPath(FolderPartView(item.newPath), NamePartView(item.newPath));
    std::tie(s.NewFolder, s.NewName) = recordPlan.texts.CopyPath(s.NewFolder, s.NewName);
    recordPlan.steps.push_back(std::move(s));
  }
  if (!recordPlan.steps.empty()) result.records = WriteRunRecord(fs, undoDir, now, recordPlan, false);

  class Mapped : public TempJournal {
   public:
    Mapped(RecordJournal& j, const std::vector<std::uint32_t>& map, const RunPlan& rec) : j_(j), map_(map), rec_(rec) {}
    // Keyed by the path the undo's record names, where its own undo looks.
    void Add(std::uint32_t step, const std::string&, const std::string& tempPath) override {
      j_.Add(map_[step], rec_.steps[map_[step]].OldPath(), tempPath);
    }

   private:
    RecordJournal& j_;
    const std::vector<std::uint32_t>& map_;
    const RunPlan& rec_;
  };
  RecordJournal journal(fs, result.records);
  Mapped mapped(journal, recordStepOf, recordPlan);
  result.commit = CommitPlan(plan.plan, fs, log, &mapped);
  for (UndoItem& item : plan.items) {
    switch (item.outcome) {
      case UndoOutcome::kBack:
        if (result.commit.MovedTo(plan.plan, item.step) == item.to) {
          ++result.back;
        } else {
          item.outcome = UndoOutcome::kFailed;
          ++result.leftAlone;
        }
        break;
      case UndoOutcome::kAlreadyOld:
      case UndoOutcome::kNotRenamed:
        ++result.skipped;
        break;
      default:
        ++result.leftAlone;
        break;
    }
  }
  return result;
}

}  // namespace jov
