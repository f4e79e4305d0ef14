#include "cli/scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "cli/output.h"
#include "cli/progress.h"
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
        mask_(options.mask.empty() ? "*.*" : options.mask),
        recurse_(options.recurse),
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
    // The names kept, one after the other in one buffer.
    struct Entry {
      std::uint64_t head;  // the first 8 bytes, big-endian: most comparisons end here
      std::size_t at, size;
      bool folder;
      bool link;
    };
    std::string names;
    std::vector<Entry> entries;
    const auto keep = [&](std::string_view name, bool folder, bool link) {
      entries.push_back({HeadOf(name), names.size(), name.size(), folder, link});
      names.append(name);
    };
    {
      const int fd = fs_.OpenAt(AT_FDCWD, real, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top ? 0 : O_NOFOLLOW));
      if (fd < 0) {
        Refuse(shown, IoErrorMessage(IoErrorCode(-fd)));
        return;
      }
      const FolderCloser closer(fs_, fd);
      // The check of the run answers from this reading: the folder is not read again.
      struct stat folder {};
      std::optional<DiskListingBuilder> listing;
      if (keepListings_ && fs_.Fstat(fd, folder) == 0 && !fs_.IgnoresCase(fd)) listing.emplace(folder.st_dev, 64);
      const int rc = fs_.ReadDir(fd, [&](const DirEntry& e) {
        if (listing) listing->Add(e.name, e.ino);
        unsigned char type = e.type;
        struct stat st {};
        if (type == DT_UNKNOWN) {
          if (fs_.StatAt(fd, std::string(e.name), st, AT_SYMLINK_NOFOLLOW) != 0) return;
          type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : 0;
        }
        if (type == DT_DIR) {
          if (recurse_) keep(e.name, true, false);
          return;
        }
        // Devices, pipes and sockets are not files to rename; a link counts as what it
        // points to, and a link to a folder is not followed.
        if (type != DT_REG && type != DT_LNK) return;
        if (!FileMatchesMask(e.name, mask_, noLog_)) return;
        if (type == DT_LNK && (fs_.StatAt(fd, std::string(e.name), st, 0) != 0 || !S_ISREG(st.st_mode))) return;
        keep(e.name, false, type == DT_LNK);
      });
      if (rc != 0) {
        Refuse(shown, IoErrorMessage(IoErrorCode(-rc)));
      } else if (listing) {
        result.listings.emplace(real, listing->DoneUnindexed());  // indexed while the filters work
      }
    }
    const auto nameOf = [&](const Entry& e) { return std::string_view(names).substr(e.at, e.size); };
    // Listing order depends on the file system: by name, so every run is the same.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
      return a.head != b.head ? a.head < b.head : nameOf(a) < nameOf(b);
    });
    // Room for the folder's files, growing as a vector grows: a reserve of the exact
    // size at every folder would move the whole list each time.
    const std::size_t need = result.files.size() + entries.size();
    if (need > result.files.capacity()) result.files.reserve(std::max(need, 2 * result.files.capacity()));
    for (const Entry& e : entries) {
      if (e.folder) continue;
      const std::string_view name = nameOf(e);
      // A link counts where its file lies, as a link given by name does.
      if (e.link) {
        const std::string target = RealPath(real + std::string(name));
        if (!Fixed(target)) {
          Refuse(shown + std::string(name), "not on a fixed disk (" + mounts_.MountPointOf(target) + ")");
          continue;
        }
      }
      Add(Joined(shown, name), Joined(real, name));
    }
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

  bool Fixed(const std::string& realPath) const { return mounts_.DriveTypeOf(realPath) == kDriveFixed; }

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
  std::string mask_;
  bool recurse_;
  bool filesOnly_;
  bool keepListings_;
  Progress& progress_;
  std::unordered_set<std::string> seen_;
  // A mask the dialog takes as an error matches every name; the user hears of it once.
  bool maskError_ = false;
  const std::function<void(const std::string&)> noLog_ = [this](const std::string&) { maskError_ = true; };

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
    Message("--mask " + options.mask + ": " + std::string(kMaskErrorLine) + " (every name matches)");
  return std::move(collector.result);
}

}  // namespace jov::cli
