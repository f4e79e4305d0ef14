// The folders of a folder scan: the listing of one folder as the scan acts on it, and
// the reading of the folders the scan will enter ahead of it on the executor.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/executor.h"
#include "platform/filesystem.h"
#include "platform/mounts.h"

namespace jov {

// Whether a scan takes an entry: a file (a regular file or a link to one) to hand on,
// or a subfolder to enter. Set mark for an entry the caller wants to hear of (a mask
// taken as an error). It may be called from helper threads at once.
using EntryFilter = std::function<bool(std::string_view name, bool folder, bool& mark)>;

struct FolderListing;

// What a caller makes of a folder's listing on the thread that read it.
struct PreparedListing {
  virtual ~PreparedListing() = default;
};

// What a folder's reading takes from it.
struct ListingRules {
  EntryFilter takes;       // empty: every file and subfolder
  bool recurse = false;    // subfolders are taken (to enter)
  bool byName = false;     // files in the byte order of their names, then subfolders so
  bool sizes = false;      // each file's size is read
  bool keepWhole = false;  // every entry's name and inode is kept (see FolderListing::all)
  // Called with each listing on the thread that read it (a helper of the scan, or the
  // scan's own), for work on it that is better done beside the scan; what it makes goes
  // into listing.prepared. It may be called from helper threads at once.
  std::function<void(FolderListing& listing)> prepare;
};

// The entries of a folder that the scan acts on, in the order of the scan; the names
// share one buffer, so a folder costs a few allocations, not several a file.
struct FolderListing {
  struct Item {
    std::size_t offset = 0, length = 0;
    bool folder = false;
    bool link = false;      // files: a symbolic link to a regular file
    bool marked = false;    // files: the filter marked it
    std::int64_t size = 0;  // files, with sizes: the low 32 bits of the size, sign-extended
  };
  struct Entry {
    std::size_t offset = 0, length = 0;
    std::uint64_t ino = 0;
  };
  std::string names;
  std::vector<Item> items;
  // With keepWhole: every entry in the order of the listing, the folder's device,
  // whether it finds names under another spelling of their letter case, and whether it
  // may be written.
  std::vector<Entry> all;
  std::uint64_t dev = 0;
  bool ignoresCase = false;
  // With keepWhole: whether the user may write the folder (0), or the -errno of asking.
  int access = 0;
  int error = 0;                              // the folder could not be read whole: the errno of its reading
  std::unique_ptr<PreparedListing> prepared;  // what ListingRules::prepare made

  std::string_view Name(const Item& item) const { return std::string_view(names).substr(item.offset, item.length); }
  std::string_view Name(const Entry& entry) const { return std::string_view(names).substr(entry.offset, entry.length); }
};

// folder + "/" + name, without a doubled separator after a root.
std::string ChildPath(const std::string& folder, std::string_view name);

// The entries of the open folder fd the rules take. Devices, pipes and sockets are
// never taken; links count as what they point to, and links to folders are not taken.
FolderListing ReadListing(FileSystem& fs, int fd, const ListingRules& rules);

// Which subfolders a scan enters: those on a drive the rule accepts (by default fixed
// disks only). The mount table is read once, when the scan starts; below the top a
// folder is on its parent's drive unless something is mounted on it, so no path is
// resolved again.
class SubfolderRule {
 public:
  // top: the scan's top folder with its "/", as the scan spells it.
  SubfolderRule(const MountTable& mounts, const std::string& top, std::function<bool(int)> accept);
  int TopType() const { return topType_; }
  // The drive type of the folder (its path with "/"), whose parent is on parentType.
  int TypeOf(const std::string& folder, int parentType) const;
  bool Accepts(int type) const { return accept_ ? accept_(type) : type == kDriveFixed; }

 private:
  int topType_ = kDriveNoRoot;
  std::function<bool(int)> accept_;
  std::unordered_map<std::string, int> below_;  // mounts below the top, spelt as the scan does, with "/"
};

// Reads the subfolders that the scan will enter, in the order a depth-first scan
// enters them, a bounded number ahead and only near the top (by their paths); Take
// hands them out. Without helpers (a scan that does not recurse, a file system whose
// calls must come from one thread) nothing is read ahead.
class FolderReadAhead {
 public:
  // rules and subfolders must outlive the object.
  FolderReadAhead(FileSystem& fs, const ListingRules& rules, const SubfolderRule& subfolders);
  // Stops the helpers; each ends the folder it is on.
  ~FolderReadAhead();
  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  // The listing of the folder (its path with "/") when a helper has read it or is
  // reading it; false when the scan is to read it itself.
  bool Take(const std::string& folder, FolderListing& listing);
  // The folder the scan entered, at depth below the top and on a drive of type: its
  // subfolders are read next.
  void Entered(const std::string& folder, std::size_t depth, int type, const FolderListing& listing);

 private:
  struct Job {
    std::string path;
    std::size_t depth = 0;
    int type = 0;
    FolderListing listing;
    enum State { kQueued, kReading, kDone } state = kQueued;
  };
  void Work();
  void Stop();
  // Queues the subfolders of folder; the mutex is held.
  void Schedule(const std::string& folder, std::size_t depth, int type, const FolderListing& listing);

  FileSystem& fs_;
  const ListingRules& rules_;
  const SubfolderRule& subfolders_;
  std::mutex mutex_;
  // Each is told only those who wait for it: a wake-up a folder is a good part of a
  // scan's time.
  std::condition_variable queued_;                              // the helpers wait for work
  std::condition_variable read_;                                // the scan waits for the folder it takes
  const Job* wanted_ = nullptr;                                 // the job the scan waits for
  std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;  // not yet taken
  std::deque<std::shared_ptr<Job>> queue_;                      // next to read first
  bool stop_ = false;
  std::vector<BackgroundTask> helpers_;
};

}  // namespace jov
