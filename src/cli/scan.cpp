#include "cli/scan.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_set>

#include "cli/output.h"
#include "cli/progress.h"
#include "cli/scan_rules.h"
#include "core/disk_listings.h"
#include "filelist/folder_scan.h"
#include "filelist/mask.h"
#include "platform/executor.h"
#include "platform/ioerror.h"

namespace jov::cli {

void InputFiles::ShownInto(std::size_t i, std::string& out) const {
  const auto it = std::upper_bound(spellings_.begin(), spellings_.end(), i,
                                   [](std::size_t at, const Spelling& s) { return at < s.first; });
  if (it == spellings_.begin()) {
    out = paths_[i];
    return;
  }
  const Spelling& s = *(it - 1);
  out.assign(s.shown);
  out.append(paths_[i].substr(s.cut));
}

std::string_view InputFiles::PathBlocks::Copy(std::string_view path) {
  if (path.size() > left_) {
    // Large blocks, whose pages are made resident only as they are filled.
    constexpr std::size_t kBlock = 4 << 20;
    left_ = std::max(path.size(), kBlock);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(left_));
    free_ = blocks_.back().get();
  }
  const std::string_view copy(free_, path.size());
  free_ = std::copy(path.begin(), path.end(), free_);
  left_ -= path.size();
  return copy;
}

void InputFiles::Spell(std::string shown, std::size_t cut) {
  // The spelling of the last files, when none of them came yet, is not needed.
  if (!spellings_.empty() && spellings_.back().first == paths_.size()) spellings_.pop_back();
  spellings_.push_back({paths_.size(), cut, std::move(shown)});
}

namespace {

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// A folder's listing for the check of a run.
struct MadeListing : PreparedListing {
  std::unique_ptr<DiskListing> listing;
};

void PrepareListing(FolderListing& listing) {
  if (listing.error != 0 || listing.ignoresCase) return;
  DiskListingBuilder builder(listing.dev, listing.all.size(), listing.names.size());
  for (const FolderListing::Entry& e : listing.all) builder.Add(listing.Name(e), e.ino);
  auto made = std::make_unique<MadeListing>();
  made->listing = builder.Done();
  made->listing->access = listing.access;
  std::vector<FolderListing::Entry>().swap(listing.all);  // in the listing made now
  listing.prepared = std::move(made);
}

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
        taken_(options.taken),
        progress_(progress),
        seen_(0, Hash{&result.files}, Same{&result.files}) {}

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
      Folder(WithSlash(arg), WithSlash(real));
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
    const std::string path = folder + name;
    result.files.Spell(arg, path.size());
    Add(path);
  }

  // The files taken and not yet handed on, to taken.
  void HandOn() {
    if (!taken_ || handed_ == result.files.size()) return;
    taken_(result.files.Paths().subspan(handed_), result.files.Texts());
    handed_ = result.files.size();
  }

  ScanResult result;

 private:
  // The tree of the folder real (shown as shown): its files by name, then its
  // subfolders by name.
  void Folder(const std::string& shown, const std::string& real) {
    result.files.Spell(shown, real.size());
    FolderScanRules rules;
    rules.listing.recurse = recurse_;
    rules.listing.byName = true;
    rules.listing.keepWhole = keepListings_;
    rules.listing.takes = [this](std::string_view name, bool folder, bool&) {
      bool maskError = false;
      const bool takes = ScanTakes(rules_, name, folder, maskError);
      if (maskError) maskError_ = true;
      return takes;
    };
    if (anyDrive_) rules.drive = [](int) { return true; };
    const auto shownOf = [&](const std::string& folder) { return shown + folder.substr(real.size()); };
    FolderScanCalls calls;
    calls.failed = [&](const std::string& folder, int code) {
      Refuse(shownOf(folder), IoErrorMessage(IoErrorCode(code)));
    };
    // Every entry's name, for the check of the run: the folder is not read again. The
    // listing is made and indexed where the folder was read, beside the scan.
    if (keepListings_) rules.listing.prepare = PrepareListing;
    calls.listed = [&](const std::string& folder, FolderListing& listing) {
      if (auto* made = dynamic_cast<MadeListing*>(listing.prepared.get()); made != nullptr) {
        result.listings.emplace(folder, std::move(made->listing));
      }
    };
    std::string path;
    calls.file = [&](const std::string& folder, const FolderListing& listing, const FolderListing::Item& file) {
      path.reserve(folder.size() + file.length);
      path.assign(folder);
      path += listing.Name(file);
      // The scan reaches it through its folders, but a run names files by their paths,
      // which the system takes only up to its limit.
      if (path.size() >= PATH_MAX) {
        Refuse(shownOf(folder) + std::string(listing.Name(file)), IoErrorMessage(IoErrorCode(ENAMETOOLONG)));
        return;
      }
      // A link counts where its file lies, as a link given by name does.
      if (file.link) {
        const std::string target = RealPath(path);
        if (!Fixed(target)) {
          Refuse(shownOf(folder) + std::string(listing.Name(file)),
                 "not on a fixed disk (" + mounts_.MountPointOf(target) + ")");
          return;
        }
      }
      Add(path);
    };
    calls.done = [&](const std::string&) { progress_.Jump(result.files.size()); };
    ScanFolder(fs_, mounts_, real, rules, calls);
  }

  bool Fixed(const std::string& realPath) const { return anyDrive_ || mounts_.DriveTypeOf(realPath) == kDriveFixed; }

  void Add(std::string_view path) {
    result.files.Add(path);
    // The same file named twice is taken once; one folder alone cannot name a file
    // twice, and its files are counted once a folder.
    if (many) {
      if (!seen_.insert(result.files.size() - 1).second) {
        result.files.DropLast();
        return;
      }
      progress_.Tick(result.files.size());
    }
    if (result.files.size() - handed_ >= batch_) HandOn();
  }

  void Refuse(const std::string& path, const std::string& why) {
    Message(path + ": " + why);
    ++result.errors;
  }

  // The files taken so far, found by their paths.
  struct Hash {
    const InputFiles* files;
    std::size_t operator()(std::size_t i) const { return std::hash<std::string_view>()(files->Path(i)); }
  };
  struct Same {
    const InputFiles* files;
    bool operator()(std::size_t a, std::size_t b) const { return files->Path(a) == files->Path(b); }
  };

  FileSystem& fs_;
  const MountTable& mounts_;
  const ScanRules& rules_;
  bool recurse_;
  bool anyDrive_;
  bool filesOnly_;
  bool keepListings_;
  const std::function<void(std::span<const std::string_view>, const std::shared_ptr<const void>&)>& taken_;
  // Files a batch of taken: enough to pay for handing them on, few enough that the last
  // batch after the scan is short.
  std::size_t batch_ = ThreadsFrom(16384);
  std::size_t handed_ = 0;
  Progress& progress_;
  std::unordered_set<std::size_t, Hash, Same> seen_;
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
  collector.HandOn();
  progress.Done();
  if (collector.MaskError())
    Message("--mask " + options.rules.mask + ": " + std::string(kMaskErrorLine) + " (every name matches)");
  return std::move(collector.result);
}

}  // namespace jov::cli
