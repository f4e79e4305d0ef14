// The mount table, the I/O error texts, and the rename that never replaces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/errors.h"
#include "platform/filesystem.h"
#include "platform/ioerror.h"
#include "platform/mounts.h"
#include "platform/startup_dir.h"
#include "support/failing_fs.h"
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

// A folder is listed whole from one descriptor however often it is read, and a plain
// folder finds names in their own spelling only, whichever kind of descriptor asks.
TEST(FileSystem, ListsAFolderWholeEveryTimeFromOneDescriptor) {
  test::ScratchDir dir;
  for (int i = 0; i < 300; ++i) dir.File("file with a long name number " + std::to_string(i), "");
  FileSystem& fs = RealFileSystem();
  const int fd = fs.OpenAt(AT_FDCWD, dir.Path(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int round = 0; round < 2; ++round) {
    std::set<std::string> names;
    ASSERT_EQ(fs.ReadDir(fd, [&](const DirEntry& e) { names.emplace(e.name); }), 0);
    EXPECT_EQ(names.size(), 300u) << "round " << round;
  }
  EXPECT_FALSE(fs.IgnoresCase(fd));
  fs.Close(fd);
  const int pathFd = fs.OpenAt(AT_FDCWD, dir.Path(), O_PATH | O_DIRECTORY);
  ASSERT_GE(pathFd, 0);
  EXPECT_FALSE(fs.IgnoresCase(pathFd));
  EXPECT_EQ(fs.ReadDir(pathFd, [](const DirEntry&) {}), -EBADF);
  fs.Close(pathFd);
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

// Where renameat2 refuses the flag, a link and the old name moved aside stand in; when
// the removal fails the new link goes again, so the file never keeps two names.
TEST(FileSystem, LinkFallbackLeavesOneName) {
  test::ScratchDir dir;
  const std::string a = dir.File("a", "first");
  test::FailingFs fs;
  fs.refuseNoReplace = true;
  EXPECT_EQ(fs.Rename(a, dir.Path("b")), 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"b"});
  EXPECT_EQ(fs.Rename(dir.Path("b"), dir.File("c", "other")), -EEXIST);

  fs.FailCall(test::FsOp::kUnlinkAt, 1, EPERM);
  EXPECT_EQ(fs.Rename(dir.Path("b"), dir.Path("d")), -EPERM);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(dir.Read("b"), "first");

  fs.FailWhen(
      test::FsOp::kRenameAt, [](const test::FailingFs::Call& c) { return c.other.ends_with(".JOVaside"); }, EACCES);
  EXPECT_EQ(fs.Rename(dir.Path("b"), dir.Path("d")), -EACCES);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"b", "c"}));
}

// Another program saves its own file under the old name between the link and the
// removal of that name (as editors and sync clients save): its file stays, ours has
// the new name.
TEST(FileSystem, LinkFallbackKeepsAFileSavedUnderTheOldName) {
  test::ScratchDir dir;
  const std::string a = dir.File("a", "ours");
  const std::string theirs = dir.File(".theirs.swp", "theirs");
  test::FailingFs fs;
  fs.refuseNoReplace = true;
  bool raced = false;
  fs.before = [&](const test::FailingFs::Call& c) {
    if (raced || c.op != test::FsOp::kRenameAt || !c.other.ends_with(".JOVaside")) return;
    raced = true;
    ASSERT_EQ(::rename(theirs.c_str(), a.c_str()), 0);
  };
  EXPECT_EQ(fs.Rename(a, dir.Path("b")), 0);
  EXPECT_TRUE(raced);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(dir.Read("a"), "theirs");
  EXPECT_EQ(dir.Read("b"), "ours");
}

// No open waits for a writer or a device, and only a regular file is taken for one.
TEST(FileHandle, RefusesWhatIsNotARegularFile) {
  test::ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.Path("sub"));
  for (const std::string& path : {dir.Path("fifo"), dir.Path("sub"), std::string("/dev/null")}) {
    for (OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite}) {
      try {
        FileHandle h(RealFileSystem(), path, mode);
        ADD_FAILURE() << path << " was opened";
      } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File access denied") << path;
      }
    }
  }
  FileHandle folder(RealFileSystem(), dir.Path("sub"), OpenMode::kFolder);
  folder.Sync();
}

class ReplacingWrite : public ::testing::Test {
 protected:
  std::string Mode(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::stat(dir.Path(name).c_str(), &st), 0);
    return std::to_string(st.st_mode & 07777);
  }
  test::ScratchDir dir;
};

// A link stays a link and its target gets the bytes, also a link to a file not yet
// made; the new file keeps the old one's permission bits.
TEST_F(ReplacingWrite, WritesThroughLinksAndKeepsTheMode) {
  std::filesystem::create_directory(dir.Path("real"));
  dir.File("real/target", "old");
  ASSERT_EQ(::chmod(dir.Path("real/target").c_str(), 0640), 0);
  std::filesystem::create_symlink("real/target", dir.Path("link"));
  std::filesystem::create_symlink("link", dir.Path("link2"));
  std::filesystem::create_symlink("real/later", dir.Path("dangling"));

  WriteFileReplacing(RealFileSystem(), dir.Path("link2"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link2")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link")));
  EXPECT_EQ(dir.Read("real/target"), "new");
  EXPECT_EQ(Mode("real/target"), std::to_string(0640));

  WriteFileReplacing(RealFileSystem(), dir.Path("dangling"), "made");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("dangling")));
  EXPECT_EQ(dir.Read("real/later"), "made");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dangling", "link", "link2", "real"}));
}

// A file whose owner write bit is clear is read-only for everyone, root included; a
// FIFO is no file to replace.
TEST_F(ReplacingWrite, RefusesReadOnlyAndSpecialFiles) {
  dir.File("ro", "old");
  ASSERT_EQ(::chmod(dir.Path("ro").c_str(), 0444), 0);
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  for (const char* name : {"ro", "fifo"}) {
    try {
      WriteFileReplacing(RealFileSystem(), dir.Path(name), "new");
      ADD_FAILURE() << name << " was replaced";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), "File access denied") << name;
    }
  }
  EXPECT_EQ(dir.Read("ro"), "old");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"fifo", "ro"}));
}

// Whatever lies under the temporary name is taken away, not written through.
TEST_F(ReplacingWrite, NeverWritesThroughALinkAtTheTemporaryName) {
  dir.File("victim", "keep");
  std::filesystem::create_symlink(dir.Path("victim"), dir.Path(".cfg." + std::to_string(::getpid()) + ".tmp"));
  WriteFileReplacing(RealFileSystem(), dir.Path("cfg"), "new");
  EXPECT_EQ(dir.Read("victim"), "keep");
  EXPECT_EQ(dir.Read("cfg"), "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"cfg", "victim"}));
}

TEST(IsSystemFolder, ProgramFoldersAndTheSystemsTrees) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin/", "/home/me/.local/bin", "/opt/jovaro", "/usr/lib/jovaro",
                          "/sbin", "/x/libexec"}) {
    EXPECT_TRUE(IsSystemFolder(dir)) << dir;
  }
  for (const char* dir : {"/home/me/src/jovaro/build/default/src/qt", "/tmp/prog/", "/home/me/jovaro", "/usrx/a",
                          "/home/me/binaries", "/"}) {
    EXPECT_FALSE(IsSystemFolder(dir)) << dir;
  }
}

TEST(ChooseStartupDir, TheProgramsFolderWhenWritableElseTheUsersDataFolder) {
  test::ScratchDir dir;
  EXPECT_EQ(ChooseStartupDir(dir.Path()), dir.Path() + "/");

  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_DATA_HOME", (dir.Path() + "/data").c_str(), 1);
  // A folder that cannot be written to (here: one that is not there).
  EXPECT_EQ(ChooseStartupDir("/nonexistent/bin"), dir.Path() + "/data/jovaro/");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/data/jovaro"));
  // A writable folder of installed programs is not used either (root writes /usr/bin).
  std::filesystem::create_directories(dir.Path() + "/prefix/bin");
  EXPECT_EQ(ChooseStartupDir(dir.Path() + "/prefix/bin"), dir.Path() + "/data/jovaro/");
  EXPECT_EQ(ChooseStartupDir(dir.Path() + "/prefix/bin/"), dir.Path() + "/data/jovaro/");
  if (::access("/usr/bin", W_OK) == 0) {
    EXPECT_EQ(ChooseStartupDir("/usr/bin"), dir.Path() + "/data/jovaro/");
  }
  if (old != nullptr) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace jov
