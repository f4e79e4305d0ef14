// The folders of an Add folder scan: the listing of one folder as the scan acts on it,
// and the reading of the folders the scan will enter ahead of it on the executor.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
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

// The entries of a folder that the scan acts on, in the order of the listing; the
// names share one buffer, so a folder costs a few allocations, not several a file.
struct FolderListing {
  struct Item {
    std::size_t offset = 0, length = 0;
    bool folder = false;
    bool maskError = false;  // files: the mask was taken as an error for this name
    std::int64_t size = 0;   // files: the low 32 bits of the size, sign-extended
  };
  std::string names;
  std::vector<Item> items;

  void Add(std::string_view name, bool folder, std::int64_t size, bool maskError);
  std::string_view Name(const Item& item) const { return std::string_view(names).substr(item.offset, item.length); }
};

// folder + "/" + name, without a doubled separator after a root.
std::string ChildPath(const std::string& folder, std::string_view name);

// Subfolders when recursing, and the regular files (or links to them) whose names
// match the mask. The top folder may be a link to a folder; the ones below are read
// only as real folders. A folder that cannot be listed gives nothing.
FolderListing ReadFolder(FileSystem& fs, const std::string& folder, bool top, bool recurse, const std::string& mask);

// Reads the subfolders on fixed disks of every folder read, in the order a depth-first
// scan enters them, a bounded number ahead; Take hands them out. Without helpers (a
// scan that does not recurse, a file system whose calls must come from one thread)
// Take reads each folder when asked.
class FolderReadAhead {
 public:
  FolderReadAhead(FileSystem& fs, const MountTable& mounts, bool recurse, std::string mask);
  // Stops the helpers; each ends the folder it is on.
  ~FolderReadAhead();
  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  FolderListing Take(const std::string& folder, bool top);

 private:
  struct Job {
    std::string path;
    FolderListing listing;
    enum State { kQueued, kReading, kDone } state = kQueued;
  };
  void Work();
  void Stop();
  // Queues the subfolders of folder for the helpers; the mutex is held.
  void Schedule(const std::string& folder, const FolderListing& listing);

  FileSystem& fs_;
  const MountTable& mounts_;
  const bool recurse_;
  const std::string mask_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;  // not yet taken
  std::deque<std::shared_ptr<Job>> queue_;                      // next to read first
  bool stop_ = false;
  std::vector<BackgroundTask> helpers_;
};

}  // namespace jov
