// The mount table: which mount holds a path and what kind of drive it is, in the
// drive type codes of the program (3 is a fixed disk).
#pragma once

#include <string>
#include <vector>

namespace jov {

enum DriveType : int {
  kDriveUnknown = 0,
  kDriveNoRoot = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdRom = 5,
  kDriveRamDisk = 6,
};

struct MountEntry {
  std::string target;  // the mount point, absolute, without trailing "/" (but "/")
  int type = kDriveUnknown;
};

// The drive type of a mount from its file system type and its source device.
int ClassifyMount(const std::string& fsType, const std::string& source);

class MountTable {
 public:
  MountTable() = default;
  explicit MountTable(std::vector<MountEntry> entries) : entries_(std::move(entries)) {}

  // The mounts of this process, read through libmount.
  static MountTable FromSystem();

  // From now on PATH is a mount of the given type (replacing an entry at that point).
  void Set(const std::string& path, int type);
  // The mount point whose prefix of the absolute path is longest; empty when none.
  std::string MountPointOf(const std::string& path) const;
  // kDriveNoRoot when no mount holds the path.
  int DriveTypeOf(const std::string& path) const;
  const std::vector<MountEntry>& Entries() const { return entries_; }

 private:
  std::vector<MountEntry> entries_;
};

}  // namespace jov
