#include "platform/mounts.h"

#include <libmount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <set>

namespace jov {

namespace {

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
  if (kRemote.count(fsType) != 0) return kDriveRemote;
  if (fsType.rfind("fuse.", 0) == 0 || fsType == "fuse") return kDriveRemote;
  if (kOptical.count(fsType) != 0) return kDriveCdRom;
  struct stat st {};
  const bool onBlock = !source.empty() && source[0] == '/' && ::stat(source.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
  if (onBlock && BlockDeviceRemovable(st)) return kDriveRemovable;
  if (kFixed.count(fsType) != 0 || onBlock) return kDriveFixed;
  return kDriveUnknown;
}

MountTable MountTable::FromSystem() {
  std::vector<MountEntry> entries;
  libmnt_table* table = mnt_new_table();
  if (table != nullptr) {
    if (mnt_table_parse_mtab(table, nullptr) == 0) {
      libmnt_iter* it = mnt_new_iter(MNT_ITER_FORWARD);
      libmnt_fs* fs = nullptr;
      while (it != nullptr && mnt_table_next_fs(table, it, &fs) == 0) {
        const char* target = mnt_fs_get_target(fs);
        const char* type = mnt_fs_get_fstype(fs);
        const char* source = mnt_fs_get_source(fs);
        if (target == nullptr) continue;
        entries.push_back({NormalizeMountPoint(target), ClassifyMount(type ? type : "", source ? source : "")});
      }
      mnt_free_iter(it);
    }
    mnt_unref_table(table);
  }
  return MountTable(std::move(entries));
}

void MountTable::Set(const std::string& path, int type) {
  const std::string point = NormalizeMountPoint(path);
  for (auto& e : entries_) {
    if (e.target == point) {
      e.type = type;
      return;
    }
  }
  entries_.push_back({point, type});
}

std::string MountTable::MountPointOf(const std::string& path) const {
  if (path.empty() || path[0] != '/') return {};
  const MountEntry* best = nullptr;
  for (const auto& e : entries_) {
    const bool holds = e.target == "/" || path == e.target ||
                       (path.size() > e.target.size() && path.compare(0, e.target.size(), e.target) == 0 &&
                        path[e.target.size()] == '/');
    // Later entries of equal length win: they were mounted over the earlier ones.
    if (holds && (best == nullptr || e.target.size() >= best->target.size())) best = &e;
  }
  return best ? best->target : std::string();
}

int MountTable::DriveTypeOf(const std::string& path) const {
  const std::string point = MountPointOf(path);
  if (point.empty()) return kDriveNoRoot;
  int type = kDriveNoRoot;
  for (const auto& e : entries_) {
    if (e.target == point) type = e.type;
  }
  return type;
}

}  // namespace jov
