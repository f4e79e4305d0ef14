// The mount table is live: a mount attached after start-up is seen at the next query,
// and a symbolic link counts for the mount it leads into. The real mounts are made in a
// mount namespace of this test's own, so nothing outside sees them.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/mounts.h"
#include "support/test_window.h"

namespace jov {
namespace {

// A tmpfs at path for as long as the object lives.
class TmpfsMount {
 public:
  explicit TmpfsMount(std::string path, const char* source = "tmpfs") : path_(std::move(path)) {
    std::filesystem::create_directories(path_);
    mounted_ = ::mount(source, path_.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  ~TmpfsMount() { Unmount(); }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  bool Mounted() const { return mounted_; }
  void Unmount() {
    if (mounted_) ::umount(path_.c_str());
    mounted_ = false;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// A mount namespace of the test's own, where mounts may be made; false when the test
// may not (not root).
bool PrivateMounts() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST(LiveMounts, LinkCountsForTheMountItLeadsInto) {
  test::ScratchDir dir;
  std::filesystem::create_directories(dir.Path("usb"));
  dir.File("usb/song.mp3");
  std::filesystem::create_symlink(dir.Path("usb/song.mp3"), dir.Path("link.mp3"));
  std::filesystem::create_directory_symlink(dir.Path("usb"), dir.Path("linkdir"));
  MountTable table({{"/", kDriveFixed}, {ResolvedPath(dir.Path("usb")), kDriveRemovable}});
  EXPECT_EQ(table.DriveTypeOf(dir.Path("link.mp3")), kDriveRemovable);
  EXPECT_EQ(table.DriveTypeOf(dir.Path("linkdir/new.mp3")), kDriveRemovable);
  EXPECT_EQ(table.DriveTypeOf(dir.Path("usb/../other.mp3")), kDriveFixed);
  EXPECT_EQ(table.MountPointOf(dir.Path("link.mp3")), ResolvedPath(dir.Path("usb")));
}

// The whole list of a run at once: a folder of many files is listed once, its links
// still counted for the mount they lead into; a few files are looked at one by one.
TEST(LiveMounts, LookupOfAWholeListTellsLinksFromFiles) {
  test::ScratchDir dir;
  std::filesystem::create_directories(dir.Path("usb"));
  std::filesystem::create_directories(dir.Path("sub/mnt"));
  dir.File("usb/song.mp3");
  const std::string usb = ResolvedPath(dir.Path("usb"));
  const std::string mnt = ResolvedPath(dir.Path("sub/mnt"));
  MountTable table({{"/", kDriveFixed, 1}, {usb, kDriveRemovable, 2}, {mnt, kDriveRemote, 3}});
  for (const int many : {3, 100}) {
    std::vector<std::string> paths;
    for (int i = 0; i < many; ++i) paths.push_back(dir.File("big" + std::to_string(many) + "/f" + std::to_string(i)));
    const std::string link = dir.Path("big" + std::to_string(many) + "/link.mp3");
    std::filesystem::create_symlink(dir.Path("usb/song.mp3"), link);
    paths.push_back(link);
    paths.push_back(dir.Path("sub/mnt"));  // a name in its folder is a mount point
    MountTable::Lookup lookup(table);
    lookup.Prepare(paths);
    EXPECT_EQ(lookup.KeyOf(paths[0]), table.MountKeyOf(paths[0])) << many;
    EXPECT_EQ(lookup.KeyOf(link), table.MountKeyOf(link)) << many;
    EXPECT_TRUE(lookup.KeyOf(link).starts_with(usb + "#")) << many;
    EXPECT_TRUE(lookup.KeyOf(dir.Path("sub/mnt")).starts_with(mnt + "#")) << many;
  }
}

TEST(LiveMounts, MountAttachedLaterIsSeenAtTheNextQuery) {
  if (!PrivateMounts()) GTEST_SKIP() << "cannot make a mount namespace (needs root): real mounts not tested";
  test::ScratchDir dir;
  const std::string usb = ResolvedPath(dir.Path()) + "/usb";
  const MountTable table = MountTable::FromSystem();
  const std::string before = table.MountPointOf(usb + "/a.mp3");
  ASSERT_NE(before, usb);
  {
    TmpfsMount mount(usb);
    ASSERT_TRUE(mount.Mounted());
    EXPECT_EQ(table.MountPointOf(usb + "/a.mp3"), usb);
    std::filesystem::create_symlink(usb, dir.Path("link"));
    EXPECT_EQ(table.MountPointOf(dir.Path("link") + "/a.mp3"), usb);
    mount.Unmount();
    EXPECT_EQ(table.MountPointOf(usb + "/a.mp3"), before);
  }
}

// Through the window: files on a mount attached after start-up, directly or through a
// link, are dropped before the run like those of a removable drive.
TEST(LiveMounts, FilesOnALaterMountAreNotProcessed) {
  if (!PrivateMounts()) GTEST_SKIP() << "cannot make a mount namespace (needs root): real mounts not tested";
  test::TestWindow w;
  const std::string fixed = w.dir.File("fixed.mp3");
  {
    TmpfsMount mount(w.dir.Path("usb"));
    ASSERT_TRUE(mount.Mounted());
    const std::string onUsb = w.dir.File("usb/late.mp3");
    std::filesystem::create_symlink(onUsb, w.dir.Path("link.mp3"));
    w.Add({onUsb, w.dir.Path("link.mp3"), fixed});
    w.AddFilter(0, "x_");
    w.form->dbug.Clear();
    w.form->gobutton.Click();
    EXPECT_EQ(w.form->FileList.Entries(), std::vector<std::string>{fixed});
    const auto log = w.form->dbug.Lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Processing 1 valid files out of 3!"), log.end());
    for (const auto& name : {"usb/late.mp3", "link.mp3"}) EXPECT_TRUE(w.dir.Exists(name)) << name;
  }
}

// A fixed disk that was there at start-up, taken away and followed by another drive at
// the same point: the new one was attached later and counts as not fixed. (The kernel
// may give it the freed mount ID: the drive is told apart by what is mounted.)
TEST(LiveMounts, NewMountAtAnOldPointIsNotTheOldOne) {
  if (!PrivateMounts()) GTEST_SKIP() << "cannot make a mount namespace (needs root): real mounts not tested";
  test::ScratchDir outer;
  std::optional<TmpfsMount> first(std::in_place, outer.Path("disk"), "disk");
  ASSERT_TRUE(first->Mounted());
  test::TestWindow w;
  const auto run = [&](const std::string& file) {
    w.form->ClearListButton.Click();
    w.Add({file});
    w.form->dbug.Clear();
    w.form->gobutton.Click();
    return w.form->FileList.Count();
  };
  w.AddFilter(0, "x_");
  EXPECT_EQ(run(outer.File("disk/a.mp3")), 1u);  // a tmpfs present at start-up is fixed
  first.reset();
  TmpfsMount second(outer.Path("disk"), "stick");
  ASSERT_TRUE(second.Mounted());
  EXPECT_EQ(run(outer.File("disk/b.mp3")), 0u);
}

}  // namespace
}  // namespace jov
