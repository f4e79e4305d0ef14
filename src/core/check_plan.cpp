// The check of a run plan against itself and the disk, in named passes; each pass says
// what it may write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/strconv.h"
#include "core/disk_listings.h"
#include "core/disk_view.h"
#include "core/name_index.h"
#include "core/plan_paths.h"
#include "core/run_plan.h"
#include "core/sharded_name_index.h"
#include "core/share_out.h"
#include "platform/deferred_free.h"
#include "platform/filesystem.h"

namespace jov {

using plan::CaseMatter;
using plan::DiskView;
using plan::HexOf;
using plan::IsNormal;
using plan::Joined;
using plan::NormalPath;

namespace {

// The normal paths of the steps' old or new names. Mostly a path is its own normal
// form and is seen where it lies in the plan's texts, with nothing kept for it; the
// others are made normal into a store per chunk that never moves them.
class PathKeys {
 public:
  PathKeys(std::span<const PlanStep> steps, bool news, unsigned chunks)
      : steps_(steps), news_(news), odd_(steps.size()), oddParts_(chunks) {}

  std::string_view operator[](std::size_t i) const {
    if (odd_[i] == 0) return Own(steps_[i]);
    const auto it =
        std::lower_bound(odds_.begin(), odds_.end(), i, [](const auto& o, std::size_t k) { return o.first < k; });
    return it->second;
  }
  IndexKeys Keys() const {
    return {this, [](const void* k, std::uint32_t i) { return (*static_cast<const PathKeys*>(k))[i]; }};
  }

  // The key of step i, in chunk c: only the chunk's own entries are written.
  std::string_view Make(unsigned c, std::size_t i) {
    const PlanStep& s = steps_[i];
    const std::string_view folder = news_ ? s.NewFolder : s.Folder;
    const std::string_view name = news_ ? s.NewName : s.OldName;
    std::string_view path;
    if (Joined(folder, name, path) && IsNormal(path)) return path;
    Odd& part = oddParts_[c];
    part.texts.emplace_back(NormalPath(std::string(folder).append(name)));
    part.keys.emplace_back(static_cast<std::uint32_t>(i), part.texts.back());
    odd_[i] = 1;
    return part.keys.back().second;
  }
  // After every chunk made its keys: the odd ones in step order.
  void Done() {
    for (Odd& part : oddParts_) odds_.insert(odds_.end(), part.keys.begin(), part.keys.end());
  }

 private:
  struct Odd {
    std::deque<std::string> texts;
    std::vector<std::pair<std::uint32_t, std::string_view>> keys;
  };
  std::string_view Own(const PlanStep& s) const {
    const std::string_view folder = news_ ? s.NewFolder : s.Folder;
    const std::string_view name = news_ ? s.NewName : s.OldName;
    return folder.empty() ? name : std::string_view(folder.data(), folder.size() + name.size());
  }

  std::span<const PlanStep> steps_;
  bool news_;
  std::vector<std::uint8_t> odd_;  // 1: the key is one of odds_
  std::vector<Odd> oddParts_;
  std::vector<std::pair<std::uint32_t, std::string_view>> odds_;
};

// The working tables of one check. Each pass below says which of them and which fields
// of the steps it writes; a pass that runs in chunks writes only the entries of its own
// chunk, so the chunks can run on several threads.
struct CheckTables {
  CheckTables(std::span<const PlanStep> steps, unsigned shares)
      : chunks(shares), olds(steps, false, shares), news(steps, true, shares) {
    ResizeFaulted(hashes, steps.size());
  }
  unsigned chunks;
  // Each step's old and new path, normal, and the hashes of one or the other while
  // its index is made: a hash costs less to make again than to keep for a long plan.
  PathKeys olds, news;
  std::vector<std::uint32_t> hashes;
  ShardedNameIndex byOld;  // the first step of each old path
  FolderCounter folders;   // the folders of the files that change: which to list
};

// Where a walk over the chains of the run has been.
enum class Walk : std::uint8_t { kUnseen, kOnWalk, kDone };

// The steps a pass found in list order: those that wait for another, and the conflicts
// that may hold up a step waiting for them.
struct Waits {
  std::vector<std::uint32_t> waiting, stuck;
  std::vector<std::uint32_t> prev;  // the step that waits for each step, if any
};

// Gathers the per-chunk lists of a pass in chunk order, which is list order.
std::vector<std::uint32_t> InListOrder(std::vector<std::vector<std::uint32_t>>& parts) {
  std::vector<std::uint32_t> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Pass 1, in chunks: resets each step and sorts out the names that stay and the empty
// ones; the normal paths, the old ones' hashes, and the folders to list. Writes every
// field of the steps but their names, tables.olds/news and hashes, tables.folders.
void NormalisePaths(std::span<PlanStep> steps, CheckTables& t, bool listedAhead) {
  const unsigned chunks = t.chunks;
  std::vector<FolderCounter> folders(chunks);
  ShareOut(steps.size(), chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
    // Kept apart and moved in at the end, as ShareOut says.
    FolderCounter counted;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      s.next = s.group = kNoStep;
      s.caseTemp = false;
      s.dev = s.ino = 0;
      const bool same = s.Folder == s.NewFolder && s.OldName == s.NewName;
      s.kind = same ? StepKind::kUnchanged : s.NewName.empty() ? StepKind::kEmptyName : StepKind::kRename;
      t.hashes[i] = ShardedNameIndex::Hash(t.olds.Make(c, i));
      t.news.Make(c, i);
      if (s.kind != StepKind::kRename) continue;
      // The folders of the list itself are read ahead already where that is done.
      if (!listedAhead) counted.Add(s.Folder);
      if (s.NewFolder != s.Folder) counted.Add(s.NewFolder);
    }
    folders[c] = std::move(counted);
  });
  for (unsigned c = 1; c < chunks; ++c) folders[0].Merge(folders[c]);
  t.folders = std::move(folders[0]);
  t.olds.Done();
  t.news.Done();
}

// Pass 2: the same file listed twice; the changed entries of it cannot all be done.
// Writes tables.byOld and the kind of those steps.
void MarkListedTwice(std::span<PlanStep> steps, CheckTables& t) {
  for (const auto& [first, i] : t.byOld.Build(t.olds.Keys(), t.hashes, [](std::uint32_t) { return true; })) {
    for (const std::uint32_t k : {first, i}) {
      if (steps[k].kind != StepKind::kUnchanged) steps[k].kind = StepKind::kListedTwice;
    }
  }
}

// Pass 3: two files of the run to one name. Writes tables.hashes (of the new paths
// now) and the kind (unless listed twice) and group of those steps.
void MarkRunConflicts(std::span<PlanStep> steps, CheckTables& t) {
  const auto changes = [&](std::uint32_t i) {
    return steps[i].kind != StepKind::kUnchanged && steps[i].kind != StepKind::kEmptyName;
  };
  ShareOut(steps.size(), t.chunks, [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) t.hashes[i] = ShardedNameIndex::Hash(t.news[i]);
  });
  for (const auto& [first, i] : ShardedNameIndex::MetAgain(t.news.Keys(), t.hashes, changes)) {
    for (const std::uint32_t k : {first, i}) {
      // A file listed twice keeps that verdict: it is the fault to mend first.
      if (steps[k].kind != StepKind::kListedTwice) steps[k].kind = StepKind::kRunConflict;
      steps[k].group = first;
    }
  }
}

// Pass 4, in chunks: the files that are not there. Writes the kind, dev and ino of each
// step that renames; returns each step's kind after it.
std::vector<StepKind> FindOldFiles(std::span<PlanStep> steps, const DiskView& disk, FileSystem& fs, unsigned chunks) {
  std::vector<StepKind> found(steps.size());
  ShareOut(steps.size(), chunks, [&](unsigned, std::size_t begin, std::size_t end) {
    DiskView::Cursor at(fs);
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      if (s.kind == StepKind::kRename && disk.Lookup(at, s.Folder, s.OldName, s.dev, s.ino) != 0) {
        s.kind = StepKind::kMissing;
      }
      found[i] = s.kind;
    }
  });
  return found;
}

// What a rename needs of a folder it renames in: that it is there, on which file
// system, that the user may write it, and how long a name it takes.
struct FolderFacts {
  bool exists = true;
  bool writable = true;
  bool devKnown = false;
  std::uint64_t dev = 0;
  std::size_t nameMax = 255;
  std::size_t longest = 0;  // the longest new name of the run in it
};

// Most file systems take names of 255 bytes; the few that take fewer take at least this
// many, so that only a longer name costs the question.
constexpr std::size_t kShortestNameMax = 143;

// Opens folders one after another, each below the last one opened or below the folder
// that one was opened from where it lies there: a deep tree then costs a step a folder,
// not a walk of its whole path. A relative open that fails is tried again by the full
// path, whose answer counts.
class FolderOpener {
 public:
  explicit FolderOpener(FileSystem& fs) : fs_(fs) {}
  ~FolderOpener() {
    for (const Open& o : {last_, base_}) {
      if (o.fd >= 0) fs_.Close(o.fd);
    }
  }
  FolderOpener(const FolderOpener&) = delete;
  FolderOpener& operator=(const FolderOpener&) = delete;

  // An O_PATH descriptor of folder (a path with its "/"), the opener's until the next
  // call, or -errno.
  int Of(std::string_view folder) {
    for (const Open* o : {&last_, &base_}) {
      if (o->fd >= 0 && o->path == folder) return o->fd;
    }
    int fd = -1;
    if (Below(folder, last_)) {
      fd = fs_.OpenAt(last_.fd, std::string(folder.substr(last_.path.size())), O_PATH | O_DIRECTORY);
      if (fd >= 0) Set(base_, std::exchange(last_, {}));
    } else if (Below(folder, base_)) {
      fd = fs_.OpenAt(base_.fd, std::string(folder.substr(base_.path.size())), O_PATH | O_DIRECTORY);
    }
    if (fd < 0) {
      fd = fs_.OpenAt(AT_FDCWD, folder.empty() ? std::string(".") : std::string(folder), O_PATH | O_DIRECTORY);
      if (fd < 0) return fd;
      Set(base_, {});
    }
    Set(last_, {fd, std::string(folder)});
    return fd;
  }

 private:
  struct Open {
    int fd = -1;
    std::string path;
  };
  static bool Below(std::string_view folder, const Open& o) {
    // What follows must be relative: "a//b/" is not below "a/" (it would name "/b/").
    return o.fd >= 0 && !o.path.empty() && o.path.back() == '/' && folder.size() > o.path.size() &&
           folder.starts_with(o.path) && folder[o.path.size()] != '/';
  }
  void Set(Open& slot, Open value) {
    if (slot.fd >= 0) fs_.Close(slot.fd);
    slot = std::move(value);
  }

  FileSystem& fs_;
  Open last_, base_;
};

// Where the last name of folder (a path with its "/") begins; npos for a folder with
// no parent in its path.
std::size_t NameOfFolderAt(std::string_view folder) {
  if (folder.size() < 2 || folder.back() != '/') return std::string_view::npos;
  const std::size_t slash = folder.rfind('/', folder.size() - 2);
  if (slash == folder.size() - 2) return std::string_view::npos;  // "a//": no name of its own
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Whether the answer to whether a folder may be written (0 or -errno) lets it be.
bool Writable(int access) { return access != -EACCES && access != -EPERM && access != -EROFS; }

// A folder known by that answer alone.
FolderFacts FactsOfAnswer(int access, std::size_t longest) {
  FolderFacts f;
  f.longest = longest;
  f.exists = access != -ENOENT && access != -ENOTDIR;
  f.writable = Writable(access);
  return f;
}

// What the steps ask of a folder: the longest new name aimed at it, and whether a file
// moves into it from another folder.
struct FolderNeed {
  std::string_view folder;
  std::size_t longest = 0;
  bool target = false;
};

// listed: the folder's listing, if it was read for the check.
FolderFacts FactsOf(FileSystem& fs, FolderOpener& opener, const FolderNeed& need, const DiskListing* listed) {
  // Neither its file system (a move's target) nor its name limit asked: whether it is
  // there and may be written is all, asked when it was read, or else one question to
  // its open parent, which the folders beside it share (the trailing "/" takes a folder
  // only).
  if (!need.target && need.longest <= kShortestNameMax) {
    if (listed != nullptr && listed->access != DiskListing::kNotAsked)
      return FactsOfAnswer(listed->access, need.longest);
    if (const std::size_t name = NameOfFolderAt(need.folder); name != 0 && name != std::string_view::npos) {
      if (const int parent = opener.Of(need.folder.substr(0, name)); parent >= 0) {
        return FactsOfAnswer(fs.AccessAt(parent, std::string(need.folder.substr(name)), W_OK | X_OK), need.longest);
      }
    }
  }
  FolderFacts f;
  f.longest = need.longest;
  const int fd = opener.Of(need.folder);
  if (fd < 0) {
    f.exists = fd != -ENOENT && fd != -ENOTDIR;
    f.writable = fd != -EACCES;
    return f;
  }
  struct stat st {};
  if (need.target && fs.Fstat(fd, st) == 0) {
    f.devKnown = true;
    f.dev = st.st_dev;
  }
  // Asked of the open folder: a deep one is walked once.
  f.writable = Writable(fs.AccessAt(fd, ".", W_OK | X_OK));
  if (need.longest > kShortestNameMax) f.nameMax = fs.NameMax(fd);
  return f;
}

// The folders of the steps that rename, each once, with what is asked of it.
class FolderTable {
 public:
  void Note(const FolderNeed& need) {
    const auto [it, fresh] = at_.emplace(need.folder, static_cast<std::uint32_t>(needs_.size()));
    if (fresh) {
      needs_.push_back(need);
      return;
    }
    FolderNeed& known = needs_[it->second];
    known.longest = std::max(known.longest, need.longest);
    known.target = known.target || need.target;
  }
  const FolderFacts& Of(std::string_view folder) const { return facts_[at_.find(folder)->second]; }
  // Asks the disk about every folder noted; a folder read for the check was asked
  // whether it may be written when it was read.
  void Learn(FileSystem& fs, const DiskView& disk, unsigned chunks) {
    facts_.resize(needs_.size());
    ShareOut(needs_.size(), std::min<unsigned>(chunks, static_cast<unsigned>(std::max<std::size_t>(1, needs_.size()))),
             [&](unsigned, std::size_t begin, std::size_t end) {
               FolderOpener opener(fs);
               for (std::size_t k = begin; k < end; ++k) {
                 facts_[k] = FactsOf(fs, opener, needs_[k], disk.Listed(needs_[k].folder));
               }
             });
  }

 private:
  std::vector<FolderNeed> needs_;
  std::vector<FolderFacts> facts_;
  std::unordered_map<std::string_view, std::uint32_t> at_;
};

// What each chunk of the steps that rename asks of its folders, in list order; the steps
// of one folder, which mostly come one after another, are noted once.
std::vector<std::vector<FolderNeed>> FolderNeeds(std::span<const PlanStep> steps, unsigned chunks) {
  std::vector<std::vector<FolderNeed>> parts(chunks);
  ShareOut(steps.size(), chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
    std::vector<FolderNeed> needs;
    const auto note = [&](std::string_view folder, std::size_t length, bool target) {
      if (needs.empty() || needs.back().folder != folder) needs.push_back({folder, 0, false});
      FolderNeed& n = needs.back();
      n.longest = std::max(n.longest, length);
      n.target = n.target || target;
    };
    for (std::size_t i = begin; i < end; ++i) {
      const PlanStep& s = steps[i];
      if (s.kind != StepKind::kRename) continue;
      if (s.NewFolder == s.Folder) {
        note(s.Folder, s.NewName.size(), false);
      } else {
        note(s.Folder, 0, false);
        note(s.NewFolder, s.NewName.size(), true);
      }
    }
    parts[c] = std::move(needs);
  });
  return parts;
}

// Pass 4b: what the commit could not do in the folders: a new folder that is not there,
// a folder the user cannot write, a move to another file system, a name too long for
// the target's. Writes the kind of those steps.
void CheckFolders(std::span<PlanStep> steps, const DiskView& disk, FileSystem& fs, unsigned chunks) {
  FolderTable table;
  for (const std::vector<FolderNeed>& part : FolderNeeds(steps, chunks)) {
    for (const FolderNeed& need : part) table.Note(need);
  }
  table.Learn(fs, disk, chunks);
  ShareOut(steps.size(), chunks, [&](unsigned, std::size_t begin, std::size_t end) {
    // Steps of one folder mostly come one after another: a folder is looked up once.
    std::string_view lastFolder;
    const FolderFacts* last = nullptr;
    const auto factsOf = [&](std::string_view folder) -> const FolderFacts& {
      if (last == nullptr || folder != lastFolder) {
        last = &table.Of(folder);
        lastFolder = folder;
      }
      return *last;
    };
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      if (s.kind != StepKind::kRename) continue;
      const FolderFacts& from = factsOf(s.Folder);
      const FolderFacts& to = s.NewFolder == s.Folder ? from : table.Of(s.NewFolder);
      if (!to.exists) {
        s.kind = StepKind::kNoFolder;
      } else if (!from.writable || !to.writable) {
        s.kind = StepKind::kNoWriteAccess;
      } else if (s.NewFolder != s.Folder && to.devKnown && s.ino != 0 && to.dev != s.dev) {
        s.kind = StepKind::kOtherDevice;
      } else if (s.NewName.size() > to.nameMax) {
        s.kind = StepKind::kNameTooLong;
      }
    }
  });
}

// Pass 5, in chunks: whether each step's target is freed by another step of the run or
// free on disk. Writes the kind and next of the step looked at and the prev of the step
// it waits for (no other step has that one as its next: two would be a conflict inside
// the run).
Waits ResolveTargets(std::span<PlanStep> steps, const CheckTables& t, std::span<const StepKind> found,
                     const DiskView& disk, FileSystem& fs, unsigned chunks) {
  Waits out;
  out.prev.assign(steps.size(), kNoStep);
  std::vector<std::vector<std::uint32_t>> waiting(chunks), stuck(chunks);
  ShareOut(steps.size(), chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
    DiskView::Cursor at(fs);
    std::vector<std::uint32_t> waits, stuckHere;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      const auto self = static_cast<std::uint32_t>(i);
      if (s.kind == StepKind::kRename) {
        const std::uint32_t j = t.byOld.Find(t.news[i]);
        if (j != NameIndex::kNone && j != i && found[j] != StepKind::kUnchanged && !IsConflict(found[j])) {
          s.next = j;
          out.prev[j] = self;
          waits.push_back(self);
          continue;
        }
        std::uint64_t dev = 0, ino = 0;
        if (disk.Lookup(at, s.NewFolder, s.NewName, dev, ino) == 0) {
          // The same file under a name of another letter case is a change of case only
          // on a volume blind to case; elsewhere that name is a second link of the file.
          const bool sameFile = dev == s.dev && ino == s.ino;
          const bool caseOnly = sameFile && CaseMatter(s) && disk.IgnoresCase(at, s.Folder);
          s.kind = caseOnly ? StepKind::kCaseOnly : StepKind::kDiskConflict;
        }
      }
      if (IsConflict(s.kind) && s.kind != StepKind::kListedTwice) stuckHere.push_back(self);
    }
    waiting[c] = std::move(waits);
    stuck[c] = std::move(stuckHere);
  });
  out.waiting = InListOrder(waiting);
  out.stuck = InListOrder(stuck);
  return out;
}

// Pass 6: a step waiting for a file that will not move cannot be done either, nor the
// steps that wait for it. Writes the kind and next of those steps.
void HoldBackStuck(std::span<PlanStep> steps, const Waits& waits) {
  std::vector<std::uint32_t> work = waits.stuck;
  while (!work.empty()) {
    const std::uint32_t i = waits.prev[work.back()];
    work.pop_back();
    if (i == kNoStep || IsConflict(steps[i].kind)) continue;
    steps[i].kind = StepKind::kDiskConflict;
    steps[i].next = kNoStep;
    work.push_back(i);
  }
}

// A name no file of the folder has, for the first member of a cycle; checked again by
// the rename that never replaces.
std::string CycleTempName(const PlanStep& s, const DiskView& disk, DiskView::Cursor& at, std::uint64_t tempSeed,
                          std::uint64_t& tempNo) {
  std::string temp;
  std::uint64_t dev = 0, ino = 0;
  do {
    temp = std::string(s.Folder) + ".JOV" + HexOf(tempSeed + tempNo++) + ".JOVcycle";
  } while (disk.Lookup(at, s.Folder, std::string_view(temp).substr(s.Folder.size()), dev, ino) == 0);
  return temp;
}

// Pass 7: chains and cycles. Each step has at most one next and one prev, and only a
// step that waits for another can start one: the walks go from those, in list order.
// Writes the kind of each step on a walk; the temp of each cycle's first member goes
// into temps, ascending by step.
void MarkChainsAndCycles(std::span<PlanStep> steps, std::span<const std::uint32_t> waiting, const DiskView& disk,
                         FileSystem& fs, std::uint64_t tempSeed,
                         std::vector<std::pair<std::uint32_t, std::string>>& temps) {
  std::vector<Walk> state(steps.size(), Walk::kUnseen);
  std::uint64_t tempNo = 0;
  DiskView::Cursor at(fs);
  std::vector<std::uint32_t> walk;
  for (const std::uint32_t i : waiting) {
    if (steps[i].next == kNoStep || state[i] != Walk::kUnseen) continue;
    walk.clear();
    std::uint32_t j = i;
    while (j != kNoStep && state[j] == Walk::kUnseen && !IsConflict(steps[j].kind)) {
      state[j] = Walk::kOnWalk;
      walk.push_back(j);
      j = steps[j].next;
    }
    // The walk closes on itself at j: j and the steps after it on the walk are a cycle.
    const bool cycle = j != kNoStep && state[j] == Walk::kOnWalk;
    bool inCycle = false;
    std::uint32_t first = kNoStep;
    for (const std::uint32_t k : walk) {
      inCycle = inCycle || (cycle && k == j);
      if (steps[k].next != kNoStep) steps[k].kind = inCycle ? StepKind::kCycle : StepKind::kChain;
      if (inCycle) first = std::min(first, k);
      state[k] = Walk::kDone;
    }
    if (first != kNoStep) temps.emplace_back(first, CycleTempName(steps[first], disk, at, tempSeed, tempNo));
  }
  std::sort(temps.begin(), temps.end());
}

// Pass 8, in chunks: which changes of letter case pass through a temporary name;
// returns the number of conflicts. Writes the caseTemp of the steps.
std::size_t FinishSteps(std::span<PlanStep> steps, unsigned chunks) {
  std::vector<std::size_t> conflicts(chunks, 0);
  ShareOut(steps.size(), chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
    std::size_t here = 0;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      if (IsConflict(s.kind)) ++here;
      // A cycle's first member has a name of its own, and another kind.
      s.caseTemp = (s.kind == StepKind::kCaseOnly || s.kind == StepKind::kRename) && CaseMatter(s);
    }
    conflicts[c] = here;
  });
  std::size_t total = 0;
  for (const std::size_t c : conflicts) total += c;
  return total;
}

}  // namespace

void CheckPlan(RunPlan& plan, FileSystem& fs, std::uint64_t tempSeed, FolderPrefetch* ahead,
               const std::unordered_set<std::string>* gone, DeferredFree* later) {
  const std::span<PlanStep> steps = plan.steps;
  plan.temps.clear();
  CheckTables tables(steps, SharesFor(steps.size(), true));
  NormalisePaths(steps, tables, ahead != nullptr && ahead->ListsAll());
  MarkListedTwice(steps, tables);
  MarkRunConflicts(steps, tables);
  std::vector<std::uint32_t>().swap(tables.hashes);
  DiskView disk(fs, tables.folders, ahead != nullptr ? ahead->Take() : DiskListings(), gone);
  const unsigned chunks = SharesFor(steps.size(), CallsFromAnyThread(fs));
  const std::vector<StepKind> found = FindOldFiles(steps, disk, fs, chunks);
  CheckFolders(steps, disk, fs, chunks);
  const Waits waits = ResolveTargets(steps, tables, found, disk, fs, chunks);
  HoldBackStuck(steps, waits);
  MarkChainsAndCycles(steps, waits.waiting, disk, fs, tempSeed, plan.temps);
  plan.conflicts = FinishSteps(steps, chunks);
  // The listings and tables are tens of thousands of blocks, many of them made on other
  // threads: freed beside what follows where the caller keeps a freer.
  if (later != nullptr) later->Give(std::make_tuple(std::move(disk), std::move(tables)));
}

}  // namespace jov
