#include "cli/scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "cli/output.h"
#include "cli/progress.h"
#include "cli/scan_rules.h"
#include "core/disk_listings.h"
#include "core/share_out.h"
#include "filelist/mask.h"
#include "platform/ioerror.h"

namespace jov::cli {

namespace {

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

class FolderCloser {
 public:
  FolderCloser(FileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
  ~FolderCloser() {
    if (fd_ >= 0) fs_.Close(fd_);
  }
  FolderCloser(const FolderCloser&) = delete;
  FolderCloser& operator=(const FolderCloser&) = delete;

 private:
  FileSystem& fs_;
  int fd_;
};

class Collector {
 public:
  Collector(FileSystem& fs, const MountTable& mounts, const ScanOptions& options, Progress& progress)
      : fs_(fs),
        mounts_(mounts),
        rules_(options.rules),
        recurse_(options.recurse),
        anyDrive_(options.anyDrive),
        filesOnly_(options.filesOnly),
        keepListings_(options.keepListings),
        progress_(progress) {}

  void Arg(const std::string& arg) {
    struct stat st {};
    if (const int rc = fs_.StatAt(AT_FDCWD, arg, st, 0); rc != 0) {
      Refuse(arg, IoErrorMessage(IoErrorCode(-rc)));
      return;
    }
    if (S_ISDIR(st.st_mode) && filesOnly_) {
      Refuse(arg, "a folder, not a file");
      return;
    }
    if (S_ISDIR(st.st_mode)) {
      const std::string real = RealPath(arg);
      if (!Fixed(real)) {
        Refuse(arg, "not on a fixed disk (" + mounts_.MountPointOf(real) + "); not scanned");
        return;
      }
      Folder(WithSlash(arg), WithSlash(real), true);
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      Refuse(arg, "not a regular file");
      return;
    }
    const std::string folder = RealFolderOf(arg);
    const std::string name = arg.substr(arg.rfind('/') + 1);
    if (folder.empty() || name.empty() || name == "." || name == "..") {
      Refuse(arg, "not a regular file");
      return;
    }
    const std::string real = RealPath(arg);
    if (!Fixed(real)) {
      Refuse(arg, "not on a fixed disk (" + mounts_.MountPointOf(real) + ")");
      return;
    }
    Add(arg, folder + name);
  }

  ScanResult result;

 private:
  // The folder's files and subfolders, read whole and closed before a subfolder is
  // entered, so a deep tree holds one open folder at a time.
  void Folder(const std::string& shown, const std::string& real, bool top) {
    // Every entry's name, in the buffer that becomes the folder's listing for the check
    // of the run: the folder is not read again.
    std::optional<DiskListingBuilder> listing;
    std::string_view names;
    struct Raw {
      std::size_t at;
      std::size_t size;
      unsigned char type;
    };
    std::vector<Raw> raw;
    // The names kept: views into the buffer.
    struct Entry {
      std::uint64_t head;  // the first 8 bytes, big-endian: most comparisons end here
      std::size_t at, size;
      bool folder;
      bool link;
    };
    std::vector<Entry> entries;
    {
      const int fd = fs_.OpenAt(AT_FDCWD, real, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top ? 0 : O_NOFOLLOW));
      if (fd < 0) {
        Refuse(shown, IoErrorMessage(IoErrorCode(-fd)));
        return;
      }
      const FolderCloser closer(fs_, fd);
      struct stat folder {};
      bool listed = keepListings_ && fs_.Fstat(fd, folder) == 0 && !fs_.IgnoresCase(fd);
      listing.emplace(folder.st_dev, 64);
      const int rc = fs_.ReadDir(fd, [&](const DirEntry& e) {
        raw.push_back({listing->Add(e.name, e.ino), e.name.size(), e.type});
      });
      if (rc != 0) {
        Refuse(shown, IoErrorMessage(IoErrorCode(-rc)));
        listed = false;
      }
      names = listing->Listing().arena;  // does not move any more
      // Which entries are files to take and folders to enter: the mask and, for a few,
      // a look at the file; many at once on several threads.
      const unsigned shares = SharesFor(raw.size(), CallsFromAnyThread(fs_));
      std::vector<std::vector<Entry>> kept(shares);
      ShareOut(raw.size(), shares, [&](unsigned t, std::size_t begin, std::size_t end) {
        // Gathered apart and moved in at the end: the shares' vectors lie side by side,
        // and growing them in place would make the threads fight over those bytes.
        std::vector<Entry> taken;
        bool maskError = false;
        for (std::size_t k = begin; k < end; ++k) {
          const std::string_view name = names.substr(raw[k].at, raw[k].size);
          unsigned char type = raw[k].type;
          struct stat st {};
          if (type == DT_UNKNOWN) {
            if (fs_.StatAt(fd, std::string(name), st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : 0;
          }
          if (type == DT_DIR) {
            if (recurse_ && ScanTakes(rules_, name, true, maskError)) {
              taken.push_back({HeadOf(name), raw[k].at, raw[k].size, true, false});
            }
            continue;
          }
          // Devices, pipes and sockets are not files to rename; a link counts as what
          // it points to, and a link to a folder is not followed.
          if (type != DT_REG && type != DT_LNK) continue;
          if (!ScanTakes(rules_, name, false, maskError)) continue;
          if (type == DT_LNK && (fs_.StatAt(fd, std::string(name), st, 0) != 0 || !S_ISREG(st.st_mode))) continue;
          taken.push_back({HeadOf(name), raw[k].at, raw[k].size, false, type == DT_LNK});
        }
        kept[t] = std::move(taken);
        if (maskError) maskError_ = true;
      });
      entries = std::move(kept[0]);
      for (unsigned t = 1; t < shares; ++t) entries.insert(entries.end(), kept[t].begin(), kept[t].end());
      if (listed) result.listings.emplace(real, listing->DoneUnindexed());  // indexed while the filters work
    }
    const auto nameOf = [&](const Entry& e) { return names.substr(e.at, e.size); };
    // Listing order depends on the file system: by name, so every run is the same.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
      return a.head != b.head ? a.head < b.head : nameOf(a) < nameOf(b);
    });
    // The files in name order; a link counts where its file lies, as a link given by
    // name does.
    std::vector<std::string_view> files;
    files.reserve(entries.size());
    for (const Entry& e : entries) {
      if (e.folder) continue;
      const std::string_view name = nameOf(e);
      if (e.link) {
        const std::string target = RealPath(real + std::string(name));
        if (!Fixed(target)) {
          Refuse(shown + std::string(name), "not on a fixed disk (" + mounts_.MountPointOf(target) + ")");
          continue;
        }
      }
      files.push_back(name);
    }
    AddAll(shown, real, files);
    for (const Entry& e : entries) {
      const std::string name(nameOf(e));
      // A subfolder may be the mount point of a network share, an optical disc or a
      // pseudo file system: only fixed disks are scanned.
      if (e.folder && Fixed(real + name)) Folder(shown + name + "/", real + name + "/", false);
    }
  }

  // Compares as the name's first 8 bytes do, unsigned, a shorter name padded with zeros
  // (a name holds no zero byte).
  static std::uint64_t HeadOf(std::string_view name) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      head = (head << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
    }
    return head;
  }

  static std::string Joined(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + name.size());
    path += folder;
    path += name;
    return path;
  }

  bool Fixed(const std::string& realPath) const { return anyDrive_ || mounts_.DriveTypeOf(realPath) == kDriveFixed; }

  // The files of one folder, in order. Their paths are made on several threads when
  // they are many: two strings a file, each a fresh piece of memory.
  void AddAll(const std::string& shown, const std::string& real, const std::vector<std::string_view>& names) {
    // Room growing as a vector grows: a reserve of the exact size at every folder
    // would move the whole list each time.
    const std::size_t base = result.files.size();
    const std::size_t need = base + names.size();
    if (need > result.files.capacity()) result.files.reserve(std::max(need, 2 * result.files.capacity()));
    if (many) {
      for (const std::string_view name : names) Add(Joined(shown, name), Joined(real, name));
      return;
    }
    result.files.resize(need);
    ShareOut(names.size(), SharesFor(names.size(), true), [&](unsigned, std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        result.files[base + k] = {Joined(shown, names[k]), Joined(real, names[k])};
      }
    });
    progress_.Jump(result.files.size());
  }

  void Add(std::string shown, std::string path) {
    // The same file named twice is taken once; one folder alone cannot name a file twice.
    if (many && !seen_.insert(path).second) return;
    result.files.push_back({std::move(shown), std::move(path)});
    progress_.Tick(result.files.size());
  }

  void Refuse(const std::string& path, const std::string& why) {
    Message(path + ": " + why);
    ++result.errors;
  }

  FileSystem& fs_;
  const MountTable& mounts_;
  const ScanRules& rules_;
  bool recurse_;
  bool anyDrive_;
  bool filesOnly_;
  bool keepListings_;
  Progress& progress_;
  std::unordered_set<std::string> seen_;
  // A mask the dialog takes as an error matches every name; the user hears of it once.
  std::atomic<bool> maskError_ = false;

 public:
  bool MaskError() const { return maskError_; }
  bool many = true;  // more than one path given: the same file may come twice
};

}  // namespace

std::string RealFolderOf(const std::string& path) {
  // Only "/" separates folders here; a backslash is a character of a name.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const std::string real = RealPath(folder.empty() ? "." : folder);
  return real.empty() ? real : WithSlash(real);
}

ScanResult CollectFiles(FileSystem& fs, const MountTable& mounts, const std::vector<std::string>& args,
                        const ScanOptions& options, Progress& progress) {
  progress.Start("scanning");
  Collector collector(fs, mounts, options, progress);
  collector.many = args.size() > 1;
  for (const std::string& arg : args) collector.Arg(arg);
  progress.Done();
  if (collector.MaskError())
    Message("--mask " + options.rules.mask + ": " + std::string(kMaskErrorLine) + " (every name matches)");
  return std::move(collector.result);
}

}  // namespace jov::cli
