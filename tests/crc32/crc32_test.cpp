#include "crc32/crc32.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/failing_fs.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

using test::TempDir;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::uint32_t TableCrc(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  CRC32Update(bytes.data(), static_cast<std::uint32_t>(bytes.size()), crc);
  return ~crc;
}

TEST(CRC32Update, CheckValueAndZeroLength) {
  EXPECT_EQ(TableCrc("123456789"), 0xCBF43926u);
  std::uint32_t crc = 0x12345678u;
  CRC32Update("x", 0, crc);
  EXPECT_EQ(crc, 0x12345678u);
  CRC32UpdateFast("x", 0, crc);
  EXPECT_EQ(crc, 0x12345678u);
}

// The library routine must give exactly the table's running values, also when a
// buffer is folded in two pieces and the running value is not the initial one.
TEST(CRC32Update, FastAndTableAgreeWholeAndInPieces) {
  for (std::size_t n : {1u, 7u, 64u, 1000u, 4099u, 100000u}) {
    const std::string data = RandomBytes(n, static_cast<unsigned>(n));
    std::uint32_t whole = 0xFFFFFFFFu;
    CRC32Update(data.data(), static_cast<std::uint32_t>(n), whole);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, n / 3, n - 1, n}) {
      std::uint32_t table = 0xFFFFFFFFu;
      CRC32Update(data.data(), static_cast<std::uint32_t>(cut), table);
      CRC32Update(data.data() + cut, static_cast<std::uint32_t>(n - cut), table);
      std::uint32_t fast = 0xFFFFFFFFu;
      CRC32UpdateFast(data.data(), cut, fast);
      CRC32UpdateFast(data.data() + cut, n - cut, fast);
      EXPECT_EQ(table, whole) << n << " cut " << cut;
      EXPECT_EQ(fast, whole) << n << " cut " << cut;
    }
  }
}

// Sizes around the 32 KB block: a fault in the block loop loses or repeats bytes.
TEST(FileCRC32, WholeFileAtBlockBoundaries) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::uint32_t crc;
  };
  std::vector<Case> cases = {{"", 0u}, {"123456789", 0xCBF43926u}};
  for (std::size_t n : {32767u, 32768u, 32769u, 65536u, 65537u, 100000u}) {
    std::string b = RandomBytes(n, static_cast<unsigned>(n) + 1);
    cases.push_back({b, TableCrc(b)});
  }
  for (const Case& c : cases) {
    const std::string path = dir.Write("f", c.bytes);
    std::uint32_t crc = 1;
    std::int64_t count = -1;
    EXPECT_EQ(FileCRC32(path, crc, count), 0);
    EXPECT_EQ(crc, c.crc) << c.bytes.size();
    EXPECT_EQ(count, static_cast<std::int64_t>(c.bytes.size()));
  }
}

TEST(FileCRC32, MissingFileGivesCode2AndLeavesCount) {
  TempDir dir;
  std::uint32_t crc = 1;
  std::int64_t count = 777;
  EXPECT_EQ(FileCRC32(dir.Path("absent"), crc, count), 2);
  EXPECT_EQ(crc, 0u);
  EXPECT_EQ(count, 777);
}

// A folder or a FIFO is no file to read: refused at the open with code 5, without
// waiting for a writer, and nothing raises.
TEST(FileCRC32, FolderAndFifoAreRefusedAtTheOpen) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("sub"));
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  for (const char* name : {"sub", "fifo"}) {
    std::uint32_t crc = 1;
    std::int64_t count = 777;
    EXPECT_EQ(FileCRC32(dir.Path(name), crc, count), 5) << name;
    EXPECT_EQ(crc, 0u);
    EXPECT_EQ(count, 777);
  }
}

TEST(FileCRC32, AccessDeniedGivesCode5) {
  TempDir dir;
  const std::string path = dir.Write("f", "data");
  test::FailingFs fs;
  fs.FailFrom(test::FsOp::kOpenAt, 1, EACCES);
  std::uint32_t crc = 1;
  std::int64_t count = 5;
  EXPECT_EQ(FileCRC32(path, crc, count, fs), 5);
  EXPECT_EQ(crc, 0u);
  EXPECT_EQ(count, 5);
}

// A read-only file is checksummed like any other: it is opened for reading only.
TEST(FileCRC32, ReadOnlyFileOpenedForReadingOnly) {
  TempDir dir;
  const std::string path = dir.Write("ro", "123456789");
  ::chmod(path.c_str(), 0444);
  // Opens for writing are refused: the checksum comes only from an open for reading.
  test::FailingFs fs;
  fs.FailWrites("", EACCES);
  std::uint32_t crc = 0;
  std::int64_t count = 0;
  EXPECT_EQ(FileCRC32(path, crc, count, fs), 0);
  EXPECT_EQ(crc, 0xCBF43926u);
  EXPECT_EQ(fs.Count(test::FsOp::kOpenAt), 1);
}

// However large the reads, a failure leaves what 32 KB block reads leave: the code of
// the failed read, and the checksum and count of the whole blocks before it.
TEST(FileCRC32, ReadFailureKeepsTheBlocksBeforeIt) {
  TempDir dir;
  // Past the first large read too, where the blocks are read again from that read's start.
  const std::string bytes = RandomBytes(2200000, 9);
  const std::string path = dir.Write("f", bytes);
  for (off_t bad : {off_t{0}, off_t{40000}, off_t{32768}, off_t{131072 + 5}, off_t{299999}, off_t{1048576 + 40000},
                    off_t{2199999}}) {
    // Reads that cover the bad byte fail, as a bad sector does.
    test::FailingFs fs;
    fs.FailWhen(
        test::FsOp::kPRead,
        [bad](const test::FailingFs::Call& c) { return c.at <= bad && bad < c.at + static_cast<off_t>(c.size); }, EIO);
    const std::size_t before = static_cast<std::size_t>(bad) / 32768 * 32768;
    std::uint32_t crc = 1;
    std::int64_t count = -1;
    EXPECT_EQ(FileCRC32(path, crc, count, fs), EIO) << bad;
    EXPECT_EQ(count, static_cast<std::int64_t>(before)) << bad;
    EXPECT_EQ(crc, TableCrc(bytes.substr(0, before))) << bad;
  }
}

}  // namespace
}  // namespace jov
