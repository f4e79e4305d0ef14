#include "filelist/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace jov {
namespace {

// A seam whose calls must come from one thread: the scan reads no folder ahead.
class PlainFs : public FileSystem {
 public:
  bool CallsFromAnyThread() const override { return false; }
};

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  while (d != nullptr && ::readdir(d) != nullptr) ++n;
  if (d != nullptr) ::closedir(d);
  return n;
}

// Each level holds f.txt and the next level "dd"; every 100th level also a side
// folder "s" with g.txt, entered only after the whole chain below it.
void MakeDeepTree(const std::string& top, int depth) {
  int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < depth; ++level) {
    ::close(::openat(fd, "f.txt", O_CREAT | O_WRONLY, 0644));
    if (level % 100 == 0) {
      ASSERT_EQ(::mkdirat(fd, "s", 0755), 0);
      ::close(::openat(fd, "s/g.txt", O_CREAT | O_WRONLY, 0644));
    }
    ASSERT_EQ(::mkdirat(fd, "dd", 0755), 0);
    const int next = ::openat(fd, "dd", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  ::close(fd);
}

struct Scanned {
  std::vector<std::string> files;
  std::size_t mostOpen = 0;
  int failures = 0;
};

Scanned Scan(FileSystem& fs, const std::string& top) {
  const MountTable mounts({{"/", kDriveFixed}});
  FolderScanRules rules;
  rules.listing.recurse = true;
  rules.listing.byName = true;
  FolderScanCalls calls;
  Scanned out;
  calls.file = [&](const std::string& folder, const FolderListing& listing, const FolderListing::Item& item) {
    out.files.push_back(folder + std::string(listing.Name(item)));
    out.mostOpen = std::max(out.mostOpen, OpenDescriptors());
  };
  calls.failed = [&](const std::string&, int) { ++out.failures; };
  ScanFolder(fs, mounts, top, rules, calls);
  return out;
}

// A tree deeper than any path the kernel takes whole is scanned whole, each file with
// its own path, a bounded number of folders open at a time; with and without helpers.
TEST(FolderScan, DeepTreeIsScannedWholeThroughOpenFolders) {
  // In memory where there is a place for it: thousands of folders made and removed
  // on a disk wait for its journal.
  if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
  test::ScratchDir dir;
  constexpr int kDepth = 2000;
  MakeDeepTree(dir.Path(), kDepth);
  PlainFs plain;
  for (FileSystem* fs : {&RealFileSystem(), static_cast<FileSystem*>(&plain)}) {
    const std::size_t before = OpenDescriptors();
    const Scanned got = Scan(*fs, dir.Path());
    EXPECT_EQ(got.failures, 0);
    ASSERT_EQ(got.files.size(), static_cast<std::size_t>(kDepth + kDepth / 100));
    // Depth first, files before subfolders: the chain down, then the side folders
    // from the deepest up.
    std::string folder = dir.Path() + "/";
    for (int level = 0; level < kDepth; ++level) {
      ASSERT_EQ(got.files[static_cast<std::size_t>(level)], folder + "f.txt") << level;
      folder += "dd/";
    }
    EXPECT_GT(got.files[kDepth - 1].size(), static_cast<std::size_t>(PATH_MAX));
    std::string side = dir.Path() + "/";
    for (int k = 0; k < 1900; ++k) side += "dd/";
    EXPECT_EQ(got.files[kDepth], side + "s/g.txt");
    EXPECT_EQ(got.files.back(), dir.Path() + "/s/g.txt");
    EXPECT_LT(got.mostOpen, before + 120);
  }
  // The tree cannot be removed by paths.
  EXPECT_EQ(std::system(("rm -rf '" + dir.Path() + "'/dd").c_str()), 0);
}

}  // namespace
}  // namespace jov
