#include "core/undo_plan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/disk_listings.h"
#include "core/name_index.h"
#include "core/run_record.h"
#include "filters/names.h"
#include "platform/executor.h"
#include "platform/filesystem.h"
#include "undodb/undo_journal.h"
#include "undodb/undo_listing.h"
#include "undodb/undo_trust.h"

namespace jov {

namespace {

struct FileId {
  std::uint64_t dev = 0, ino = 0;
};

// The identity of the file path names (not following a link), if it names one.
std::optional<FileId> IdOf(FileSystem& fs, const std::string& path) {
  struct stat st {};
  if (fs.StatAt(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

bool Same(const std::optional<FileId>& a, const FileId& b) { return a && a->dev == b.dev && a->ino == b.ino; }

// Whether path names a file, and when the journal knows the file's identity, that file.
bool Holds(FileSystem& fs, const std::string& path, const FileId* id) {
  const std::optional<FileId> at = IdOf(fs, path);
  return at && (id == nullptr || Same(at, *id));
}

std::string FolderOfRecord(const std::string& path) { return std::string(FolderPartView(path)); }

// One record of the run, read with its journal and checked.
struct Part {
  std::string path;
  UndoRecordFile record;
  std::optional<Journal> journal;
};

Part ReadPart(FileSystem& fs, const std::string& path) {
  Part p{path, ReadUndoRecord(fs, path), ReadJournal(fs, JournalPathOf(fs, path))};
  CheckUndoTrust(fs, path, p.record, p.journal);
  return p;
}

using TempsByPath = std::unordered_map<std::string, std::vector<std::string>>;

// The temporary names a journal of the user's wrote down, by the path of their file.
void TakeTemps(FileSystem& fs, const std::string& journalPath, const Journal& j, TempsByPath& temps) {
  CheckJournalOwned(fs, journalPath);
  for (const JournalEntry& e : j.entries) {
    if (e.kind == JournalKind::kTemp) temps[e.oldPath].push_back(e.path);
  }
}

// Back from the records along what each undid, into family, with their temporary
// names; returns the oldest time of writing met.
std::int64_t TakeUndone(FileSystem& fs, const std::string& folder, const std::vector<std::string>& records,
                        std::unordered_set<std::string>& family, TempsByPath& temps) {
  std::vector<std::string> work(family.begin(), family.end());
  std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
  const auto own = [&](const std::string& name) {
    return std::any_of(records.begin(), records.end(), [&](const std::string& r) { return NamePartView(r) == name; });
  };
  while (!work.empty()) {
    const std::string name = work.back();
    work.pop_back();
    struct stat st {};
    const bool record = IsUndoRecordName(name) && name.find('/') == std::string::npos;
    if (!record || fs.StatAt(AT_FDCWD, folder + name, st, 0) != 0) continue;
    earliest = std::min<std::int64_t>(earliest, st.st_mtime);
    const std::string journalPath = JournalPathOf(fs, folder + name);
    const std::optional<Journal> j = ReadJournal(fs, journalPath);
    if (!j) continue;
    if (!own(name)) TakeTemps(fs, journalPath, *j, temps);
    for (const JournalEntry& e : j->entries) {
      if (e.kind == JournalKind::kUndoOf && family.insert(e.path).second) work.push_back(e.path);
    }
  }
  return earliest;
}

// Temporary names that related runs wrote down: the runs these records undo (and the
// ones those undo), every undo of any of them (and undos of those), stopped or not. A
// file one of them parked under such a name is still there when the one that was to
// take it back was stopped first. By the path each was to take its file from: the run's
// new path for an undo, its old one for the run an undo undid.
TempsByPath TempsOfRelatedRecords(FileSystem& fs, const std::vector<std::string>& records) {
  TempsByPath temps;
  const std::string folder = FolderOfRecord(records.front());
  std::unordered_set<std::string> family;
  for (const std::string& r : records) family.emplace(NamePartView(r));
  const std::int64_t earliest = TakeUndone(fs, folder, records, family, temps);
  // Forward, in the order they were written: every undo of one of the family.
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, std::string>> later;
  for (const std::string& name : UndoRecordNames(fs, folder)) {
    struct stat st {};
    if (family.count(name) != 0 || fs.StatAt(AT_FDCWD, folder + name, st, 0) != 0 || st.st_mtime < earliest) continue;
    later.push_back({{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}, name});
  }
  std::sort(later.begin(), later.end());
  for (const auto& [when, name] : later) {
    const std::string journalPath = JournalPathOf(fs, folder + name);
    const std::optional<Journal> j = ReadJournal(fs, journalPath);
    if (!j) continue;
    const bool undoes = std::any_of(j->entries.begin(), j->entries.end(), [&](const JournalEntry& e) {
      return e.kind == JournalKind::kUndoOf && family.count(e.path) != 0;
    });
    if (!undoes) continue;
    family.insert(name);
    TakeTemps(fs, journalPath, *j, temps);
  }
  return temps;
}

// What one record says of its files: whole paths, moves, temporary names, identities
// (by entry: a record holds at most kUndoMaxEntries).
struct PartJournal {
  std::unordered_map<std::string, std::vector<std::string>> temps;
  std::unordered_map<std::string, std::string> moved;
  std::vector<FileId> ids;
  std::vector<bool> known;  // ids[k] is the journal's
  std::unordered_map<std::uint32_t, std::pair<std::string, std::string>> whole;
};

PartJournal JournalOf(const Part& part) {
  PartJournal out;
  if (!part.journal) return out;
  const std::size_t count = part.record.entries.size();
  out.ids.resize(count);
  out.known.assign(count, false);
  for (const JournalEntry& e : part.journal->entries) {
    switch (e.kind) {
      case JournalKind::kTemp:
        out.temps[e.oldPath].push_back(e.path);
        break;
      case JournalKind::kMoved:
        out.moved[e.oldPath] = e.path;
        break;
      case JournalKind::kInode:
        // An index past the record's entries names no file.
        if (e.index < count) {
          out.ids[e.index] = FileId{e.dev, e.ino};
          out.known[e.index] = true;
        }
        break;
      case JournalKind::kWhole:
        out.whole[e.index] = {e.oldPath, e.path};
        break;
      default:
        break;
    }
  }
  return out;
}

// Where the undo finds the files of a record: the folders of their new names, each
// listed once (as the check lists them, and then handed to it), the others asked name
// by name. A name a listing shows as the file known is that file; one it shows as
// another file (a listing's inode may differ from the file's own on some mounts), or
// a file not known from the journal, is asked of the disk.
class FileFinder {
 public:
  FileFinder(FileSystem& fs, DiskListings listings) : fs_(fs), listings_(std::move(listings)) {}

  // The file path names when it is the file known (or any file, known null).
  std::optional<FileId> Match(const std::string& path, const FileId* known) {
    if (known != nullptr) {
      if (const DiskListing* l = ListingOf(FolderPartView(path)); l != nullptr) {
        const std::uint32_t n = l->Find(NamePartView(path));
        if (n != NameIndex::kNone && l->dev == known->dev && l->inos[n] == known->ino) return *known;
      }
    }
    std::optional<FileId> at = IdOf(fs_, path);
    if (at && (known == nullptr || Same(at, *known))) return at;
    return std::nullopt;
  }

  // Whether the listing of path's folder shows no such name: the disk need not be asked.
  bool ListedAbsent(const std::string& path) {
    const DiskListing* l = ListingOf(FolderPartView(path));
    return l != nullptr && l->Find(NamePartView(path)) == NameIndex::kNone;
  }

  DiskListings Take() { return std::move(listings_); }

 private:
  const DiskListing* ListingOf(std::string_view folder) {
    // The entries of one folder come one after another.
    if (last_ == nullptr || last_->first != folder) {
      const auto it = listings_.find(std::string(folder));
      if (it == listings_.end()) return nullptr;
      last_ = &*it;
    }
    return last_->second.get();
  }

  FileSystem& fs_;
  DiskListings listings_;
  const DiskListings::value_type* last_ = nullptr;
};

// The folders the records' files are in after the run (those of their old paths, or
// of their moves), listed.
DiskListings ListRecordFolders(FileSystem& fs, const std::vector<Part>& parts,
                               const std::vector<PartJournal>& journals) {
  FolderCounter folders;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const auto& moved = journals[p].moved;
    for (const UndoRecordEntry& e : parts[p].record.entries) {
      if (e.cut || e.NewName.empty()) continue;
      const auto m = moved.empty() ? moved.end() : moved.find(e.OldPath);
      folders.Add(FolderPartView(m != moved.end() ? m->second : e.OldPath));
    }
  }
  DiskListings listings;
  ListFolders(fs, folders.WorthListing(), listings);
  return listings;
}

// Plans one entry: where its file is now, and any second name of it that a rename
// stopped half-way left.
class EntryPlanner {
 public:
  EntryPlanner(FileSystem& fs, FileFinder& finder, UndoPlan& out,
               const std::unordered_map<std::string, std::vector<std::string>>& undoTemps)
      : fs_(fs), finder_(finder), out_(out), undoTemps_(undoTemps) {}

  // Takes the entry's texts.
  void Plan(const PartJournal& j, UndoRecordEntry& e, std::uint32_t index) {
    UndoItem item;
    std::string oldPath = std::move(e.OldPath), newPath;
    if (const auto w = j.whole.find(index); w != j.whole.end()) {
      std::tie(oldPath, newPath) = w->second;
    } else if (e.cut) {
      item.to = std::move(oldPath);
      item.outcome = UndoOutcome::kCut;
      out_.items.push_back(std::move(item));
      return;
    } else if (const auto m = j.moved.find(oldPath); m != j.moved.end()) {
      newPath = m->second;
    } else {
      const std::string_view folder = FolderPartView(oldPath);
      newPath.reserve(folder.size() + e.NewName.size());
      newPath.append(folder).append(e.NewName);
    }
    if (e.NewName.empty() || newPath == oldPath) {
      item.to = std::move(oldPath);
      item.from = item.newPath = std::move(newPath);
      item.outcome = UndoOutcome::kNotRenamed;
      out_.items.push_back(std::move(item));
      return;
    }
    const FileId* known = index < j.known.size() && j.known[index] ? &j.ids[index] : nullptr;
    PlacesOf(j, oldPath, newPath);
    std::optional<FileId> file;
    const std::size_t at = Find(known, file);
    if (at == places_.size()) {
      item.outcome = Holds(fs_, oldPath, known) ? UndoOutcome::kAlreadyOld : UndoOutcome::kNeitherExists;
      item.to = std::move(oldPath);
      item.from = item.newPath = std::move(newPath);
      out_.items.push_back(std::move(item));
      return;
    }
    // A file found under its old name as well (linked under its new name but not yet
    // gone from the old one) shows as a conflict of the check, and is sorted out then.
    item.outcome = UndoOutcome::kBack;
    item.step = steps_++;
    NoteStrays(at, *file);
    item.from = *places_[at];
    item.to = std::move(oldPath);
    item.newPath = std::move(newPath);
    out_.items.push_back(std::move(item));
  }

 private:
  // The first of the places that holds the file; places_.size() for none. A place that
  // a listing shows empty is empty, as the check takes it.
  std::size_t Find(const FileId* known, std::optional<FileId>& file) {
    for (std::size_t k = 0; k < places_.size(); ++k) {
      if (finder_.ListedAbsent(*places_[k])) continue;
      if ((file = finder_.Match(*places_[k], known))) return k;
    }
    return places_.size();
  }

  // The names the file of an entry may be under: its new one, the temporary names the
  // run wrote down and those of an undo of it that was stopped. With the journal it is
  // told by its identity, since names alone cannot tell a cycle that was done from one
  // that was not started. The places point at newPath and into the tables.
  void PlacesOf(const PartJournal& j, const std::string& oldPath, const std::string& newPath) {
    places_.assign(1, &newPath);
    if (const auto t = j.temps.find(oldPath); t != j.temps.end()) {
      for (const std::string& p : t->second) places_.push_back(&p);
    }
    if (undoTemps_.empty()) return;
    for (const std::string* key : {&newPath, &oldPath}) {
      const auto t = undoTemps_.find(*key);
      if (t == undoTemps_.end()) continue;
      for (const std::string& p : t->second) {
        if (IsTempNameOf(p, *key)) places_.push_back(&p);
      }
    }
  }

  // The places but the one kept that are further names of the file, which stays under
  // the name kept.
  void NoteStrays(std::size_t keep, const FileId& file) {
    const std::string& kept = *places_[keep];
    for (std::size_t k = 0; k < places_.size(); ++k) {
      const std::string& p = *places_[k];
      if (k != keep && p != kept && Same(IdOf(fs_, p), file)) out_.strays.push_back({p, kept, file.dev, file.ino});
    }
  }

  FileSystem& fs_;
  FileFinder& finder_;
  UndoPlan& out_;
  const std::unordered_map<std::string, std::vector<std::string>>& undoTemps_;
  std::vector<const std::string*> places_;  // of the entry being planned
  std::uint32_t steps_ = 0;
};

// The moves back of the items that go back, as PlanOfMoves makes them: one step each,
// in the order of the items.
RunPlan PlanOfItems(const std::vector<UndoItem>& items) {
  RunPlan plan;
  std::size_t steps = 0;
  for (const UndoItem& item : items) steps += item.step != kNoStep;
  plan.steps.resize(steps);
  for (const UndoItem& item : items) {
    if (item.step == kNoStep) continue;
    PlanStep& s = plan.steps[item.step];
    std::tie(s.Folder, s.OldName) = plan.texts.CopyPath(FolderPartView(item.from), NamePartView(item.from));
    std::tie(s.NewFolder, s.NewName) = plan.texts.CopyPath(FolderPartView(item.to), NamePartView(item.to));
  }
  return plan;
}

}  // namespace

namespace {

// A file whose old name holds it too was stopped inside the link fallback: it is home
// already, and the name it was linked under goes (into gone). True when there was one:
// the others are then to be checked again without that name.
bool SortOutHomeFiles(FileSystem& fs, UndoPlan& out, std::unordered_set<std::string>& gone) {
  bool home = false;
  for (UndoItem& item : out.items) {
    if (item.step == kNoStep || out.plan.steps[item.step].kind != StepKind::kDiskConflict) continue;
    const PlanStep& s = out.plan.steps[item.step];
    const FileId file{s.dev, s.ino};
    if (s.ino == 0 || !Same(IdOf(fs, item.to), file)) continue;
    out.strays.push_back({item.from, item.to, file.dev, file.ino});
    gone.insert(item.from);
    item.outcome = UndoOutcome::kAlreadyOld;
    item.step = kNoStep;
    home = true;
  }
  return home;
}

// The entries the check found a conflict for are left alone, and out of the commit,
// which would stop at them.
void LeaveConflictsAlone(UndoPlan& out) {
  for (UndoItem& item : out.items) {
    if (item.step == kNoStep) continue;
    PlanStep& s = out.plan.steps[item.step];
    if (!IsConflict(s.kind)) continue;
    item.outcome = s.kind == StepKind::kMissing ? UndoOutcome::kNeitherExists : UndoOutcome::kBothExist;
    s.kind = StepKind::kUnchanged;
    item.step = kNoStep;
  }
}

}  // namespace

namespace {

// Whether the record can be a part of a run split over several: every part but the last
// holds the most entries a record can, and every part after the first was given a
// serial ("_NNN") in its name. Told from the name and the header, so that a listing of
// the records reads no journal of an ordinary run.
bool MayBeAPart(FileSystem& fs, const std::string& recordPath) {
  const std::string_view name = NamePartView(recordPath);
  if (name.size() > 8 && name[name.size() - 8] == '_') return true;
  try {
    return ReadUndoHeader(fs, recordPath).Count == kUndoMaxEntries;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

namespace {

// The group entries of the journals of the records of one folder, each journal read
// once, and the folder's record names, listed once: the records of a run split over
// many ask after one another.
class GroupsOfRecords {
 public:
  explicit GroupsOfRecords(FileSystem& fs) : fs_(fs) {}

  // The group entry of the record's journal, if it is one of a run of several parts
  // that a run can have written (its part among them).
  const std::optional<JournalEntry>& Of(const std::string& recordPath) {
    const auto [it, fresh] = groups_.try_emplace(recordPath);
    if (fresh) {
      it->second = ReadJournalGroup(fs_, JournalPathOf(fs_, recordPath));
      const auto& g = it->second;
      if (g && (g->ino > kUndoMaxSerial + 1 || g->index >= g->ino)) it->second.reset();
    }
    return it->second;
  }
  const std::vector<std::string>& NamesIn(const std::string& folder) {
    const auto [it, fresh] = names_.try_emplace(folder);
    if (fresh) it->second = UndoRecordNames(fs_, folder);
    return it->second;
  }

 private:
  FileSystem& fs_;
  std::unordered_map<std::string, std::optional<JournalEntry>> groups_;
  std::unordered_map<std::string, std::vector<std::string>> names_;
};

RunParts PartsOf(FileSystem& fs, const std::string& recordPath, GroupsOfRecords& groups) {
  RunParts out;
  if (!MayBeAPart(fs, recordPath)) {
    out.records.push_back(recordPath);
    return out;
  }
  const std::optional<JournalEntry> group = groups.Of(recordPath);
  if (!group) {
    out.records.push_back(recordPath);
    return out;
  }
  out.part = group->index;
  out.parts = static_cast<std::uint32_t>(group->ino);
  // The parts of one run are written in one moment: their names differ after it.
  const std::string folder = FolderOfRecord(recordPath);
  const std::string_view name = NamePartView(recordPath);
  const std::string_view moment = name.substr(0, std::min<std::size_t>(name.size(), 15));
  std::vector<std::string> byPart(out.parts);
  for (const std::string& candidate : groups.NamesIn(folder)) {
    if (!candidate.starts_with(moment)) continue;
    const std::optional<JournalEntry>& g = groups.Of(folder + candidate);
    if (g && g->dev == group->dev && g->index < out.parts) byPart[g->index] = folder + candidate;
  }
  byPart[out.part] = recordPath;
  for (std::string& r : byPart) {
    if (!r.empty()) out.records.push_back(std::move(r));
  }
  return out;
}

}  // namespace

RunParts PartsOfRun(FileSystem& fs, const std::string& recordPath) {
  GroupsOfRecords groups(fs);
  return PartsOf(fs, recordPath, groups);
}

std::vector<RunParts> PartsOfRuns(FileSystem& fs, std::span<const std::string> recordPaths) {
  GroupsOfRecords groups(fs);
  std::vector<RunParts> out;
  out.reserve(recordPaths.size());
  for (const std::string& r : recordPaths) out.push_back(PartsOf(fs, r, groups));
  return out;
}

UndoPlan PlanUndo(FileSystem& fs, const std::string& recordPath, std::uint64_t tempSeed) {
  UndoPlan out;
  out.recordPath = recordPath;
  out.records = PartsOfRun(fs, recordPath).records;
  // The records of a long run, 42 MB each, are read and checked side by side where the
  // file system allows it; a refusal is the first record's in order, as one by one.
  std::vector<Part> parts(out.records.size());
  const unsigned shares =
      CallsFromAnyThread(fs) ? static_cast<unsigned>(std::min<std::size_t>(parts.size(), WorkerLimit())) : 1;
  ShareOut(parts.size(), shares, [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) parts[k] = ReadPart(fs, out.records[k]);
  });
  for (const Part& p : parts) {
    if (p.journal && p.journal->testRun) {
      out.testRun = true;
      return out;
    }
  }
  const auto undoTemps = TempsOfRelatedRecords(fs, out.records);
  std::vector<PartJournal> journals;
  journals.reserve(parts.size());
  for (const Part& p : parts) journals.push_back(JournalOf(p));
  FileFinder finder(fs, ListRecordFolders(fs, parts, journals));
  EntryPlanner planner(fs, finder, out, undoTemps);
  for (std::size_t p = parts.size(); p-- > 0;) {
    auto& entries = parts[p].record.entries;
    for (std::size_t k = entries.size(); k-- > 0;) planner.Plan(journals[p], entries[k], static_cast<std::uint32_t>(k));
  }
  out.plan = PlanOfItems(out.items);
  std::unordered_set<std::string> gone;
  for (const StrayName& s : out.strays) gone.insert(s.path);
  {
    // The check takes the folders listed for the plan instead of reading them again.
    FolderPrefetch listed(fs, std::span<const std::string>(), finder.Take());
    CheckPlan(out.plan, fs, tempSeed, &listed, &gone);
  }
  if (SortOutHomeFiles(fs, out, gone)) {
    std::uint32_t steps = 0;
    for (UndoItem& item : out.items) {
      if (item.step != kNoStep) item.step = steps++;
    }
    out.plan = PlanOfItems(out.items);
    CheckPlan(out.plan, fs, tempSeed, nullptr, &gone);
  }
  LeaveConflictsAlone(out);
  return out;
}

UndoResult CommitUndo(UndoPlan& plan, FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                      const LogSink& log, const std::atomic<bool>* stop, const CommitProgress& progress) {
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
    // The temporary name is the undo's own, whatever the path the record names.
    s.caseTemp = false;
    if (std::string temp = plan.plan.Temp(item.step); !temp.empty()) {
      recordPlan.temps.emplace_back(recordStepOf[item.step], std::move(temp));
    }
    recordPlan.steps.push_back(s);
  }
  std::vector<std::string> undone;
  for (const std::string& r : plan.records) undone.emplace_back(NamePartView(r));
  if (!recordPlan.steps.empty()) result.records = WriteRunRecord(fs, undoDir, now, recordPlan, false, undone);
  // A second name that a stopped rename left goes, while it still is the same file.
  for (const StrayName& stray : plan.strays) {
    if (Same(IdOf(fs, stray.path), FileId{stray.dev, stray.ino}) &&
        Same(IdOf(fs, stray.of), FileId{stray.dev, stray.ino})) {
      if (fs.Unlink(stray.path) == 0) log("[i] Removed \"" + stray.path + "\", a second name of \"" + stray.of + "\"");
    }
  }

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
  result.commit = CommitPlan(plan.plan, fs, log, &mapped, stop, progress);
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
