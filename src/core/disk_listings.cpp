/*
 * Reads whole folders into memory so that names can be looked up without a system call for each.
 * FolderCounter finds the folders with enough files of the run, ListFolders reads them, on several
 * threads if there are many, and DiskListingBuilder packs the names of each into one string with a
 * hash index over it. FolderPrefetch does all this on a background task, which owns the map of
 * listings until Take has waited for it.
 */
#include "core/disk_listings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "core/share_out.h"
#include "filters/names.h"
#include "platform/filesystem.h"

namespace jov {

namespace {

constexpr std::size_t kListFrom = 4;    // files of the run in the folder
constexpr std::size_t kShareFrom = 64;  // folders; fewer are listed by one thread

// Called from several threads at once: touches nothing but the seam and its own.
std::unique_ptr<DiskListing> ListFolder(FileSystem& fs, const std::string& folder, std::size_t count) {
  const int fd = fs.OpenAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return nullptr;
  std::unique_ptr<DiskListing> out;
  struct stat st {};
  // The folder's own size limits what is read: with 4 files of the run the bound is 256, so a
  // folder of 4096 bytes (4096 / 16 = 256) is listed and one of 8192 bytes (512) is not. Find
  // compares names exactly, so a folder that ignores letter case would have existing names
  // reported as absent.
  if (fs.Fstat(fd, st) == 0 && static_cast<std::size_t>(st.st_size) / 16 <= count * 64 && !fs.IgnoresCase(fd)) {
    DiskListingBuilder listing(st.st_dev, count * 2);
    // A listing cut short by a read error is dropped, because the names it lacks would pass for
    // names that do not exist.
    if (fs.ReadDir(fd, [&](const DirEntry& e) { listing.Add(e.name, e.ino); }) == 0) {
      out = listing.Done();
      out->access = fs.AccessAt(fd, ".", W_OK | X_OK);
    }
  }
  fs.Close(fd);
  return out;
}

}  // namespace

void FolderCounter::Add(std::string_view folder, std::size_t files) {
  // The files of one folder mostly come one after another.
  if (!folders_.empty() && folders_.back().first == folder) {
    folders_.back().second += files;
    return;
  }
  // The map keeps positions and not pointers, since folders_ may move as it grows. For folders A,
  // A, B, A the second A takes the short way above and the last one comes through here, giving A 3
  // and B 1.
  const auto [it, fresh] = at_.emplace(folder, folders_.size());
  if (fresh) {
    folders_.emplace_back(folder, files);
  } else {
    folders_[it->second].second += files;
  }
}

void FolderCounter::Merge(const FolderCounter& other) {
  for (const auto& [folder, files] : other.folders_) Add(folder, files);
}

std::vector<std::pair<std::string_view, std::size_t>> FolderCounter::WorthListing() const {
  std::vector<std::pair<std::string_view, std::size_t>> worth;
  for (const auto& f : folders_) {
    if (f.second >= kListFrom) worth.push_back(f);
  }
  return worth;
}

DiskListingBuilder::DiskListingBuilder(std::uint64_t dev, std::size_t expected, std::size_t bytes)
    : listing_(std::make_unique<DiskListing>()) {
  listing_->dev = dev;
  listing_->starts.reserve(expected);
  listing_->inos.reserve(expected);
  if (bytes > 0) listing_->arena.reserve(bytes + expected);
}

// Adding "a" and then "bc" gives starts 0 and 2 in an arena of 5 bytes. Name finds an entry's end
// from the next start, less 1 for the NUL.
std::size_t DiskListingBuilder::Add(std::string_view name, std::uint64_t ino) {
  const std::size_t at = listing_->arena.size();
  listing_->starts.push_back(static_cast<std::uint32_t>(at));
  listing_->inos.push_back(ino);
  listing_->arena.append(name);
  listing_->arena.push_back('\0');
  return at;
}

std::unique_ptr<DiskListing> DiskListingBuilder::Done() {
  std::unique_ptr<DiskListing> listing = DoneUnindexed();
  IndexListing(*listing);
  return listing;
}

// Until IndexListing has run, Find answers kNone for every name of this listing. The builder is
// left without a listing, so Add and Listing must not be called after this.
std::unique_ptr<DiskListing> DiskListingBuilder::DoneUnindexed() { return std::move(listing_); }

std::uint32_t DiskListing::Find(std::string_view name) const {
  if (slots.empty()) return kNone;
  const std::size_t h = NameIndex::Hash(name);
  const auto tag = static_cast<std::uint32_t>(h >> 32);
  const std::size_t mask = slots.size() - 1;
  // A free slot ends the search, and there is one in every index because at least a quarter of the
  // slots stay empty. The mask wraps the probe round, which needs a power of two as the size.
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& s = slots[i];
    if (s.at == kNone) return kNone;
    if (s.tag == tag && Name(s.at) == name) return s.at;
  }
}

void IndexListing(DiskListing& l) {
  if (l.Indexed()) return;
  // The size doubles until the entries fill at most three quarters: 12 entries fit in 16 slots, 13
  // take 32.
  std::size_t cap = 16;
  while (cap * 3 < l.starts.size() * 4) cap *= 2;
  l.slots.assign(cap, DiskListing::Slot{});
  const std::size_t mask = cap - 1;
  for (std::uint32_t n = 0; n < l.starts.size(); ++n) {
    const std::string_view name = l.Name(n);
    const std::size_t h = NameIndex::Hash(name);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      DiskListing::Slot& s = l.slots[i];
      if (s.at == DiskListing::kNone) {
        s = DiskListing::Slot{tag, n};
        break;
      }
      // A name listed twice (a listing read while the folder changed): the first counts.
      if (s.tag == tag && l.Name(s.at) == name) break;
    }
  }
}

void ListFolders(FileSystem& fs, const std::vector<std::pair<std::string_view, std::size_t>>& folders,
                 DiskListings& into) {
  std::vector<std::pair<std::string_view, std::size_t>> todo;
  for (const auto& f : folders) {
    if (!f.first.empty() && into.find(std::string(f.first)) == into.end()) todo.push_back(f);
  }
  // Each folder has its own element here, so the threads share just the counter next, and the map
  // is filled by the calling thread afterwards.
  std::vector<std::unique_ptr<DiskListing>> got(todo.size());
  std::atomic<std::size_t> next = 0;
  const auto listFrom = [&] {
    for (std::size_t k; (k = next++) < todo.size();)
      got[k] = ListFolder(fs, std::string(todo[k].first), todo[k].second);
  };
  const unsigned threads = WorkerLimit();
  if (todo.size() >= ThreadsFrom(kShareFrom) && threads > 1 && CallsFromAnyThread(fs)) {
    // Each thread takes the next folder not yet taken.
    ShareOut(threads, threads, [&](unsigned, std::size_t, std::size_t) { listFrom(); });
  } else {
    listFrom();
  }
  into.reserve(into.size() + todo.size());
  for (std::size_t k = 0; k < todo.size(); ++k) {
    // A folder that gave no listing gets no entry, as an empty listing would claim that it holds
    // no names.
    if (got[k]) into.emplace(std::string(todo[k].first), std::move(got[k]));
  }
}

FolderPrefetch::FolderPrefetch(FileSystem& fs, std::span<const std::string> paths, DiskListings ready)
    : got_(std::move(ready)) {
  Start(fs, paths);
}

FolderPrefetch::FolderPrefetch(FileSystem& fs, std::span<const std::string_view> paths, DiskListings ready)
    : got_(std::move(ready)) {
  Start(fs, paths);
}

template <class Path>
void FolderPrefetch::Start(FileSystem& fs, std::span<const Path> paths) {
  // The ready folders are still indexed, on the calling thread, and Take hands back just those.
  if (!CallsFromAnyThread(fs)) {
    for (auto& [folder, listing] : got_) IndexListing(*listing);
    return;
  }
  // The thread counts the folder parts too: the filters work meanwhile.
  listsAll_ = true;
  // The task uses this object, fs and the strings behind paths, so all of them must outlive it.
  // got_ belongs to the task from here until Take.
  worker_ = BackgroundTask([this, &fs, paths] {
    // The ready folders' indexes are made here too, and the folders counted, in
    // chunks: a scan of a million files hands over fifty thousand listings, and the
    // filters may be done before this is.
    std::vector<DiskListing*> ready;
    ready.reserve(got_.size());
    for (auto& [folder, listing] : got_) ready.push_back(listing.get());
    ShareOut(ready.size(), SharesFor(ready.size(), true), [&](unsigned, std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) IndexListing(*ready[k]);
    });
    const unsigned chunks = SharesFor(paths.size(), true);
    std::vector<FolderCounter> counted(chunks);
    ShareOut(paths.size(), chunks, [&](unsigned c, std::size_t begin, std::size_t end) {
      FolderCounter here;
      for (std::size_t i = begin; i < end; ++i) here.Add(FolderPartView(paths[i]));
      counted[c] = std::move(here);
    });
    // Counts are judged after merging: a folder with 2 files at the end of one chunk and 2 at the
    // start of the next reaches the 4 that WorthListing asks for. Merging in chunk order keeps the
    // folders in the order of the list.
    for (unsigned c = 1; c < chunks; ++c) counted[0].Merge(counted[c]);
    ListFolders(fs, counted[0].WorthListing(), got_);
  });
}

DiskListings FolderPrefetch::Take() {
  // Moving got_ out earlier would take the map from under the task that is still filling it.
  worker_.Wait();
  return std::move(got_);
}

}  // namespace jov
