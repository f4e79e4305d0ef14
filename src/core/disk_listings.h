// The folders of a run read once each: their names with the files' identities, found by
// name. Many folders are read by several threads at once on the real file system, and
// the folders of a list can be read ahead while the filters work on it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/name_index.h"
#include "platform/executor.h"

namespace jov {

class FileSystem;

// A folder's names with their inodes, each name once: tens of thousands of them are
// held through a run's check, so an entry costs its name and a few numbers.
struct DiskListing {
  static constexpr std::uint32_t kNone = NameIndex::kNone;

  // The number of the entry with this name (its inode is inos[n]), or kNone.
  std::uint32_t Find(std::string_view name) const;
  std::string_view Name(std::uint32_t n) const {
    return std::string_view(arena).substr(starts[n], EndOf(n) - starts[n] - 1);
  }
  bool Indexed() const { return !slots.empty() || starts.empty(); }

  static constexpr int kNotAsked = 1;

  std::uint64_t dev = 0;
  // Whether the user may write the folder, asked when it was read: 0, the -errno of
  // asking, or kNotAsked.
  int access = kNotAsked;
  std::string arena;                  // the names, each with a NUL after it
  std::vector<std::uint32_t> starts;  // where each entry's name begins in arena
  std::vector<std::uint64_t> inos;
  // Open addressing over the entries' numbers, filled to three quarters at most;
  // empty until IndexListing.
  struct Slot {
    std::uint32_t tag = 0;     // the hash's upper half
    std::uint32_t at = kNone;  // the entry's number
  };
  std::vector<Slot> slots;

 private:
  std::size_t EndOf(std::uint32_t n) const { return n + 1 < starts.size() ? starts[n + 1] : arena.size(); }
};

// Makes the listing's index; nothing to do for one made already.
void IndexListing(DiskListing& listing);

// Each listing stays where it was made: its index points into its arena.
using DiskListings = std::unordered_map<std::string, std::unique_ptr<DiskListing>>;

// A listing made entry by entry, by whoever reads the folder anyway (a folder scan).
class DiskListingBuilder {
 public:
  // expected: entries, bytes: of their names, when known.
  DiskListingBuilder(std::uint64_t dev, std::size_t expected, std::size_t bytes = 0);
  // Returns where the name starts in the listing's arena.
  std::size_t Add(std::string_view name, std::uint64_t ino);
  // The listing being made, until Done: it stays where it is once Done gives it away.
  const DiskListing& Listing() const { return *listing_; }
  std::unique_ptr<DiskListing> Done();
  // Done without the index, for a reader that has other work: IndexListing makes it.
  std::unique_ptr<DiskListing> DoneUnindexed();

 private:
  std::unique_ptr<DiskListing> listing_;
};

// The files of a run counted by folder, folders in the order first seen, for the ones
// worth listing: a listing (about ten calls) costs less than a look at a few names.
class FolderCounter {
 public:
  void Add(std::string_view folder, std::size_t files = 1);
  // Adds the counts of another counter (of another part of the list).
  void Merge(const FolderCounter& other);
  // The folders of several files with their counts; views of what was added.
  std::vector<std::pair<std::string_view, std::size_t>> WorthListing() const;

 private:
  std::vector<std::pair<std::string_view, std::size_t>> folders_;
  std::unordered_map<std::string_view, std::size_t> at_;  // index in folders_
};

// Lists each (folder, files of the run in it) into `into`, unless it is there already.
// A huge folder with few files of the run, a folder that finds names under another
// spelling of their letter case, and a folder that cannot be read are left out: their
// names are to be asked one by one.
void ListFolders(FileSystem& fs, const std::vector<std::pair<std::string_view, std::size_t>>& folders,
                 DiskListings& into);

// The folders of the paths that hold several of them, listed by a task on the executor
// from the moment this is made; Take waits for them. On a file system whose calls must
// come from one thread nothing is read ahead and Take gives nothing.
class FolderPrefetch {
 public:
  // ready: folders listed already (by a scan), which are not read again. The thread
  // reads paths: they stay as they are until Take (or the end of this object).
  FolderPrefetch(FileSystem& fs, std::span<const std::string> paths, DiskListings ready = {});
  FolderPrefetch(FileSystem& fs, std::span<const std::string_view> paths, DiskListings ready = {});
  FolderPrefetch(const FolderPrefetch&) = delete;
  FolderPrefetch& operator=(const FolderPrefetch&) = delete;
  // The listings, each with its index made.
  DiskListings Take();
  // True when every folder of the paths worth listing is read ahead (tried, at least):
  // on a file system that may be called from any thread.
  bool ListsAll() const { return listsAll_; }

 private:
  template <class Path>
  void Start(FileSystem& fs, std::span<const Path> paths);

  bool listsAll_ = false;
  DiskListings got_;
  BackgroundTask worker_;  // last: ends before got_ goes
};

}  // namespace jov
