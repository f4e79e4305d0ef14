#include "filelist/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "filelist/mask.h"

namespace jov {

namespace {
// Folders read ahead and not yet taken, at most: their listings wait in memory.
constexpr std::size_t kMaxAhead = 256;
constexpr std::size_t kMaxHelpers = 3;
}  // namespace

void FolderListing::Add(std::string_view name, bool folder, std::int64_t size, bool maskError) {
  items.push_back({names.size(), name.size(), folder, maskError, size});
  names += name;
}

std::string ChildPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// Sizes are read relative to the open folder, so the kernel does not walk the path
// again for every file.
FolderListing ReadFolder(FileSystem& fs, const std::string& folder, bool top, bool recurse, const std::string& mask) {
  FolderListing listing;
  const int fd = fs.Open(folder, O_RDONLY | O_DIRECTORY | (top ? 0 : O_NOFOLLOW));
  if (fd < 0) return listing;
  std::string name;  // the seam takes names as strings: one buffer for the folder
  bool badMask = false;
  const std::function<void(const std::string&)> maskError = [&badMask](const std::string&) { badMask = true; };
  fs.ReadDir(fd, [&](const DirEntry& e) {
    unsigned char type = e.type;
    struct stat st {};
    bool haveStat = false;
    if (type == DT_UNKNOWN) {
      name.assign(e.name);
      if (fs.StatAt(fd, name, st, AT_SYMLINK_NOFOLLOW) != 0) return;
      haveStat = true;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      if (recurse) listing.Add(e.name, true, 0, false);
      return;
    }
    // Devices, pipes and sockets are not files to rename; links count as what they
    // point to, and links to folders are not followed.
    if (type != DT_REG && type != DT_LNK) return;
    badMask = false;
    if (!FileMatchesMask(e.name, mask, maskError)) return;
    if (type == DT_LNK || !haveStat) {
      name.assign(e.name);
      if (fs.StatAt(fd, name, st, 0) != 0 || !S_ISREG(st.st_mode)) return;
    }
    listing.Add(e.name, false, static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size)), badMask);
  });
  fs.Close(fd);
  return listing;
}

FolderReadAhead::FolderReadAhead(FileSystem& fs, const MountTable& mounts, bool recurse, std::string mask)
    : fs_(fs), mounts_(mounts), recurse_(recurse), mask_(std::move(mask)) {
  // Only a recursive scan has folders to read ahead.
  if (!recurse_ || !CallsFromAnyThread(fs_)) return;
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
  changed_.notify_all();
  helpers_.clear();  // each task is joined as it goes
}

void FolderReadAhead::Schedule(const std::string& folder, const FolderListing& listing) {
  if (helpers_.empty()) return;
  std::vector<std::shared_ptr<Job>> subfolders;
  for (const FolderListing::Item& item : listing.items) {
    if (!item.folder) continue;
    if (jobs_.size() >= kMaxAhead) break;
    std::string path = ChildPath(folder, listing.Name(item));
    // The scan enters only folders on fixed disks: nothing else is read ahead.
    if (mounts_.DriveTypeOf(path) != kDriveFixed || jobs_.count(path) != 0) continue;
    auto job = std::make_shared<Job>();
    job->path = path;
    jobs_.emplace(std::move(path), job);
    subfolders.push_back(std::move(job));
  }
  // In front, in listing order: the scan enters them next, before any folder queued
  // earlier.
  queue_.insert(queue_.begin(), subfolders.begin(), subfolders.end());
  if (!subfolders.empty()) changed_.notify_all();
}

void FolderReadAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    const std::shared_ptr<Job> job = queue_.front();
    queue_.pop_front();
    job->state = Job::kReading;
    lock.unlock();
    FolderListing listing = ReadFolder(fs_, job->path, false, recurse_, mask_);
    lock.lock();
    job->listing = std::move(listing);
    job->state = Job::kDone;
    Schedule(job->path, job->listing);
    changed_.notify_all();
  }
}

FolderListing FolderReadAhead::Take(const std::string& folder, bool top) {
  if (helpers_.empty()) return ReadFolder(fs_, folder, top, recurse_, mask_);
  std::unique_lock lock(mutex_);
  FolderListing listing;
  const auto it = jobs_.find(folder);
  std::shared_ptr<Job> job;
  if (it != jobs_.end()) {
    job = it->second;
    jobs_.erase(it);
  }
  if (job && job->state != Job::kQueued) {
    changed_.wait(lock, [&] { return job->state == Job::kDone; });
    listing = std::move(job->listing);
  } else {
    // Not read yet: read now rather than wait for a helper.
    if (job) std::erase(queue_, job);
    lock.unlock();
    listing = ReadFolder(fs_, folder, top, recurse_, mask_);
    lock.lock();
  }
  Schedule(folder, listing);
  return listing;
}

}  // namespace jov
