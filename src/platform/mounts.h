// The mount table: which mount holds a path and what kind of drive it is, in the
// drive type codes of the program (3 is a fixed disk). The system's table is read live:
// a mount attached or taken away while the program runs is seen at the next query.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
  // The kernel's mount ID; a number of the program's own (below 0) for a mount given
  // by Set.
  long id = 0;
  // What is mounted: device, file system type and source. The kernel hands a freed
  // mount ID to the next mount, so this tells another drive at the same point apart.
  std::string what = {};
};

// The drive type of a mount from its file system type and its source device.
int ClassifyMount(const std::string& fsType, const std::string& source);

class MountTable {
 public:
  MountTable() = default;
  // A fixed table, for tests.
  explicit MountTable(std::vector<MountEntry> entries) : entries_(std::move(entries)) {}

  // The mounts of this process, read through libmount and read again whenever the
  // kernel says the table changed.
  static MountTable FromSystem();

  // From now on PATH is a mount of the given type (replacing an entry at that point),
  // whatever the system's table says.
  void Set(const std::string& path, int type);
  // The mount point that holds the file the absolute path leads to, its symbolic links
  // followed (as far as the path exists); empty when none.
  std::string MountPointOf(const std::string& path) const;
  // kDriveNoRoot when no mount holds the path.
  int DriveTypeOf(const std::string& path) const;
  // Names the mount that holds the path, its point and its identity, so that a mount
  // made later at the same point is told from the one there before; empty when none.
  std::string MountKeyOf(const std::string& path) const;
  static std::string KeyOf(const MountEntry& entry);
  // Every mount as of now, the ones given by Set included.
  std::vector<MountEntry> Entries() const;

  // The table as of now for one command that asks about many paths: read once, and the
  // folders it resolves remembered (a file is resolved on its own only when it is a
  // symbolic link itself).
  class Lookup {
   public:
    explicit Lookup(const MountTable& table) : entries_(table.Entries()) {}
    // Resolves each folder of paths once, on threads for a long list, and lists those
    // that hold many of them, so that their files need no look of their own to tell a
    // symbolic link.
    void Prepare(const std::vector<std::string>& paths);
    // Valid until the next call.
    const std::string& KeyOf(const std::string& path);

   private:
    struct Folder {
      std::string resolved;
      std::string key;               // of the mount that holds the folder's files
      bool holdsMountPoint = false;  // something is mounted on a name in it
      bool listed = false;           // links holds every entry that may be a link
      std::unordered_set<std::string> links;
    };
    Folder Resolve(const std::string& folder) const;
    // Notes the names of folder that may be links in f; false when it cannot be listed.
    static bool ListLinks(const std::string& folder, Folder& f);
    Folder& FolderOf(std::string_view folder);
    std::vector<MountEntry> entries_;
    std::unordered_map<std::string, Folder> folders_;
    // The files of one folder mostly come one after another.
    std::string lastFolder_;
    Folder* last_ = nullptr;
    std::string key_;
  };

 private:
  struct Live;
  // The mount point whose prefix of the (resolved) path is longest.
  static const MountEntry* Holder(const std::vector<MountEntry>& entries, const std::string& path);

  mutable std::vector<MountEntry> entries_;  // the system's, or the fixed ones
  std::vector<MountEntry> overrides_;
  long lastOwnId_ = 0;
  std::shared_ptr<Live> live_;
};

// The absolute path with its symbolic links, "." and ".." resolved for the part of it
// that exists; the rest is appended as it stands.
std::string ResolvedPath(const std::string& path);

}  // namespace jov
