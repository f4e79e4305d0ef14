// The check of a plan asks the folder listing first: only what the listing cannot tell
// for sure (a name like another in letter case or normal form, a folder with a name
// that is not UTF-8) goes to the disk.
#include "cli/listing_fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace jov::cli {
namespace {

class CountingStats : public FileSystem {
 public:
  int StatAt(int dir, const std::string& path, struct stat& st, int flags) override {
    ++stats;
    return FileSystem::StatAt(dir, path, st, flags);
  }
  int stats = 0;
};

struct Case {
  const char* name;  // asked about
  int result;        // 0 or -ENOENT
  bool askedTheDisk;
};

class ListingFsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.Path() + "/";
    for (const char* f : {"Song.mp3", "a.txt", "A.TXT", "caf\xc3\xa9.txt"}) std::ofstream(folder_ + f) << f;
    FolderListings::Listing& listing = listings_.Of(folder_);
    struct stat st {};
    for (const char* f : {"Song.mp3", "a.txt", "A.TXT", "caf\xc3\xa9.txt"}) {
      ASSERT_EQ(::stat((folder_ + f).c_str(), &st), 0);
      listing.Add(f, st.st_ino, S_IFREG);
    }
    listing.Seal();
  }
  int Ask(ListingFs& fs, const std::string& name, struct stat& st) {
    const int fd = fs.OpenAt(AT_FDCWD, folder_, O_PATH | O_DIRECTORY);
    const int rc = fs.StatAt(fd, name, st, AT_SYMLINK_NOFOLLOW);
    fs.Close(fd);
    return rc;
  }

  test::ScratchDir dir_;
  std::string folder_;
  FolderListings listings_;
};

TEST_F(ListingFsTest, AnswersWhatTheListingTellsForSure) {
  const Case cases[] = {
      {"Song.mp3", 0, false},               // listed, nothing like it
      {"new.mp3", -ENOENT, false},          // nothing like it at all
      {"song.MP3", -ENOENT, true},          // like Song.mp3: one file on a case-insensitive disk
      {"a.txt", 0, true},                   // listed, but A.TXT is like it
      {"CAF\xc3\x89.txt", -ENOENT, true},   // like café.txt in Unicode letter case
      {"cafe\xcc\x81.txt", -ENOENT, true},  // like café.txt in another normal form
  };
  for (const Case& c : cases) {
    CountingStats disk;
    ListingFs fs(disk, listings_);
    struct stat st {};
    EXPECT_EQ(Ask(fs, c.name, st), c.result) << c.name;
    EXPECT_EQ(disk.stats > 0, c.askedTheDisk) << c.name;
  }
}

TEST_F(ListingFsTest, ListedNameHasItsFileIdentity) {
  CountingStats disk;
  ListingFs fs(disk, listings_);
  struct stat listed {
  }, real{};
  ASSERT_EQ(Ask(fs, "Song.mp3", listed), 0);
  ASSERT_EQ(::lstat((folder_ + "Song.mp3").c_str(), &real), 0);
  EXPECT_EQ(listed.st_ino, real.st_ino);
  EXPECT_EQ(listed.st_dev, real.st_dev);
}

TEST_F(ListingFsTest, NameThatIsNotUtf8MakesTheDiskAnswerEverything) {
  listings_.Of(folder_).Add("bad\xff", 1, S_IFREG);
  listings_.Of(folder_).Seal();
  CountingStats disk;
  ListingFs fs(disk, listings_);
  struct stat st {};
  EXPECT_EQ(Ask(fs, "new.mp3", st), -ENOENT);
  EXPECT_EQ(disk.stats, 1);
}

TEST_F(ListingFsTest, FolderWithoutListingGoesToTheDisk) {
  FolderListings none;
  CountingStats disk;
  ListingFs fs(disk, none);
  struct stat st {};
  EXPECT_EQ(Ask(fs, "Song.mp3", st), 0);
  EXPECT_EQ(disk.stats, 1);
}

}  // namespace
}  // namespace jov::cli
