#include "core/run_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <new>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/strconv.h"
#include "core/chain_all.h"
#include "core/disk_listings.h"
#include "core/name_index.h"
#include "core/sharded_name_index.h"
#include "core/share_out.h"
#include "filters/names.h"
#include "platform/deferred_free.h"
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
    std::string caseFolder;  // the folder asked about its letter case last, and the answer
    bool caseKnown = false, ignoresCase = false;
  };

  // folders: the folders of the steps that rename, counted.
  DiskView(FileSystem& fs, const FolderCounter& folders, DiskListings ahead,
           const std::unordered_set<std::string>* gone = nullptr)
      : fs_(fs), listings_(std::move(ahead)), gone_(gone) {
    ListFolders(fs, folders.WorthListing(), listings_);
  }

  // Whether the folder finds a name under another spelling of its letter case. A
  // folder that was listed does not: one that does is never listed.
  bool IgnoresCase(Cursor& at, std::string_view folder) const {
    if (listings_.find(std::string(folder)) != listings_.end()) return false;
    if (at.caseFolder != folder || !at.caseKnown) {
      const int dir = at.dirs.Of(folder);
      at.caseFolder = folder;
      at.caseKnown = true;
      at.ignoresCase = dir != AT_FDCWD && fs_.IgnoresCase(dir);
    }
    return at.ignoresCase;
  }

  // 0 with the file's identity, or -errno. Several threads may ask at once, each with
  // its own cursor.
  int Lookup(Cursor& at, std::string_view folder, std::string_view name, std::uint64_t& dev, std::uint64_t& ino) const {
    if (gone_ != nullptr && !gone_->empty() && gone_->count(std::string(folder).append(name)) != 0) return -ENOENT;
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
  const std::unordered_set<std::string>* gone_;
};

class Committer {
 public:
  Committer(const RunPlan& plan, FileSystem& fs, const LogSink& log, TempJournal* journal,
            const std::atomic<bool>* stop, const CommitProgress& progress)
      : plan_(plan), fs_(fs), log_(log), journal_(journal), stop_(stop), progress_(progress), dirs_(fs) {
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
      if (Interrupted(i) || !CommitFrom(i)) break;
    }
    return std::move(out_);
  }

 private:
  // A rename that never replaces, relative to open folders where it can be. The names
  // are put together in buffers kept from one rename to the next.
  // The hidden name the link fallback moves an old name to is written down, as the
  // current step's, before it is used.
  int Move(std::string_view fromFolder, std::string_view fromName, std::string_view toFolder, std::string_view toName) {
    FileSystem::AsideNote note;
    if (journal_ != nullptr) {
      note = [this, fromFolder](const std::string& aside) {
        const std::string full = aside.find('/') == std::string::npos ? std::string(fromFolder).append(aside) : aside;
        journal_->Add(current_, plan_.steps[current_].OldPath(), full);
      };
    }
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
      // A chain may stop between its links: each one renamed is done.
      for (std::size_t k = seq.size(); k-- > 0;) {
        if ((k + 1 < seq.size() && Interrupted(seq[k])) || !CommitOne(seq[k])) return false;
      }
      return true;
    }
    const PlanStep& first = plan_.steps[i];
    current_ = i;
    if (MovePaths(first.OldPath(), first.temp) != 0) {
      Stop(i, "the temporary name cannot be used");
      return false;
    }
    for (std::size_t k = seq.size(); k-- > 1;) {
      if (!CommitOne(seq[k])) {
        // The first member goes back while its old name is still free; otherwise it
        // stays under its temporary name, which the undo knows from the journal.
        current_ = i;
        if (MovePaths(first.temp, first.OldPath()) != 0) {
          log_("[#] \"" + first.temp + "\" holds \"" + first.OldPath() + "\"");
          Parked(i, first.temp);
        }
        return false;
      }
    }
    current_ = i;
    if (MovePaths(first.temp, first.NewPath()) != 0) {
      Stop(i, "the temporary name cannot be renamed");
      if (MovePaths(first.temp, first.OldPath()) != 0) Parked(i, first.temp);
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
  const std::atomic<bool>* stop_;
  const CommitProgress& progress_;
  static constexpr std::uint32_t kProgressEvery = 32;
  std::uint32_t sinceProgress_ = 0;
  bool userStop_ = false;
  FolderCache dirs_;
  std::string from_, to_;
  CommitOutcome out_;
  std::vector<bool> done_;
  std::int32_t counter_ = 1;
  std::uint32_t current_ = 0;  // the step whose file is being moved
};

}  // namespace

bool IsConflict(StepKind kind) {
  switch (kind) {
    case StepKind::kRunConflict:
    case StepKind::kDiskConflict:
    case StepKind::kEmptyName:
    case StepKind::kMissing:
    case StepKind::kListedTwice:
    case StepKind::kNameTooLong:
    case StepKind::kOtherDevice:
    case StepKind::kNoWriteAccess:
    case StepKind::kNoFolder:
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
    case StepKind::kNameTooLong:
      return "the new name is too long for its file system";
    case StepKind::kOtherDevice:
      return "the new folder is on another file system";
    case StepKind::kNoWriteAccess:
      return "the folder cannot be written";
    case StepKind::kNoFolder:
      return "the new folder does not exist";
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

RunPlan BuildPlan(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                  std::atomic<std::size_t>* filtered) {
  RunPlan plan;
  {
    // The steps of a long plan are made (their pages faulted in) while the filters
    // work, by one task alone: it has the time, and more threads would take CPUs from
    // the filters.
    BackgroundTask steps;
    if (SharesFor(paths.size(), true) > 1) {
      steps = BackgroundTask([&] {
        try {
          plan.steps.resize(paths.size());
        } catch (const std::bad_alloc&) {
          // No memory: the resize below says so on this thread.
        }
      });
    }
    plan.results = ApplyFiltersToAll(env, queue, paths, filtered);
  }
  plan.steps.resize(paths.size());  // made already unless there was no memory for it
  // Each chunk's texts in one block: the old path, then the new one.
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

namespace {

// The working tables of one check. Each pass below says which of them and which fields
// of the steps it writes; a pass that runs in chunks writes only the entries of its own
// chunk, so the chunks can run on several threads.
struct CheckTables {
  explicit CheckTables(std::size_t n, unsigned chunks) : odd(chunks) {
    for (auto* v : {&olds, &news}) ResizeFaulted(*v, n);
    for (auto* v : {&oldHashes, &newHashes}) ResizeFaulted(*v, n);
  }
  // Each step's old and new path, normal, with their hashes. Mostly a path is its own
  // normal form and is seen where it lies in the plan's texts; the others are made
  // normal into odd, a store per chunk that never moves them.
  std::vector<std::string_view> olds, news;
  std::vector<std::size_t> oldHashes, newHashes;
  std::vector<std::deque<std::string>> odd;
  ShardedNameIndex byOld, byNew;  // the first step of each old and new path
  FolderCounter folders;          // the folders of the files that change: which to list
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

std::string_view NormalIn(std::deque<std::string>& odd, std::string_view folder, std::string_view name) {
  std::string_view path;
  if (!Joined(folder, name, path)) return odd.emplace_back(NormalPath(std::string(folder).append(name)));
  return IsNormal(path) ? path : std::string_view(odd.emplace_back(NormalPath(path)));
}

// Pass 1, in chunks: resets each step and sorts out the names that stay and the empty
// ones; the normal paths with their hashes, and the folders to list. Writes every
// field of the steps but their names, tables.olds/news and their hashes, tables.odd,
// tables.folders.
void NormalisePaths(std::span<PlanStep> steps, CheckTables& t, bool listedAhead) {
  const auto chunks = static_cast<unsigned>(t.odd.size());
  std::vector<FolderCounter> folders(chunks);
  ShareOut(steps.size(), chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
    // Kept apart and moved in at the end, as ShareOut says.
    FolderCounter counted;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      s.next = s.group = kNoStep;
      s.temp.clear();
      s.dev = s.ino = 0;
      const bool same = s.Folder == s.NewFolder && s.OldName == s.NewName;
      s.kind = same ? StepKind::kUnchanged : s.NewName.empty() ? StepKind::kEmptyName : StepKind::kRename;
      t.olds[i] = NormalIn(t.odd[c], s.Folder, s.OldName);
      t.news[i] = NormalIn(t.odd[c], s.NewFolder, s.NewName);
      t.oldHashes[i] = NameIndex::Hash(t.olds[i]);
      t.newHashes[i] = NameIndex::Hash(t.news[i]);
      if (s.kind != StepKind::kRename) continue;
      // The folders of the list itself are read ahead already where that is done.
      if (!listedAhead) counted.Add(s.Folder);
      if (s.NewFolder != s.Folder) counted.Add(s.NewFolder);
    }
    folders[c] = std::move(counted);
  });
  for (unsigned c = 1; c < chunks; ++c) folders[0].Merge(folders[c]);
  t.folders = std::move(folders[0]);
}

// Pass 2: the same file listed twice; the changed entries of it cannot all be done.
// Writes tables.byOld and the kind of those steps.
void MarkListedTwice(std::span<PlanStep> steps, CheckTables& t) {
  for (const auto& [first, i] : t.byOld.Build(t.olds, t.oldHashes, [](std::uint32_t) { return true; })) {
    for (const std::uint32_t k : {first, i}) {
      if (steps[k].kind != StepKind::kUnchanged) steps[k].kind = StepKind::kListedTwice;
    }
  }
}

// Pass 3: two files of the run to one name. Writes tables.byNew and the kind (unless
// listed twice) and group of those steps.
void MarkRunConflicts(std::span<PlanStep> steps, CheckTables& t) {
  const auto changes = [&](std::uint32_t i) {
    return steps[i].kind != StepKind::kUnchanged && steps[i].kind != StepKind::kEmptyName;
  };
  for (const auto& [first, i] : t.byNew.Build(t.news, t.newHashes, changes)) {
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

FolderFacts FactsOf(FileSystem& fs, std::string_view folder, std::size_t longest) {
  FolderFacts f;
  f.longest = longest;
  const std::string path = folder.empty() ? std::string(".") : std::string(folder);
  const int fd = fs.OpenAt(AT_FDCWD, path, O_PATH | O_DIRECTORY);
  if (fd < 0) {
    f.exists = fd != -ENOENT && fd != -ENOTDIR;
    f.writable = fd != -EACCES;
    return f;
  }
  struct stat st {};
  if (fs.Fstat(fd, st) == 0) {
    f.devKnown = true;
    f.dev = st.st_dev;
  }
  // Asked of the open folder: a deep one is walked once.
  const int rc = fs.AccessAt(fd, ".", W_OK | X_OK);
  f.writable = rc != -EACCES && rc != -EPERM && rc != -EROFS;
  if (longest > kShortestNameMax) f.nameMax = fs.NameMax(fd);
  fs.Close(fd);
  return f;
}

// The folders of the steps that rename, each once, with the longest new name aimed at it.
class FolderTable {
 public:
  void Note(std::string_view folder, std::size_t nameLength) {
    // Steps of one folder mostly come one after another.
    if (last_ == kNoStep || folders_[last_] != folder) {
      const auto [it, fresh] = at_.emplace(folder, static_cast<std::uint32_t>(folders_.size()));
      if (fresh) {
        folders_.push_back(folder);
        longest_.push_back(0);
      }
      last_ = it->second;
    }
    longest_[last_] = std::max(longest_[last_], nameLength);
  }
  const FolderFacts& Of(std::string_view folder) const { return facts_[at_.find(folder)->second]; }
  // Asks the disk about every folder noted.
  void Learn(FileSystem& fs, unsigned chunks) {
    facts_.resize(folders_.size());
    ShareOut(folders_.size(),
             std::min<unsigned>(chunks, static_cast<unsigned>(std::max<std::size_t>(1, folders_.size()))),
             [&](unsigned, std::size_t begin, std::size_t end) {
               for (std::size_t k = begin; k < end; ++k) facts_[k] = FactsOf(fs, folders_[k], longest_[k]);
             });
  }

 private:
  std::vector<std::string_view> folders_;
  std::vector<std::size_t> longest_;
  std::vector<FolderFacts> facts_;
  std::unordered_map<std::string_view, std::uint32_t> at_;
  std::uint32_t last_ = kNoStep;
};

// Pass 4b: what the commit could not do in the folders: a new folder that is not there,
// a folder the user cannot write, a move to another file system, a name too long for
// the target's. Writes the kind of those steps.
void CheckFolders(std::span<PlanStep> steps, FileSystem& fs, unsigned chunks) {
  FolderTable table;
  for (const PlanStep& s : steps) {
    if (s.kind != StepKind::kRename) continue;
    table.Note(s.Folder, 0);
    table.Note(s.NewFolder, s.NewName.size());
  }
  table.Learn(fs, chunks);
  for (PlanStep& s : steps) {
    if (s.kind != StepKind::kRename) continue;
    const FolderFacts& from = table.Of(s.Folder);
    const FolderFacts& to = table.Of(s.NewFolder);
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
        const std::uint32_t j = t.byOld.Find(t.news[i], t.newHashes[i]);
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
// Writes the kind of each step on a walk and the temp of each cycle's first member.
void MarkChainsAndCycles(std::span<PlanStep> steps, std::span<const std::uint32_t> waiting, const DiskView& disk,
                         FileSystem& fs, std::uint64_t tempSeed) {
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
    if (first != kNoStep) steps[first].temp = CycleTempName(steps[first], disk, at, tempSeed, tempNo);
  }
}

// Pass 8, in chunks: the temporary name of each change of letter case; returns the
// number of conflicts. Writes the temp of those steps.
std::size_t FinishSteps(std::span<PlanStep> steps, unsigned chunks) {
  std::vector<std::size_t> conflicts(chunks, 0);
  ShareOut(steps.size(), chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
    std::size_t here = 0;
    for (std::size_t i = begin; i < end; ++i) {
      PlanStep& s = steps[i];
      if (IsConflict(s.kind)) ++here;
      if (s.temp.empty() && (s.kind == StepKind::kCaseOnly || s.kind == StepKind::kRename) && CaseMatter(s)) {
        s.temp = s.OldPath() + ".JOVtemp";
      }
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
  CheckTables tables(steps.size(), SharesFor(steps.size(), true));
  NormalisePaths(steps, tables, ahead != nullptr && ahead->ListsAll());
  MarkListedTwice(steps, tables);
  MarkRunConflicts(steps, tables);
  DiskView disk(fs, tables.folders, ahead != nullptr ? ahead->Take() : DiskListings(), gone);
  const unsigned chunks = SharesFor(steps.size(), CallsFromAnyThread(fs));
  const std::vector<StepKind> found = FindOldFiles(steps, disk, fs, chunks);
  CheckFolders(steps, fs, chunks);
  const Waits waits = ResolveTargets(steps, tables, found, disk, fs, chunks);
  HoldBackStuck(steps, waits);
  MarkChainsAndCycles(steps, waits.waiting, disk, fs, tempSeed);
  plan.conflicts = FinishSteps(steps, chunks);
  // The listings and tables are tens of thousands of blocks, many of them made on other
  // threads: freed beside what follows where the caller keeps a freer.
  if (later != nullptr) later->Give(std::make_tuple(std::move(disk), std::move(tables)));
}

std::string CommitOutcome::MovedTo(const RunPlan& plan, std::uint32_t i) const {
  if (i >= moved.size() || !moved[i]) return {};
  return elsewhere[i].empty() ? plan.steps[i].NewPath() : elsewhere[i];
}

CommitOutcome CommitPlan(const RunPlan& plan, FileSystem& fs, const LogSink& log, TempJournal* journal,
                         const std::atomic<bool>* stop, const CommitProgress& progress) {
  return Committer(plan, fs, log, journal, stop, progress).Run();
}

}  // namespace jov
