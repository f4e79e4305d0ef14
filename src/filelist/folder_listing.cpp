#include "filelist/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace jov {

namespace {
// Folders read ahead and not yet taken, at most: their listings wait in memory.
constexpr std::size_t kMaxAhead = 256;
constexpr std::size_t kMaxHelpers = 3;
// Helpers open folders by their paths, which the kernel walks again each time: only
// near the top, where the walk is short.
constexpr std::size_t kAheadDepth = 48;

unsigned char TypeOfMode(mode_t mode) {
  return S_ISDIR(mode) ? DT_DIR : S_ISREG(mode) ? DT_REG : S_ISLNK(mode) ? DT_LNK : DT_UNKNOWN;
}

// Compares as the name's first 8 bytes do, unsigned, a shorter name padded with zeros
// (a name holds no zero byte).
std::uint64_t HeadOf(std::string_view name) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) head = (head << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
  return head;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}
}  // namespace

std::string ChildPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

namespace {

// An entry as the folder's reading gave it: its name in the listing's buffer.
struct RawEntry {
  std::size_t offset, length;
  unsigned char type;
};

// Reads the folder whole into listing.names (and listing.all, with keepWhole).
std::vector<RawEntry> ReadEntries(FileSystem& fs, int fd, const ListingRules& rules, FolderListing& listing) {
  std::vector<RawEntry> raw;
  if (rules.keepWhole) {
    struct stat folder {};
    if (fs.Fstat(fd, folder) == 0) listing.dev = folder.st_dev;
    listing.ignoresCase = fs.IgnoresCase(fd);
    listing.access = fs.AccessAt(fd, ".", W_OK | X_OK);
  }
  const int rc = fs.ReadDir(fd, [&](const DirEntry& e) {
    raw.push_back({listing.names.size(), e.name.size(), e.type});
    if (rules.keepWhole) listing.all.push_back({listing.names.size(), e.name.size(), e.ino});
    listing.names += e.name;
  });
  if (rc != 0) listing.error = -rc;
  return raw;
}

// Adds the entry to listing.items if the rules take it. name is a buffer for the
// seam, which takes names as strings.
void TakeEntry(FileSystem& fs, int fd, const ListingRules& rules, const RawEntry& r, std::string& name,
               FolderListing& listing) {
  const std::string_view view = std::string_view(listing.names).substr(r.offset, r.length);
  unsigned char type = r.type;
  struct stat st {};
  bool haveStat = false;
  if (type == DT_UNKNOWN) {
    name.assign(view);
    if (fs.StatAt(fd, name, st, AT_SYMLINK_NOFOLLOW) != 0) return;
    haveStat = true;
    type = TypeOfMode(st.st_mode);
  }
  bool mark = false;
  if (type == DT_DIR) {
    if (rules.recurse && (!rules.takes || rules.takes(view, true, mark))) {
      listing.items.push_back({r.offset, r.length, true, false, false, 0});
    }
    return;
  }
  // Devices, pipes and sockets are not files to rename; links count as what they
  // point to, and links to folders are not followed.
  if (type != DT_REG && type != DT_LNK) return;
  if (rules.takes && !rules.takes(view, false, mark)) return;
  if (type == DT_LNK || (rules.sizes && !haveStat)) {
    name.assign(view);
    if (fs.StatAt(fd, name, st, 0) != 0 || !S_ISREG(st.st_mode)) return;
  }
  const std::int64_t size = rules.sizes ? static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size)) : 0;
  listing.items.push_back({r.offset, r.length, false, type == DT_LNK, mark, size});
}

// Listing order depends on the file system: by name, so every run is the same. Most
// comparisons end at the names' first 8 bytes, compared as one number.
void SortByName(FolderListing& listing) {
  std::vector<std::pair<std::uint64_t, FolderListing::Item>> keyed;
  keyed.reserve(listing.items.size());
  for (const FolderListing::Item& item : listing.items) keyed.emplace_back(HeadOf(listing.Name(item)), item);
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (a.second.folder != b.second.folder) return !a.second.folder;
    return a.first != b.first ? a.first < b.first : listing.Name(a.second) < listing.Name(b.second);
  });
  for (std::size_t k = 0; k < keyed.size(); ++k) listing.items[k] = keyed[k].second;
}

}  // namespace

// Sizes are read relative to the open folder, so the kernel does not walk the path
// again for every file. The folder is read whole before any entry is looked at.
FolderListing ReadListing(FileSystem& fs, int fd, const ListingRules& rules) {
  FolderListing listing;
  const std::vector<RawEntry> raw = ReadEntries(fs, fd, rules, listing);
  std::string name;  // one buffer for the folder
  for (const RawEntry& r : raw) TakeEntry(fs, fd, rules, r, name, listing);
  if (rules.byName) SortByName(listing);
  if (rules.prepare) rules.prepare(listing);
  return listing;
}

SubfolderRule::SubfolderRule(const MountTable& mounts, const std::string& top, std::function<bool(int)> accept)
    : accept_(std::move(accept)) {
  const std::string resolved = WithSlash(ResolvedPath(top));
  const std::vector<MountEntry> entries = mounts.Entries();
  topType_ = mounts.DriveTypeOf(top);
  // Of several mounts at one point the last is the one that shows.
  for (const MountEntry& e : entries) {
    const std::string point = WithSlash(e.target);
    if (point.size() > resolved.size() && point.compare(0, resolved.size(), resolved) == 0) {
      below_[WithSlash(top) + point.substr(resolved.size())] = e.type;
    }
  }
}

int SubfolderRule::TypeOf(const std::string& folder, int parentType) const {
  if (below_.empty()) return parentType;
  const auto it = below_.find(folder);
  return it == below_.end() ? parentType : it->second;
}

FolderReadAhead::FolderReadAhead(FileSystem& fs, const ListingRules& rules, const SubfolderRule& subfolders)
    : fs_(fs), rules_(rules), subfolders_(subfolders) {
  // Only a recursive scan has folders to read ahead.
  if (!rules_.recurse || !CallsFromAnyThread(fs_)) return;
  // One CPU is the scan's own.
  const std::size_t cpus = std::max(2U, WorkerLimit());
  try {
    for (std::size_t t = 0; t < std::min(kMaxHelpers, cpus - 1); ++t) helpers_.emplace_back([this] { Work(); });
  } catch (...) {
    Stop();
    throw;
  }
}

FolderReadAhead::~FolderReadAhead() { Stop(); }

void FolderReadAhead::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  queued_.notify_all();
  helpers_.clear();  // each task is joined as it goes
}

void FolderReadAhead::Schedule(const std::string& folder, std::size_t depth, int type, const FolderListing& listing) {
  if (helpers_.empty() || depth + 1 >= kAheadDepth) return;
  std::vector<std::shared_ptr<Job>> subfolders;
  for (const FolderListing::Item& item : listing.items) {
    if (!item.folder) continue;
    if (jobs_.size() >= kMaxAhead) break;
    std::string path = folder;
    path += listing.Name(item);
    path += '/';
    if (path.size() >= PATH_MAX) continue;
    // The scan enters only folders on the drives it accepts: nothing else is read
    // ahead.
    const int childType = subfolders_.TypeOf(path, type);
    if (!subfolders_.Accepts(childType) || jobs_.count(path) != 0) continue;
    auto job = std::make_shared<Job>();
    job->path = path;
    job->depth = depth + 1;
    job->type = childType;
    jobs_.emplace(std::move(path), job);
    subfolders.push_back(std::move(job));
  }
  // In front, in listing order: the scan enters them next, before any folder queued
  // earlier.
  queue_.insert(queue_.begin(), subfolders.begin(), subfolders.end());
  if (subfolders.size() == 1) {
    queued_.notify_one();
  } else if (!subfolders.empty()) {
    queued_.notify_all();
  }
}

void FolderReadAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    const std::shared_ptr<Job> job = queue_.front();
    queue_.pop_front();
    job->state = Job::kReading;
    lock.unlock();
    FolderListing listing;
    // Below the top a link to a folder is never entered.
    const int fd = fs_.Open(job->path.substr(0, job->path.size() - 1), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      listing.error = -fd;
    } else {
      listing = ReadListing(fs_, fd, rules_);
      fs_.Close(fd);
    }
    lock.lock();
    job->listing = std::move(listing);
    job->state = Job::kDone;
    Schedule(job->path, job->depth, job->type, job->listing);
    if (wanted_ == job.get()) read_.notify_one();
  }
}

bool FolderReadAhead::Take(const std::string& folder, FolderListing& listing) {
  if (helpers_.empty()) return false;
  std::unique_lock lock(mutex_);
  const auto it = jobs_.find(folder);
  if (it == jobs_.end()) return false;
  const std::shared_ptr<Job> job = it->second;
  jobs_.erase(it);
  if (job->state == Job::kQueued) {
    // Not read yet: the scan reads it now rather than wait for a helper.
    std::erase(queue_, job);
    return false;
  }
  wanted_ = job.get();
  read_.wait(lock, [&] { return job->state == Job::kDone; });
  wanted_ = nullptr;
  listing = std::move(job->listing);
  return true;
}

void FolderReadAhead::Entered(const std::string& folder, std::size_t depth, int type, const FolderListing& listing) {
  if (helpers_.empty()) return;
  const std::lock_guard lock(mutex_);
  Schedule(folder, depth, type, listing);
}

}  // namespace jov
