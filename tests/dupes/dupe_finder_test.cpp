#include "dupes/dupe_finder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "crc32/crc32.h"
#include "dupes/same_contents.h"
#include "support/failing_fs.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

using test::TempDir;

std::uint32_t Crc(const std::string& s) {
  std::uint32_t c = 0xFFFFFFFFu;
  CRC32Update(s.data(), static_cast<std::uint32_t>(s.size()), c);
  return ~c;
}

constexpr const char* kMissing = "<missing>";
constexpr const char* kFolder = "<folder>";

std::vector<DupePair> RunCheck(const TempDir& dir, const std::vector<std::string>& files) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = "f" + std::to_string(i);
    if (files[i] == kFolder)
      std::filesystem::create_directory(dir.Path(name));
    else if (files[i] != kMissing)
      dir.Write(name, files[i]);
    paths.push_back(dir.Path(name));
  }
  DupeFinder finder(RealFileSystem(), paths);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(finder.ChecksumNext(), i);
  return finder.FindPairs();
}

TEST(DupeFinder, ReportsPairsOfIdenticalFiles) {
  ASSERT_EQ(Crc("plumless"), Crc("buckeroo"));  // same checksum and size, other bytes
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<DupePair> pairs;
  };
  const std::vector<Case> cases = {
      {"two identical", {"abc", "abc"}, {{0, 1}}},
      {"three identical", {"abc", "abc", "abc"}, {{0, 1}}},
      {"four identical", {"x", "abc", "abc", "abc", "abc"}, {{1, 2}, {3, 4}}},
      {"two empty", {"", "q", ""}, {{0, 2}}},
      {"checksum collision", {"plumless", "buckeroo"}, {}},
      {"collision among copies", {"plumless", "buckeroo", "plumless", "buckeroo"}, {{0, 2}, {1, 3}}},
      {"unreadable never pairs", {kMissing, "", kMissing, kFolder, kFolder}, {}},
      {"unreadable between copies", {"abc", kMissing, "abc"}, {{0, 2}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    EXPECT_EQ(RunCheck(dir, c.files), c.pairs) << c.what;
  }
}

TEST(DupeFinder, KeepsItsOwnPathsAndChecksPhases) {
  TempDir dir;
  std::vector<std::string> paths = {dir.Write("a", "1"), dir.Write("b", "1")};
  DupeFinder finder(RealFileSystem(), paths);
  paths.clear();
  EXPECT_THROW(finder.FindPairs(), std::logic_error);
  finder.ChecksumNext();
  EXPECT_FALSE(finder.ChecksumsDone());
  finder.ChecksumNext();
  EXPECT_TRUE(finder.ChecksumsDone());
  EXPECT_THROW(finder.ChecksumNext(), std::logic_error);
  EXPECT_EQ(finder.Sum(1).crc, Crc("1"));
  EXPECT_EQ(finder.Sum(1).size, 1);
  EXPECT_EQ(finder.Path(1), dir.Path("b"));
  EXPECT_EQ(finder.FindPairs(), (std::vector<DupePair>{{0, 1}}));
}

// On the real file system the next files are read ahead by helper threads: the sums
// still come in list order and equal those of one checksum at a time, unreadable
// files included; a finder dropped in the middle (an abort) stops its helpers.
TEST(DupeFinder, ReadAheadGivesTheSumsOfEachFileInListOrder) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "f" + std::to_string(i);
    if (i % 11 == 0) {
      std::filesystem::create_directory(dir.Path(name));
    } else if (i % 7 != 0) {
      dir.Write(name, std::string(static_cast<std::size_t>(i * 997 % 70000), 'x') + std::to_string(i % 13));
    }
    paths.push_back(dir.Path(name));
  }
  DupeFinder finder(RealFileSystem(), paths);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ASSERT_EQ(finder.ChecksumNext(), i);
    FileSum one;
    one.code = FileCRC32(paths[i], one.crc, one.size);
    EXPECT_EQ(finder.Sum(i).code, one.code) << i;
    EXPECT_EQ(finder.Sum(i).crc, one.crc) << i;
    if (one.code == 0) {
      EXPECT_EQ(finder.Sum(i).size, one.size) << i;
    }
  }
  for (int stopAfter : {0, 1, 5}) {
    DupeFinder stopped(RealFileSystem(), paths);
    for (int i = 0; i < stopAfter; ++i) stopped.ChecksumNext();
  }
}

// Many candidates: the pairs the program's file system finds, with its comparisons made
// ahead on threads, are those of one comparison at a time through a scripted one.
TEST(DupeFinder, ComparisonsMadeAheadGiveThePairsOfOneAtATime) {
  ASSERT_EQ(Crc("plumless"), Crc("buckeroo"));
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 240; ++i) {
    std::string bytes;
    switch (i % 6) {
      case 0:
      case 1:
        bytes = "copy " + std::to_string(i / 6);  // pairs
        break;
      case 2:
        bytes = i % 12 == 2 ? "plumless" : "buckeroo";  // one checksum, two contents
        break;
      case 3:
        bytes = "three";  // one large group
        break;
      case 4:
        bytes = "alone " + std::to_string(i);
        break;
      default:
        bytes = i % 4 == 1 ? kMissing : "copy " + std::to_string(i / 6 - 1);
    }
    const std::string name = "f" + std::to_string(i);
    if (bytes != kMissing) dir.Write(name, bytes);
    paths.push_back(dir.Path(name));
  }
  const auto pairsOn = [&](FileSystem& fs) {
    DupeFinder finder(fs, paths);
    while (!finder.ChecksumsDone()) finder.ChecksumNext();
    return finder.FindPairs();
  };
  test::FailingFs scripted;
  scripted.anyThread = false;
  const std::vector<DupePair> one = pairsOn(scripted);
  EXPECT_GT(one.size(), 60u);
  EXPECT_EQ(pairsOn(RealFileSystem()), one);
}

// Differences beyond the first block and in the last byte are found; so is a file
// that was removed or changed size after its checksum.
TEST(SameContents, ComparesSizesThenEveryByte) {
  TempDir dir;
  std::string big(700000, 'z');
  std::string late = big, last = big;
  late[600000] = 'y';
  last.back() = 'y';
  const std::string a = dir.Write("a", big);
  FileSystem& fs = RealFileSystem();
  EXPECT_TRUE(SameContents(fs, a, dir.Write("copy", big)));
  EXPECT_TRUE(SameContents(fs, a, a));
  EXPECT_FALSE(SameContents(fs, a, dir.Write("late", late)));
  EXPECT_FALSE(SameContents(fs, a, dir.Write("last", last)));
  EXPECT_FALSE(SameContents(fs, a, dir.Write("short", big.substr(1))));
  EXPECT_FALSE(SameContents(fs, a, dir.Path("missing")));
  EXPECT_TRUE(SameContents(fs, dir.Write("e1", ""), dir.Write("e2", "")));
  std::filesystem::create_directory(dir.Path("d1"));
  std::filesystem::create_directory(dir.Path("d2"));
  EXPECT_FALSE(SameContents(fs, dir.Path("d1"), dir.Path("d2")));
}

// The command line's check: a file of a size no other file has is never opened, a file
// that cannot be looked at is told, a hard link counts as a copy unless it is to be
// left out, and equal checksums of other bytes make two groups.
TEST(DupeFinder, SharedSizesOnlyReadsFilesThatMayHaveACopyAndGroupsThem) {
  ASSERT_EQ(Crc("plumless"), Crc("buckeroo"));
  TempDir dir;
  const std::vector<std::string> paths = {dir.Write("a", "plumless"), dir.Write("u", "unique size"),
                                          dir.Write("b", "buckeroo"), dir.Write("c", "plumless"),
                                          dir.Path("missing"),        dir.Path("link"),
                                          dir.Write("d", "buckeroo")};
  ASSERT_EQ(::link(paths[0].c_str(), paths[5].c_str()), 0);
  struct Case {
    bool skipHardLinks;
    std::vector<std::size_t> wanted;
    std::vector<std::vector<std::size_t>> groups;
  };
  for (const Case& c :
       {Case{false, {0, 2, 3, 5, 6}, {{0, 3, 5}, {2, 6}}}, Case{true, {0, 2, 3, 6}, {{0, 3}, {2, 6}}}}) {
    test::FailingFs fs;
    DupeOptions options;
    options.sharedSizesOnly = true;
    options.skipHardLinks = c.skipHardLinks;
    DupeFinder finder(fs, paths, options);
    EXPECT_EQ(finder.Wanted(), c.wanted);
    EXPECT_EQ(finder.LookError(4), ENOENT);
    EXPECT_EQ(finder.LookError(1), 0);
    while (!finder.ChecksumsDone()) finder.ChecksumNext();
    EXPECT_EQ(finder.FindGroups(), c.groups) << c.skipHardLinks;
    EXPECT_EQ(fs.Count(test::FsOp::kOpenAt, "/u"), 0);
  }
}

// Read ahead on helper threads as the command line reads (all of them, as far ahead as
// the helpers get), the files of a shared size are taken in list order past the ones
// left out.
TEST(DupeFinder, SharedSizesOnlyReadAheadSkipsTheFilesLeftOut) {
  TempDir dir;
  std::vector<std::string> paths;
  std::vector<std::size_t> copies;
  for (std::size_t i = 0; i < 40; ++i) {
    const bool copy = i % 3 == 0;
    paths.push_back(dir.Write("f" + std::to_string(i), copy ? std::string("same bytes") : std::string(20 + i, 'x')));
    if (copy) copies.push_back(i);
  }
  DupeOptions options;
  options.sharedSizesOnly = true;
  options.readsAll = true;
  DupeFinder finder(RealFileSystem(), paths, options);
  for (const std::size_t i : copies) EXPECT_EQ(finder.ChecksumNext(), i);
  EXPECT_TRUE(finder.ChecksumsDone());
  EXPECT_EQ(finder.FindGroups(), std::vector<std::vector<std::size_t>>{copies});
  EXPECT_EQ(finder.Sum(3).size, 10);
}

}  // namespace
}  // namespace jov
