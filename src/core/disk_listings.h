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

struct DiskListing {
  std::uint64_t dev = 0;
  std::string arena;  // the names, one after the other; names points into it
  NameIndex names;
  std::vector<std::uint64_t> inos;
  // Names in the arena not yet in the index (offset, inode): IndexListing adds them.
  std::vector<std::pair<std::size_t, std::uint64_t>> unindexed;
};

// Puts the listing's unindexed names into its index; nothing to do for most listings.
void IndexListing(DiskListing& listing);

// Each listing stays where it was made: its index points into its arena.
using DiskListings = std::unordered_map<std::string, std::unique_ptr<DiskListing>>;

// A listing made entry by entry, by whoever reads the folder anyway (a folder scan).
class DiskListingBuilder {
 public:
  DiskListingBuilder(std::uint64_t dev, std::size_t expected);
  // Returns where the name starts in the listing's arena.
  std::size_t Add(std::string_view name, std::uint64_t ino);
  // The listing being made, until Done: it stays where it is once Done gives it away.
  const DiskListing& Listing() const { return *listing_; }
  std::unique_ptr<DiskListing> Done();
  // Done without the index, for a reader that has other work: IndexListing makes it.
  std::unique_ptr<DiskListing> DoneUnindexed();

 private:
  std::unique_ptr<DiskListing> listing_;
  std::vector<std::pair<std::size_t, std::uint64_t>> at_;  // offset in the arena, inode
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
  FolderPrefetch(const FolderPrefetch&) = delete;
  FolderPrefetch& operator=(const FolderPrefetch&) = delete;
  // The listings, each with its index made.
  DiskListings Take();
  // True when every folder of the paths worth listing is read ahead (tried, at least):
  // on a file system that may be called from any thread.
  bool ListsAll() const { return listsAll_; }

 private:
  bool listsAll_ = false;
  DiskListings got_;
  BackgroundTask worker_;  // last: ends before got_ goes
};

}  // namespace jov
