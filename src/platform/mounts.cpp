/*
 * Answers which mount holds a path and what kind of drive that mount is, by joining the system's
 * mount table with entries the program adds itself. ReadSystemTable copies the table out of
 * libmount, Live tells Entries when that copy must be read again, and Entries lays the overrides
 * on top. The queries turn a path into its real name with ResolvedPath and let Holder pick the
 * deepest mount over it. Lookup freezes one such table and remembers folders, so a long list of
 * paths costs fewer system calls; Prepare, when used, comes before the KeyOf calls it speeds up.
 */
#include "platform/mounts.h"

#include <dirent.h>
#include <libmount.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/executor.h"

namespace jov {

namespace {

// "/mnt/usb//" becomes "/mnt/usb", while "/" stays as it is; Set and Holder compare mount points
// as plain text and rely on this form.
std::string NormalizeMountPoint(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// True when the block device is marked removable in sysfs.
bool BlockDeviceRemovable(const struct stat& st) {
  const std::string dev =
      "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
  struct stat part {};
  // A partition takes the flag of its whole disk, one folder up.
  const std::string base = ::stat((dev + "/partition").c_str(), &part) == 0 ? dev + "/.." : dev;
  // A flag file that is missing or unreadable fails the extraction below, and the device counts as
  // not removable.
  std::ifstream in(base + "/removable");
  int flag = 0;
  return (in >> flag) && flag != 0;
}

}  // namespace

int ClassifyMount(const std::string& fsType, const std::string& source) {
  static const std::set<std::string> kRemote = {"nfs", "nfs4", "cifs",      "smb3",  "smbfs", "9p",
                                                "afs", "ceph", "glusterfs", "davfs", "ncpfs"};
  static const std::set<std::string> kOptical = {"iso9660", "udf"};
  static const std::set<std::string> kFixed = {"btrfs", "xfs", "ext2",    "ext3", "ext4",
                                               "f2fs",  "zfs", "overlay", "tmpfs"};
  // The names are tested before the source is looked at, so a network source such as
  // "//server/share" is not passed to stat.
  if (kRemote.count(fsType) != 0) return kDriveRemote;
  // "fuse.sshfs" matches here; "fuseblk" does not and goes on to the block device test.
  if (fsType.rfind("fuse.", 0) == 0 || fsType == "fuse") return kDriveRemote;
  if (kOptical.count(fsType) != 0) return kDriveCdRom;
  struct stat st {};
  const bool onBlock = !source.empty() && source[0] == '/' && ::stat(source.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
  if (onBlock && BlockDeviceRemovable(st)) return kDriveRemovable;
  // The listed types are fixed even without a block device behind them, as with tmpfs or a zfs
  // pool; another type, such as vfat, is fixed only when its source is a block device.
  if (kFixed.count(fsType) != 0 || onBlock) return kDriveFixed;
  return kDriveUnknown;
}

namespace {

// Keeps the order of the table, which Holder needs to tell stacked mounts apart. When libmount
// cannot allocate or parse the table, the result is empty.
std::vector<MountEntry> ReadSystemTable() {
  std::vector<MountEntry> entries;
  libmnt_table* table = mnt_new_table();
  if (table == nullptr) return entries;
  if (mnt_table_parse_mtab(table, nullptr) == 0) {
    libmnt_iter* it = mnt_new_iter(MNT_ITER_FORWARD);
    libmnt_fs* fs = nullptr;
    while (it != nullptr && mnt_table_next_fs(table, it, &fs) == 0) {
      // These strings belong to the table, so they are copied into the entry before the table is
      // released.
      const char* target = mnt_fs_get_target(fs);
      const char* type = mnt_fs_get_fstype(fs);
      const char* source = mnt_fs_get_source(fs);
      if (target == nullptr) continue;
      const dev_t dev = mnt_fs_get_devno(fs);
      const std::string what = std::to_string(major(dev)) + ":" + std::to_string(minor(dev)) + " " +
                               (type ? type : "") + " " + (source ? source : "");
      entries.push_back({NormalizeMountPoint(target), ClassifyMount(type ? type : "", source ? source : ""),
                         mnt_fs_get_id(fs), what});
    }
    mnt_free_iter(it);
  }
  mnt_unref_table(table);
  return entries;
}

}  // namespace

// libmount's monitor of the kernel's table; without one the table is read at every
// query.
struct MountTable::Live {
  Live() : monitor(mnt_new_monitor()) {
    if (monitor != nullptr && mnt_monitor_enable_kernel(monitor, 1) != 0) {
      mnt_unref_monitor(monitor);
      monitor = nullptr;
    }
    // The first wait arms the monitor.
    if (monitor != nullptr && mnt_monitor_get_fd(monitor) < 0) {
      mnt_unref_monitor(monitor);
      monitor = nullptr;
    }
  }
  ~Live() {
    if (monitor != nullptr) mnt_unref_monitor(monitor);
  }
  // Two copies would both release the one monitor.
  Live(const Live&) = delete;
  Live& operator=(const Live&) = delete;

  // True when the table may have changed since the last call.
  bool Changed() {
    if (monitor == nullptr) return true;
    // A timeout of 0 makes this a poll that does not block. No event and an error both count as no
    // change.
    if (mnt_monitor_wait(monitor, 0) <= 0) return false;
    const char* file = nullptr;
    int type = 0;
    // Takes the pending events off the monitor, so the next call does not report them again.
    while (mnt_monitor_next_change(monitor, &file, &type) == 0) {
    }
    return true;
  }

  libmnt_monitor* monitor;
};

MountTable MountTable::FromSystem() {
  MountTable table;
  // The monitor is set up before the first read: a mount attached between the two then shows up as
  // a change and is read by the next query.
  table.live_ = std::make_shared<Live>();
  table.entries_ = ReadSystemTable();
  return table;
}

// Own IDs count down from -1, so they stay apart from the kernel's, which are not negative.
// Setting the same point twice keeps one override but moves its ID from, say, -1 to -2, and with
// it the mount's key.
void MountTable::Set(const std::string& path, int type) {
  const std::string point = NormalizeMountPoint(path);
  // Each call is a mount attached now.
  const long id = --lastOwnId_;
  for (auto& e : overrides_) {
    if (e.target == point) {
      e.type = type;
      e.id = id;
      return;
    }
  }
  overrides_.push_back({point, type, id});
}

std::vector<MountEntry> MountTable::Entries() const {
  // Only a table made by FromSystem has live_; a fixed one keeps the entries it was built with.
  // The overrides go onto a copy, so a fresh read does not lose them.
  if (live_ && live_->Changed()) entries_ = ReadSystemTable();
  std::vector<MountEntry> all = entries_;
  for (const MountEntry& o : overrides_) {
    bool replaced = false;
    // Of several mounts at one point the last is the one that shows.
    for (auto it = all.rbegin(); it != all.rend() && !replaced; ++it) {
      if (it->target == o.target) {
        it->type = o.type;
        it->id = o.id;
        // The old text describes the mount the override hides; the new ID alone identifies the
        // entry now.
        it->what.clear();
        replaced = true;
      }
    }
    if (!replaced) all.push_back(o);
  }
  return all;
}

// Expects a resolved path and returns a pointer into entries, so the caller must keep that vector
// alive while using it. The match ends at a name boundary: "/mnt/usb" holds "/mnt/usb/a" but not
// "/mnt/usb2". The root is tested on its own because no second slash follows it in a path.
const MountEntry* MountTable::Holder(const std::vector<MountEntry>& entries, const std::string& path) {
  if (path.empty() || path[0] != '/') return nullptr;
  const MountEntry* best = nullptr;
  for (const auto& e : entries) {
    const bool holds = e.target == "/" || path == e.target ||
                       (path.size() > e.target.size() && path.compare(0, e.target.size(), e.target) == 0 &&
                        path[e.target.size()] == '/');
    // Later entries of equal length win: they were mounted over the earlier ones.
    if (holds && (best == nullptr || e.target.size() >= best->target.size())) best = &e;
  }
  return best;
}

std::string MountTable::MountPointOf(const std::string& path) const {
  const std::vector<MountEntry> all = Entries();
  const MountEntry* e = Holder(all, ResolvedPath(path));
  return e ? e->target : std::string();
}

int MountTable::DriveTypeOf(const std::string& path) const {
  const std::vector<MountEntry> all = Entries();
  const MountEntry* e = Holder(all, ResolvedPath(path));
  // No holder at all is told apart from kDriveUnknown, which means a mount was found but its type
  // was not recognised.
  return e ? e->type : kDriveNoRoot;
}

// A system mount gives something like "/mnt/usb#42#8:17 vfat /dev/sdb1", one given by Set
// "/mnt/usb#-1#".
std::string MountTable::KeyOf(const MountEntry& entry) {
  return entry.target + "#" + std::to_string(entry.id) + "#" + entry.what;
}

std::string MountTable::MountKeyOf(const std::string& path) const {
  const std::vector<MountEntry> all = Entries();
  const MountEntry* e = Holder(all, ResolvedPath(path));
  return e ? KeyOf(*e) : std::string();
}

MountTable::Lookup::Folder MountTable::Lookup::Resolve(const std::string& folder) const {
  Folder f;
  f.resolved = ResolvedPath(folder);
  for (const MountEntry& m : entries_) {
    const std::size_t cut = m.target.rfind('/');
    if (cut == std::string::npos || m.target == "/") continue;
    // Compares the parent of the mount point with the folder: "/mnt/usb" gives "/mnt", and "/mnt"
    // gives "/".
    if ((cut == 0 ? std::string("/") : m.target.substr(0, cut)) == f.resolved) f.holdsMountPoint = true;
  }
  // The added "." stands for some file in the folder; the root is handled apart so that the path
  // does not become "//.".
  const MountEntry* e = Holder(entries_, f.resolved == "/" ? "/." : f.resolved + "/.");
  f.key = e ? MountTable::KeyOf(*e) : std::string();
  return f;
}

MountTable::Lookup::Folder& MountTable::Lookup::FolderOf(std::string_view folder) {
  if (last_ != nullptr && lastFolder_ == folder) return *last_;
  lastFolder_.assign(folder);
  auto it = folders_.find(lastFolder_);
  if (it != folders_.end()) return *(last_ = &it->second);
  // The pointer kept in last_ survives later insertions, since an unordered_map does not move its
  // elements when it grows.
  return *(last_ = &folders_.emplace(lastFolder_, Resolve(lastFolder_)).first->second);
}

namespace {

// The folders of paths, each once in the order met, and how many of paths each holds.
void CountFolders(const std::vector<std::string>& paths, std::vector<std::string_view>& order,
                  std::vector<std::size_t>& files) {
  // The views point into the strings of paths, which must stay unchanged while order is in use.
  // For /a/1, /a/2, /b/1, /a/3 the result is order {/a, /b} and files {3, 1}.
  std::unordered_map<std::string_view, std::size_t> at;
  std::string_view previous;
  std::size_t k = 0;
  for (const std::string& p : paths) {
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos || slash == 0) continue;
    const std::string_view folder(p.data(), slash);
    // A run of files from one folder reuses k without a hash lookup.
    if (order.empty() || folder != previous) {
      const auto [it, added] = at.try_emplace(previous = folder, order.size());
      if (added) {
        order.push_back(folder);
        files.push_back(0);
      }
      k = it->second;
    }
    ++files[k];
  }
}

}  // namespace

bool MountTable::Lookup::ListLinks(const std::string& folder, Folder& f) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* d = ::readdir(dir)) {
    // Some file systems do not report entry types. Such a name is noted as a possible link, which
    // costs KeyOf a full resolve but keeps the answer right.
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) f.links.emplace(d->d_name);
  }
  ::closedir(dir);
  return true;
}

void MountTable::Lookup::Prepare(const std::vector<std::string>& paths) {
  // A listing is about five calls, a file's own look one: a folder of a few files is
  // cheaper looked at file by file.
  constexpr std::size_t kListFrom = 8;
  std::vector<std::string_view> order;
  std::vector<std::size_t> files;
  CountFolders(paths, order, files);
  // Every folder resolved, the full ones listed: a dozen calls a folder, for a tree of
  // small folders as many as the renames would make, done on threads.
  const auto chunks = static_cast<unsigned>(
      std::max<std::size_t>(1, std::min<std::size_t>(SharesFor(paths.size(), true), order.size())));
  // Each chunk fills only its own slot and the shared table is only read, so the threads need no
  // lock.
  std::vector<std::vector<Folder>> made(chunks);
  ShareOut(order.size(), chunks, [&](unsigned chunk, std::size_t begin, std::size_t end) {
    std::vector<Folder> mine;
    mine.reserve(end - begin);
    for (std::size_t k = begin; k < end; ++k) {
      const std::string folder(order[k]);
      Folder f = Resolve(folder);
      f.listed = files[k] >= kListFrom && ListLinks(folder, f);
      mine.push_back(std::move(f));
    }
    made[chunk] = std::move(mine);
  });
  folders_.reserve(folders_.size() + order.size());
  // Walks order in step with the chunks, which relies on their ranges following one another in
  // chunk order. A folder already remembered keeps its old entry, but k still advances past it.
  std::size_t k = 0;
  for (std::vector<Folder>& chunk : made) {
    for (Folder& f : chunk) folders_.try_emplace(std::string(order[k++]), std::move(f));
  }
  last_ = nullptr;
}

const std::string& MountTable::Lookup::KeyOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash != 0) {
    Folder& f = FolderOf(std::string_view(path.data(), slash));
    // A file that is no link lies on the mount of its folder, unless something is
    // mounted on the file itself.
    bool link = true;
    if (f.listed) {
      link = !f.links.empty() && f.links.count(path.substr(slash + 1)) != 0;
    } else {
      struct stat st {};
      // A file that cannot be looked at is treated like a link, so the full resolve below deals
      // with missing names.
      link = ::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode);
    }
    if (!link && !f.holdsMountPoint) return f.key;
    if (!link) {
      // Something is mounted on a name in this folder, perhaps on this very file, as with a bind
      // mount over /etc/hosts; only the full name tells.
      const MountEntry* e = Holder(entries_, f.resolved == "/" ? path.substr(slash) : f.resolved + path.substr(slash));
      key_ = e ? MountTable::KeyOf(*e) : std::string();
      return key_;
    }
  }
  // Reached by links, by files directly in the root and by paths without a folder part.
  const MountEntry* e = Holder(entries_, ResolvedPath(path));
  key_ = e ? MountTable::KeyOf(*e) : std::string();
  return key_;
}

// With /mnt/usb a link to /media/usb and no folder "new" in it, "/mnt/usb/new/a.txt" fails twice,
// tail grows to "new/a.txt", and the result is "/media/usb/new/a.txt".
std::string ResolvedPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  // The longest part of the path that exists, resolved; what follows it as it stands.
  std::string head = path;
  std::string tail;
  for (;;) {
    char buf[PATH_MAX];
    if (::realpath(head.c_str(), buf) != nullptr) {
      std::string resolved(buf);
      if (tail.empty()) return resolved;
      return resolved == "/" ? "/" + tail : resolved + "/" + tail;
    }
    const std::size_t slash = head.rfind('/');
    // Nothing below the root exists, so there is no link to follow and the path is returned
    // unchanged.
    if (slash == 0 || slash == std::string::npos) return path;
    const std::string part = head.substr(slash + 1);
    tail = tail.empty() ? part : part + "/" + tail;
    head.resize(slash);
  }
}

}  // namespace jov
