#include "core/run_plan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <new>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/strconv.h"
#include "core/background_free.h"
#include "core/chain_all.h"
#include "core/disk_listings.h"
#include "core/name_index.h"
#include "core/sharded_name_index.h"
#include "core/share_out.h"
#include "filters/names.h"
#include "platform/filesystem.h"

namespace jov {

namespace {

// "a//b/./c/../d" -> "a/b/d": two spellings of one path must meet in the checks. Only
// the text is looked at; a ".." above the first folder stays.
//
// Normal: no part is "." or "..", and none is empty but the one before the first slash of an
// absolute path: one look at each part.
bool IsNormal(std::string_view path) {
  std::size_t at = 0;
  for (bool first = true;; first = false) {
    const std::size_t slash = path.find('/', at);
    const std::string_view part =
        path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    if ((part.empty() && !first) || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    at = slash + 1;
  }
}

std::string NormalPath(std::string_view path) {
  if (IsNormal(path)) return std::string(path);
  std::vector<std::string_view> parts;
  const bool absolute = !path.empty() && path.front() == '/';
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!(part == ".." && absolute)) {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

// The path as one view, where its folder and name lie one after the other.
bool Joined(std::string_view folder, std::string_view name, std::string_view& path) {
  if (folder.empty()) {
    path = name;
    return true;
  }
  if (folder.data() + folder.size() != name.data()) return false;
  path = std::string_view(folder.data(), folder.size() + name.size());
  return true;
}

// Writes folder and name at at, one after the other, and moves at past them: the views
// of the two copies.
std::pair<std::string_view, std::string_view> PutPath(char*& at, std::string_view folder, std::string_view name) {
  std::copy(folder.begin(), folder.end(), at);
  const std::string_view f(at, folder.size());
  at += folder.size();
  std::copy(name.begin(), name.end(), at);
  const std::string_view n(at, name.size());
  at += name.size();
  return {f, n};
}

std::string HexOf(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// ".mp3" of "a.b.mp3"; empty for a name without a dot or whose only dot leads.
std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(name.substr(dot));
}

char AsciiUp(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The names differ in ASCII letter case at most (the test of a case-only change).
bool CaseMatter(const PlanStep& s) {
  if (s.OldName.size() != s.NewName.size() || s.Folder != s.NewFolder) return false;
  for (std::size_t i = 0; i < s.OldName.size(); ++i) {
    if (AsciiUp(s.OldName[i]) != AsciiUp(s.NewName[i])) return false;
  }
  return true;
}

// An open folder kept for the renames of consecutive files in it: the kernel then
// walks only the last component of each name.
class FolderCache {
 public:
  explicit FolderCache(FileSystem& fs) : fs_(fs) {}
  ~FolderCache() {
    if (fd_ >= 0) fs_.Close(fd_);
  }
  FolderCache(const FolderCache&) = delete;
  FolderCache& operator=(const FolderCache&) = delete;

  // A descriptor of folder, or AT_FDCWD when it cannot be opened (the full path is
  // then used and fails or works as it would).
  int Of(std::string_view folder) {
    if (folder.empty()) return AT_FDCWD;
    if (fd_ >= 0 && folder == folder_) return fd_;
    if (fd_ >= 0) fs_.Close(fd_);
    folder_ = folder;
    fd_ = fs_.OpenAt(AT_FDCWD, folder_, O_PATH | O_DIRECTORY);
    if (fd_ < 0) fd_ = -1;
    return fd_ >= 0 ? fd_ : AT_FDCWD;
  }

 private:
  FileSystem& fs_;
  int fd_ = -1;
  std::string folder_;
};

// What the check needs of the disk: whether a name exists and which file it is. A
// folder that holds several files of the run is listed once (or was read ahead), which
// costs less than a lookup of each old and new name in it; the other folders are asked
// name by name.
class DiskView {
 public:
  // Where one thread asks: the folder it asked last, the folder it has open.
  struct Cursor {
    explicit Cursor(FileSystem& fs) : dirs(fs) {}
    const DiskListings::value_type* last = nullptr;
    FolderCache dirs;
  };

  // folders: the folders of the steps that rename, counted.
  DiskView(FileSystem& fs, const FolderCounter& folders, DiskListings ahead) : fs_(fs), listings_(std::move(ahead)) {
    ListFolders(fs, folders.WorthListing(), listings_);
  }

  // 0 with the file's identity, or -errno. Several threads may ask at once, each with
  // its own cursor.
  int Lookup(Cursor& at, std::string_view folder, std::string_view name, std::uint64_t& dev, std::uint64_t& ino) const {
    // Steps of one folder come one after another: the last folder is asked first.
    if (at.last == nullptr || at.last->first != folder) {
      const auto it = listings_.find(std::string(folder));
      at.last = it == listings_.end() ? nullptr : &*it;
    }
    if (at.last != nullptr) {
      const DiskListing& l = *at.last->second;
      if (const std::uint32_t n = l.names.Find(name); n != NameIndex::kNone) {
        dev = l.dev;
        ino = l.inos[n];
        return 0;
      }
      return -ENOENT;
    }
    struct stat st {};
    const int dir = at.dirs.Of(folder);
    const int rc = dir == AT_FDCWD ? fs_.StatAt(AT_FDCWD, std::string(folder).append(name), st, AT_SYMLINK_NOFOLLOW)
                                   : fs_.StatAt(dir, std::string(name), st, AT_SYMLINK_NOFOLLOW);
    if (rc != 0) return rc;
    dev = st.st_dev;
    ino = st.st_ino;
    return 0;
  }

 private:
  FileSystem& fs_;
  DiskListings listings_;
};

class Committer {
 public:
  Committer(const RunPlan& plan, FileSystem& fs, const LogSink& log, TempJournal* journal)
      : plan_(plan), fs_(fs), log_(log), journal_(journal), dirs_(fs) {
    out_.moved.assign(plan.steps.size(), false);
    out_.elsewhere.assign(plan.steps.size(), std::string());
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
      if (done_[i]) continue;
      const PlanStep& s = steps[i];
      if (s.kind == StepKind::kUnchanged) continue;
      if (IsConflict(s.kind)) {
        Stop(i, ConflictReason(s.kind));
        break;
      }
      if (!CommitFrom(i)) break;
    }
    return std::move(out_);
  }

 private:
  // A rename that never replaces, relative to open folders where it can be. The names
  // are put together in buffers kept from one rename to the next.
  int Move(std::string_view fromFolder, std::string_view fromName, std::string_view toFolder, std::string_view toName) {
    if (fromFolder == toFolder) {
      const int dir = dirs_.Of(fromFolder);
      if (dir != AT_FDCWD) return fs_.RenameNoReplaceAt(dir, from_.assign(fromName), dir, to_.assign(toName));
    }
    return fs_.RenameNoReplaceAt(AT_FDCWD, from_.assign(fromFolder).append(fromName), AT_FDCWD,
                                 to_.assign(toFolder).append(toName));
  }
  int MovePaths(std::string_view from, std::string_view to) {
    return Move(FolderPartView(from), NamePartView(from), FolderPartView(to), NamePartView(to));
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
    out_.elsewhere[i] = where;
  }
  // The file of step i is not done, and parked under another name.
  void Parked(std::uint32_t i, const std::string& where) {
    out_.moved[i] = true;
    out_.elsewhere[i] = where;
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
      for (std::size_t k = seq.size(); k-- > 0;) {
        if (!CommitOne(seq[k])) return false;
      }
      return true;
    }
    const PlanStep& first = plan_.steps[i];
    if (MovePaths(first.OldPath(), first.temp) != 0) {
      Stop(i, "the temporary name cannot be used");
      return false;
    }
    for (std::size_t k = seq.size(); k-- > 1;) {
      if (!CommitOne(seq[k])) {
        // The first member goes back while its old name is still free; otherwise it
        // stays under its temporary name, which the undo knows from the journal.
        if (MovePaths(first.temp, first.OldPath()) != 0) {
          log_("[#] \"" + first.temp + "\" holds \"" + first.OldPath() + "\"");
          Parked(i, first.temp);
        }
        return false;
      }
    }
    if (MovePaths(first.temp, first.NewPath()) != 0) {
      Stop(i, "the temporary name cannot be renamed");
      if (MovePaths(first.temp, first.OldPath()) != 0) Parked(i, first.temp);
      return false;
    }
    Done(i);
    return true;
  }

  bool CommitOne(std::uint32_t i) {
    const PlanStep& s = plan_.steps[i];
    if (s.kind != StepKind::kCaseOnly) {
      if (Move(s.Folder, s.OldName, s.NewFolder, s.NewName) == 0) {
        Done(i);
        return true;
      }
      if (!CaseMatter(s)) {
        Stop(i, "the rename failed");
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
    const std::string temp = s.temp.empty() ? oldPath + ".JOVtemp" : s.temp;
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
  FolderCache dirs_;
  std::string from_, to_;
  CommitOutcome out_;
  std::vector<bool> done_;
  std::int32_t counter_ = 1;
};

}  // namespace

bool IsConflict(StepKind kind) {
  switch (kind) {
    case StepKind::kRunConflict:
    case StepKind::kDiskConflict:
    case StepKind::kEmptyName:
    case StepKind::kMissing:
    case StepKind::kListedTwice:
      return true;
    default:
      return false;
  }
}

const char* ConflictReason(StepKind kind) {
  switch (kind) {
    case StepKind::kRunConflict:
      return "another file of the run gets the same name";
    case StepKind::kDiskConflict:
      return "the new name exists already";
    case StepKind::kEmptyName:
      return "the new name is empty";
    case StepKind::kMissing:
      return "the file does not exist";
    case StepKind::kListedTwice:
      return "the file is listed more than once";
    default:
      return "";
  }
}

std::string CannotRenameText(const std::string& prefix, const std::string& oldPath, const std::string& newPath) {
  return prefix + "\"\r\n" + ExtractNamePart(oldPath) + "\" to \"\r\n" + ExtractNamePart(newPath) + "\".";
}

std::string ZeroPad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

RunPlan BuildPlan(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths) {
  RunPlan plan;
  {
    // The steps of a long plan are made ready while the filters work, by this thread
    // alone: it has the time, and more threads would take cores from the filters.
    std::jthread room;
    if (SharesFor(paths.size(), true) > 1) {
      room = std::jthread([&] {
        try {
          plan.steps.reserve(paths.size());
          FaultInPages(plan.steps.data(), paths.size() * sizeof(PlanStep));
          plan.steps.resize(paths.size());
        } catch (const std::bad_alloc&) {
          // No room: the resize below says so on this thread.
        }
      });
    }
    plan.results = ApplyFiltersToAll(env, queue, paths);
  }
  plan.steps.resize(paths.size());  // made already unless there was no room for it
  // Each share's texts in one block: the old path, then the new one.
  const unsigned shares = SharesFor(paths.size(), true);
  std::vector<std::unique_ptr<char[]>> blocks(shares);
  ShareOut(paths.size(), shares, [&](unsigned t, std::size_t begin, std::size_t end) {
    std::size_t bytes = 0;
    for (std::size_t i = begin; i < end; ++i) {
      bytes += paths[i].size() + FolderPartView(paths[i]).size() + NamePartView(plan.results[i]).size();
    }
    blocks[t] = PlanTexts::Block(bytes);
    char* at = blocks[t].get();
    for (std::size_t i = begin; i < end; ++i) {
      const std::string& p = paths[i];
      const std::string_view folder = FolderPartView(p);
      PlanStep& s = plan.steps[i];
      std::tie(s.Folder, s.OldName) = PutPath(at, folder, std::string_view(p).substr(folder.size()));
      std::tie(s.NewFolder, s.NewName) = PutPath(at, folder, NamePartView(plan.results[i]));
    }
  });
  for (std::unique_ptr<char[]>& block : blocks) plan.texts.Adopt(std::move(block));
  return plan;
}

RunPlan PlanOfMoves(std::span<const Move> moves) {
  RunPlan plan;
  plan.steps.resize(moves.size());
  std::size_t bytes = 0;
  for (const Move& m : moves) bytes += m.from.size() + m.to.size();
  std::unique_ptr<char[]> block = PlanTexts::Block(bytes);
  char* at = block.get();
  for (std::size_t i = 0; i < moves.size(); ++i) {
    PlanStep& s = plan.steps[i];
    std::tie(s.Folder, s.OldName) = PutPath(at, FolderPartView(moves[i].from), NamePartView(moves[i].from));
    std::tie(s.NewFolder, s.NewName) = PutPath(at, FolderPartView(moves[i].to), NamePartView(moves[i].to));
  }
  plan.texts.Adopt(std::move(block));
  return plan;
}

std::pair<std::string_view, std::string_view> PlanTexts::CopyPath(std::string_view folder, std::string_view name) {
  const std::size_t bytes = folder.size() + name.size();
  if (bytes > left_) {
    constexpr std::size_t kBlock = 64 * 1024;
    left_ = std::max(bytes, kBlock);
    blocks_.push_back(Block(left_));
    free_ = blocks_.back().get();
  }
  left_ -= bytes;
  return PutPath(free_, folder, name);
}

void CheckPlan(RunPlan& plan, FileSystem& fs, std::uint64_t tempSeed, FolderPrefetch* ahead) {
  auto& steps = plan.steps;
  const auto n = static_cast<std::uint32_t>(steps.size());
  // Each step's old and new path, normal. Mostly a path is its own normal form and is
  // seen where it lies in the plan's texts; the others are made normal in a store that
  // never moves them.
  std::vector<std::string_view> olds, news;
  std::vector<std::size_t> oldHashes, newHashes;
  for (auto* v : {&olds, &news}) ResizeFaulted(*v, n);
  for (auto* v : {&oldHashes, &newHashes}) ResizeFaulted(*v, n);
  ShardedNameIndex byOld, byNew;
  const bool threads = CallsFromAnyThread(fs);
  const unsigned pathShares = SharesFor(n, true);
  // The folders of the files that change, counted on the way: which of them to list.
  // The folders of the list itself are read ahead already where that is done.
  std::vector<FolderCounter> folders(pathShares);
  const bool listedAhead = ahead != nullptr && ahead->ListsAll();
  std::vector<std::deque<std::string>> odd(pathShares);
  ShareOut(n, pathShares, [&](unsigned t, std::size_t begin, std::size_t end) {
    const auto normal = [&](std::string_view folder, std::string_view name) {
      std::string_view path;
      if (!Joined(folder, name, path)) {
        return std::string_view(odd[t].emplace_back(NormalPath(std::string(folder).append(name))));
      }
      return IsNormal(path) ? path : std::string_view(odd[t].emplace_back(NormalPath(path)));
    };
    // Each share's own things are made apart and moved in at the end, here and below:
    // they lie side by side, and changing them in place would make the threads fight
    // over those bytes.
    FolderCounter counted;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      s.next = s.group = kNoStep;
      s.temp.clear();
      s.dev = s.ino = 0;
      const bool same = s.Folder == s.NewFolder && s.OldName == s.NewName;
      s.kind = same ? StepKind::kUnchanged : s.NewName.empty() ? StepKind::kEmptyName : StepKind::kRename;
      olds[i] = normal(s.Folder, s.OldName);
      news[i] = normal(s.NewFolder, s.NewName);
      oldHashes[i] = NameIndex::Hash(olds[i]);
      newHashes[i] = NameIndex::Hash(news[i]);
      if (s.kind != StepKind::kRename) continue;
      if (!listedAhead) counted.Add(s.Folder);
      if (s.NewFolder != s.Folder) counted.Add(s.NewFolder);
    }
    folders[t] = std::move(counted);
  });
  for (unsigned t = 1; t < pathShares; ++t) folders[0].Merge(folders[t]);
  // The same file twice: the changed entries of it cannot all be done.
  for (const auto& [first, i] : byOld.Build(olds, oldHashes, [](std::uint32_t) { return true; })) {
    for (const std::uint32_t k : {first, i}) {
      if (steps[k].kind != StepKind::kUnchanged) steps[k].kind = StepKind::kListedTwice;
    }
  }
  // Two files to one name.
  const auto changes = [&](std::uint32_t i) {
    return steps[i].kind != StepKind::kUnchanged && steps[i].kind != StepKind::kEmptyName;
  };
  for (const auto& [first, i] : byNew.Build(news, newHashes, changes)) {
    for (const std::uint32_t k : {first, i}) {
      steps[k].kind = StepKind::kRunConflict;
      steps[k].group = first;
    }
  }
  // The files themselves, and whether each target is free or freed by the run.
  // First the files that are not there; then, for each step, whether its target is
  // freed by another step of the run or free on disk. Each pass writes only the step
  // it looks at, so the steps can share out among threads.
  DiskView disk(fs, folders[0], ahead != nullptr ? ahead->Take() : DiskListings());
  const unsigned shares = SharesFor(n, threads);
  std::vector<StepKind> found(n);
  ShareOut(n, shares, [&](unsigned, std::size_t begin, std::size_t end) {
    DiskView::Cursor at(fs);
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      if (s.kind == StepKind::kRename && disk.Lookup(at, s.Folder, s.OldName, s.dev, s.ino) != 0) {
        s.kind = StepKind::kMissing;
      }
      found[i] = s.kind;
    }
  });
  // Each share keeps, in list order, the steps that wait for another and the conflicts
  // that may hold up a step waiting for them.
  std::vector<std::vector<std::uint32_t>> waiting(shares), stuck(shares);
  std::vector<std::uint32_t> prev(n, kNoStep);
  ShareOut(n, shares, [&](unsigned t, std::size_t begin, std::size_t end) {
    DiskView::Cursor at(fs);
    std::vector<std::uint32_t> waits, stuckHere;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      if (s.kind == StepKind::kRename) {
        if (const std::uint32_t j = byOld.Find(news[i], newHashes[i]); j != NameIndex::kNone && j != i) {
          if (found[j] != StepKind::kUnchanged && !IsConflict(found[j])) {
            // No other step has j as its next: two would be a conflict inside the run.
            s.next = j;
            prev[j] = static_cast<std::uint32_t>(i);
            waits.push_back(static_cast<std::uint32_t>(i));
            continue;
          }
        }
        std::uint64_t dev = 0, ino = 0;
        if (disk.Lookup(at, s.NewFolder, s.NewName, dev, ino) == 0) {
          const bool sameFile = dev == s.dev && ino == s.ino;
          s.kind = sameFile && CaseMatter(s) ? StepKind::kCaseOnly : StepKind::kDiskConflict;
        }
      }
      if (IsConflict(s.kind) && s.kind != StepKind::kListedTwice) stuckHere.push_back(static_cast<std::uint32_t>(i));
    }
    waiting[t] = std::move(waits);
    stuck[t] = std::move(stuckHere);
  });
  // A step waiting for a file that will not move cannot be done either.
  std::vector<std::uint32_t> work;
  for (const auto& part : stuck) work.insert(work.end(), part.begin(), part.end());
  while (!work.empty()) {
    const std::uint32_t j = work.back();
    work.pop_back();
    const std::uint32_t i = prev[j];
    if (i == kNoStep || IsConflict(steps[i].kind)) continue;
    steps[i].kind = StepKind::kDiskConflict;
    steps[i].next = kNoStep;
    work.push_back(i);
  }
  // Chains and cycles: each step has at most one next and at most one prev. Only the
  // steps that wait for another can start one, taken in list order.
  std::vector<std::uint8_t> state(n, 0);  // 0 new, 1 on the current walk, 2 done
  std::uint64_t tempNo = 0;
  DiskView::Cursor at(fs);
  for (const auto& part : waiting) {
    for (const std::uint32_t i : part) {
      if (steps[i].next == kNoStep || state[i] != 0) continue;
      std::vector<std::uint32_t> walk;
      std::uint32_t j = i;
      while (j != kNoStep && state[j] == 0 && !IsConflict(steps[j].kind)) {
        state[j] = 1;
        walk.push_back(j);
        j = steps[j].next;
      }
      const bool cycle = j != kNoStep && state[j] == 1;
      bool inCycle = false;
      std::uint32_t first = kNoStep;
      for (const std::uint32_t k : walk) {
        if (cycle && k == j) inCycle = true;
        if (steps[k].next != kNoStep) steps[k].kind = inCycle ? StepKind::kCycle : StepKind::kChain;
        if (inCycle && (first == kNoStep || k < first)) first = k;
        state[k] = 2;
      }
      if (first != kNoStep) {
        // A name no file of the folder has; checked again by the rename that never replaces.
        PlanStep& f = steps[first];
        std::uint64_t dev = 0, ino = 0;
        do {
          f.temp = std::string(f.Folder) + ".JOV" + HexOf(tempSeed + tempNo++) + ".JOVcycle";
        } while (disk.Lookup(at, f.Folder, f.temp.substr(f.Folder.size()), dev, ino) == 0);
      }
    }
  }
  std::vector<std::size_t> conflicts(shares, 0);
  ShareOut(n, shares, [&](unsigned t, std::size_t begin, std::size_t end) {
    std::size_t conflictsHere = 0;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      if (IsConflict(s.kind)) ++conflictsHere;
      if (s.temp.empty() && (s.kind == StepKind::kCaseOnly || s.kind == StepKind::kRename) && CaseMatter(s)) {
        s.temp = s.OldPath() + ".JOVtemp";
      }
    }
    conflicts[t] = conflictsHere;
  });
  plan.conflicts = 0;
  for (const std::size_t c : conflicts) plan.conflicts += c;
  // The listings, counts and tables are tens of thousands of blocks, many of them made
  // on other threads: given back beside what follows.
  SharedBackgroundFree().Give(std::make_tuple(std::move(disk), std::move(folders), std::move(byOld), std::move(byNew),
                                              std::move(odd), std::move(olds), std::move(news)));
}

std::string CommitOutcome::MovedTo(const RunPlan& plan, std::uint32_t i) const {
  if (i >= moved.size() || !moved[i]) return {};
  return elsewhere[i].empty() ? plan.steps[i].NewPath() : elsewhere[i];
}

CommitOutcome CommitPlan(const RunPlan& plan, FileSystem& fs, const LogSink& log, TempJournal* journal) {
  return Committer(plan, fs, log, journal).Run();
}

}  // namespace jov
