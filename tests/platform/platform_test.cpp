// The mount table, the I/O error texts, and the rename that never replaces.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/errors.h"
#include "platform/filesystem.h"
#include "platform/ioerror.h"
#include "platform/mounts.h"
#include "support/test_window.h"

namespace jov {
namespace {

TEST(Mounts, ClassifiesFileSystemTypes) {
  struct Case {
    const char* type;
    const char* source;
    int drive;
  } cases[] = {
      {"ext4", "", kDriveFixed},
      {"btrfs", "", kDriveFixed},
      {"tmpfs", "tmpfs", kDriveFixed},
      {"overlay", "overlay", kDriveFixed},
      {"nfs", "srv:/x", kDriveRemote},
      {"cifs", "//srv/x", kDriveRemote},
      {"fuse.sshfs", "me@h:", kDriveRemote},
      {"9p", "x", kDriveRemote},
      {"iso9660", "/dev/sr0", kDriveCdRom},
      {"udf", "", kDriveCdRom},
      {"proc", "proc", kDriveUnknown},
      {"sysfs", "sysfs", kDriveUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyMount(c.type, c.source), c.drive) << c.type;
}

TEST(Mounts, LongestMountPointPrefixHoldsThePath) {
  MountTable t({{"/", kDriveFixed}, {"/mnt/usb", kDriveRemovable}, {"/mnt/usb/net", kDriveRemote}});
  EXPECT_EQ(t.DriveTypeOf("/home/a.mp3"), kDriveFixed);
  EXPECT_EQ(t.DriveTypeOf("/mnt/usb/a.mp3"), kDriveRemovable);
  EXPECT_EQ(t.DriveTypeOf("/mnt/usbstick/a.mp3"), kDriveFixed);  // not a prefix at a separator
  EXPECT_EQ(t.DriveTypeOf("/mnt/usb/net/x/a.mp3"), kDriveRemote);
  EXPECT_EQ(t.MountPointOf("/mnt/usb"), "/mnt/usb");
  EXPECT_EQ(t.DriveTypeOf("relative/a.mp3"), kDriveNoRoot);
  t.Set("/mnt/usb/", kDriveFixed);
  EXPECT_EQ(t.DriveTypeOf("/mnt/usb/a.mp3"), kDriveFixed);
  EXPECT_EQ(MountTable().DriveTypeOf("/a"), kDriveNoRoot);
}

TEST(IoErrors, RunTimeMessages) {
  struct Case {
    int err;
    const char* message;
    int code;
  } cases[] = {
      {ENOENT, "File not found", 2},
      {EMFILE, "Too many open files", 4},
      {EACCES, "File access denied", 5},
      {EPERM, "File access denied", 5},
      {EROFS, "File access denied", 5},
      {ENOSPC, "Disk full", 101},
      {ENAMETOOLONG, "Invalid filename", 123},
      {EIO, "I/O error 5", 5},
      {EXDEV, "I/O error 18", 18},
  };
  for (const auto& c : cases) {
    const EInOutError e = IoErrorFromErrno(c.err);
    EXPECT_STREQ(e.what(), c.message) << c.err;
    EXPECT_EQ(e.Code(), c.code) << c.err;
  }
  EXPECT_EQ(IoErrorMessage(kIoReadBeyondEnd), "Read beyond end of file");
  EXPECT_EQ(IoErrorMessage(kIoBadSeek), "I/O error 131");
}

TEST(FileSystem, RenameNeverReplaces) {
  test::ScratchDir dir;
  const std::string a = dir.File("a", "first");
  const std::string b = dir.File("b", "second");
  EXPECT_EQ(RealFileSystem().Rename(a, b), -EEXIST);
  EXPECT_EQ(dir.Read("a"), "first");
  EXPECT_EQ(dir.Read("b"), "second");
  EXPECT_EQ(RealFileSystem().Rename(a, dir.Path() + "/c"), 0);
  EXPECT_EQ(dir.Read("c"), "first");
  EXPECT_EQ(RealFileSystem().Rename(a, dir.Path() + "/d"), -ENOENT);
}

TEST(FileHandle, ChecksEveryOperation) {
  test::ScratchDir dir;
  EXPECT_THROW(FileHandle(RealFileSystem(), dir.Path() + "/missing", OpenMode::kRead), EInOutError);
  FileHandle h(RealFileSystem(), dir.File("f", "abc"), OpenMode::kRead);
  char buf[4];
  h.Seek(1);
  EXPECT_EQ(h.ReadSome(buf, 4), 2u);
  h.Seek(0);
  try {
    h.ReadExact(buf, 4);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Read beyond end of file");
  }
  try {
    h.Seek(-1);
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "I/O error 131");
  }
}

}  // namespace
}  // namespace jov
