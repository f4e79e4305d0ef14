// The undo record format, its names, its writer and the header reader of the Undo page.
#include "undodb/undo_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/filesystem.h"
#include "support/failing_fs.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

namespace stdfs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

using test::TempDir;

const LocalTime kNoon{2024, 3, 15, 18, 0, 0, 0};

// One entry written out by hand from the layout: kind, two length-prefixed texts, zeros.
std::string HandEntry(const std::string& oldPath, const std::string& newName) {
  std::string e(641, '\0');
  e[0] = 13;
  e[1] = static_cast<char>(oldPath.size());
  std::memcpy(&e[2], oldPath.data(), oldPath.size());
  e[257] = static_cast<char>(newName.size());
  std::memcpy(&e[258], newName.data(), newName.size());
  return e;
}

TEST(UndoRecord, ThreeFilesMatchTheLayoutByteForByte) {
  const std::vector<std::string> old = {"/music/a.mp3", "/music/b.mp3", "/music/Ölfeld.mp3"};
  const std::vector<std::string> names = {"x_a.mp3", "x_b.mp3", "x_Ölfeld.mp3"};
  // 45366.75: 15 March 2024, 18:00 as an OLE date, little-endian IEEE double.
  std::string expected("JVU1\0\0\0\0", 8);
  expected += std::string("\x00\x00\x00\x00\xD8\x26\xE6\x40", 8);
  expected += std::string("\x03\x00\0\0\0\0\0\0", 8);
  for (std::size_t i = 0; i < 3; ++i) expected += HandEntry(old[i], names[i]);

  const std::string bytes = EncodeUndoRecord(OleDateOf(kNoon), old, names);
  ASSERT_EQ(bytes.size(), 1947u);
  EXPECT_EQ(bytes, expected);

  const UndoHeader h = DecodeUndoHeader(std::span<const char, 24>(bytes.data(), 24));
  EXPECT_EQ(std::string(h.Magic.data(), 4), "JVU1");
  EXPECT_EQ(h.Count, 3);
  EXPECT_DOUBLE_EQ(h.Stamp, 45366.75);
}

TEST(UndoRecord, LongTextsAreCutAt255BytesOnACharacterBoundary) {
  const std::string ascii(300, 'p');
  const std::string wide = std::string(254, 'n') + "é";  // the é would end at byte 256
  const std::string bytes = EncodeUndoRecord(0, std::vector<std::string>{ascii}, std::vector<std::string>{wide});
  EXPECT_EQ(static_cast<unsigned char>(bytes[24 + 1]), 255);
  EXPECT_EQ(bytes.substr(24 + 2, 255), ascii.substr(0, 255));
  EXPECT_EQ(static_cast<unsigned char>(bytes[24 + 257]), 254);
  EXPECT_EQ(bytes.substr(24 + 258, 255), std::string(254, 'n') + '\0');
}

TEST(UndoRecord, NamesAndStampsFollowTheClock) {
  EXPECT_EQ(MakeUndoFileName({2024, 3, 5, 7, 8, 9, 999}), "20240305-070809.JVU");
  EXPECT_EQ(MakeUndoFileName({2024, 3, 5, 7, 8, 9, 0}, 12), "20240305-070809_012.JVU");
  EXPECT_EQ(MakeUndoFileName({12345, 12, 31, 23, 59, 59, 0}), "123451231-235959.JVU");
  // A repeated name must sort after the first and before the next second.
  EXPECT_LT(MakeUndoFileName(kNoon), MakeUndoFileName(kNoon, 1));
  EXPECT_LT(MakeUndoFileName(kNoon, 999), MakeUndoFileName({2024, 3, 15, 18, 0, 1, 0}));

  EXPECT_DOUBLE_EQ(OleDateOf({1899, 12, 30, 0, 0, 0, 0}), 0.0);
  EXPECT_DOUBLE_EQ(OleDateOf({1900, 3, 1, 6, 0, 0, 0}), 61.25);
  EXPECT_DOUBLE_EQ(OleDateOf({2000, 1, 1, 0, 0, 0, 500}), 36526 + 0.5 / 86400);
}

TEST(UndoRecord, WritesTheRecordAndKeepsEarlierOnesOfTheSameSecond) {
  TempDir dir;
  const std::vector<std::string> old = {"/a/one", "/a/two"};
  const std::vector<std::string> names = {"1", "2"};
  const auto first = WriteUndoRecord(RealFileSystem(), dir.Path(), kNoon, old, names);
  const auto second = WriteUndoRecord(RealFileSystem(), dir.Path() + "/", kNoon, std::vector<std::string>{"/b"},
                                      std::vector<std::string>{"3"});
  ASSERT_EQ(first, std::vector<std::string>{dir.Path() + "/20240315-180000.JVU"});
  ASSERT_EQ(second, std::vector<std::string>{dir.Path() + "/20240315-180000_001.JVU"});
  // No temporary file stays behind, and the first record is untouched.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"20240315-180000.JVU", "20240315-180000_001.JVU"}));
  EXPECT_EQ(Slurp(first[0]), EncodeUndoRecord(OleDateOf(kNoon), old, names));
  EXPECT_EQ(ReadUndoHeader(RealFileSystem(), second[0]).Count, 1);
}

TEST(UndoRecord, TheFileWrittenInPiecesHoldsTheEncodedBytes) {
  // Enough entries for several pieces of the writer's buffer, the last one partial;
  // long texts after short ones show a piece that kept bytes of the one before.
  std::vector<std::string> old, names;
  for (std::size_t i = 0; i < 1203; ++i) {
    switch (i % 4) {
      case 0:
        old.push_back("/m/" + std::string(300, static_cast<char>('a' + i % 26)));
        names.push_back(std::string(254, 'n') + "\xC3\xA9");  // cut before the é
        break;
      case 1:
        old.push_back("/m/\xFF\xFE" + std::to_string(i));  // not UTF-8
        names.push_back("\x80" + std::to_string(i));
        break;
      case 2:
        old.push_back("/m/" + std::to_string(i));
        names.push_back({});
        break;
      default:
        old.push_back("/" + std::string(200, 'q') + "/\xE2\x82\xAC" + std::string(i % 90, 'z'));
        names.push_back("x");
    }
  }
  names.resize(1200);  // the last new names are missing: stored empty
  TempDir dir;
  const auto written = WriteUndoRecord(RealFileSystem(), dir.Path(), kNoon, old, names);
  ASSERT_EQ(written.size(), 1u);
  const std::string bytes = Slurp(written[0]);
  ASSERT_EQ(bytes.size(), 24u + 1203 * 641);
  EXPECT_TRUE(bytes == EncodeUndoRecord(OleDateOf(kNoon), old, names)) << "the file differs from the encoding";
}

// Records each hint to start the writeback, and refuses it: only the sync counts.
class WritebackFs : public FileSystem {
 public:
  std::vector<std::pair<off_t, off_t>> ranges;  // where, how many bytes
  bool CallsFromAnyThread() const override { return false; }
  int StartWriteback(int, off_t at, off_t length) override {
    ranges.emplace_back(at, length);
    return -EIO;
  }
};

TEST(UndoRecord, ALongRecordGoesToTheDiskWhileItIsWrittenAndTheHintsCannotFailIt) {
  std::vector<std::string> old(14000), names(14000);
  for (std::size_t i = 0; i < old.size(); ++i) {
    old[i] = "/music/" + std::to_string(i) + " - Artist - Title.mp3";
    names[i] = "x_" + std::to_string(i) + ".mp3";
  }
  TempDir dir;
  WritebackFs fs;
  const auto written = WriteUndoRecord(fs, dir.Path(), kNoon, old, names);
  ASSERT_EQ(written.size(), 1u);
  const std::string bytes = Slurp(written[0]);
  EXPECT_TRUE(bytes == EncodeUndoRecord(OleDateOf(kNoon), old, names)) << "the file differs from the encoding";
  // About 9 MB: two steps of at least 4 MiB, one after the other from the start, the
  // rest left to the sync.
  ASSERT_EQ(fs.ranges.size(), 2u);
  off_t next = 0;
  for (const auto& [at, length] : fs.ranges) {
    EXPECT_EQ(at, next);
    EXPECT_GE(length, 4 * 1024 * 1024);
    next = at + length;
  }
  EXPECT_LE(next, static_cast<off_t>(bytes.size()));
}

TEST(UndoRecord, NoFolderNoRecord) {
  TempDir dir;
  EXPECT_TRUE(WriteUndoRecord(RealFileSystem(), dir.Path() + "/JOV-Undo", kNoon, std::vector<std::string>{"/x"},
                              std::vector<std::string>{"y"})
                  .empty());
  EXPECT_TRUE(dir.Names().empty());
}

TEST(UndoRecord, RunsBeyondTheSixteenBitCountSpanSeveralRecords) {
  TempDir dir;
  std::vector<std::string> old(65537);
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = "/f" + std::to_string(i);
  const std::vector<std::string> names(old.size(), "n");
  const auto written = WriteUndoRecord(RealFileSystem(), dir.Path(), kNoon, old, names);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(ReadUndoHeader(RealFileSystem(), written[0]).Count, 65535);
  EXPECT_EQ(ReadUndoHeader(RealFileSystem(), written[1]).Count, 2);
  const std::string tail = Slurp(written[1]);
  ASSERT_EQ(tail.size(), 24u + 2 * 641);
  EXPECT_EQ(tail.substr(24, 641), HandEntry("/f65535", "n"));
  EXPECT_EQ(tail.substr(24 + 641, 641), HandEntry("/f65536", "n"));
}

// Another user who can write the undo folder plants links and files under the names a
// run will use: nothing is written through them, the record takes other names, and
// every file it makes is its owner's alone.
TEST(UndoRecord, PlantedLinksAndFilesAreNeverWrittenThrough) {
  TempDir dir;
  const std::string undo = dir.Path("undo");
  stdfs::create_directory(undo);
  stdfs::permissions(undo, stdfs::perms::all);
  const std::string victim = dir.File("victim", "secret");
  const std::string draft = "." + MakeUndoFileName(kNoon) + "." + std::to_string(::getpid()) + ".tmp";
  stdfs::create_symlink(victim, undo + "/" + draft);
  stdfs::create_symlink(victim, undo + "/" + JournalPathOf(MakeUndoFileName(kNoon)));
  Spit(undo + "/" + MakeUndoFileName(kNoon, 1), "planted");

  const auto written = WriteUndoRecord(RealFileSystem(), undo, kNoon, std::vector<std::string>{"/x"},
                                       std::vector<std::string>{"y"}, std::vector<std::string>{"JVJ1R"});
  EXPECT_EQ(Slurp(victim), "secret");
  ASSERT_EQ(written, std::vector<std::string>{undo + "/" + MakeUndoFileName(kNoon, 2)});
  EXPECT_EQ(Slurp(undo + "/" + MakeUndoFileName(kNoon, 1)), "planted");
  EXPECT_EQ(Slurp(JournalPathOf(written[0])), "JVJ1R");
  for (const std::string& path : {written[0], JournalPathOf(written[0])}) {
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << path;
  }
  struct stat st {};
  ASSERT_EQ(::stat(undo.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // The planted draft link is still only a link: the writer removes only its own files.
  EXPECT_TRUE(stdfs::is_symlink(undo + "/" + draft));
}

TEST(UndoRecord, FailuresRaiseAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    test::FsOp op;
    int err;
    const char* message;
  };
  const Case cases[] = {
      {"create", test::FsOp::kOpenAt, EACCES, "File access denied"},
      {"write", test::FsOp::kPWrite, ENOSPC, "Disk full"},
      {"sync", test::FsOp::kFsync, ENOSPC, "Disk full"},
      {"rename", test::FsOp::kRenameAt, EXDEV, "I/O error 18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::FailingFs fs;
    fs.FailFrom(c.op, 1, c.err);
    try {
      WriteUndoRecord(fs, dir.Path(), kNoon, std::vector<std::string>{"/x"}, std::vector<std::string>{"y"});
      ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(dir.Names().empty());
  }
  // A run of two records writes them side by side: the second sync fails while the
  // other file may be done.
  TempDir dir;
  test::FailingFs fs;
  fs.FailFrom(test::FsOp::kFsync, 2, ENOSPC);
  const std::vector<std::string> old(kUndoMaxEntries + 1, "/x");
  EXPECT_THROW(WriteUndoRecord(fs, dir.Path(), kNoon, old, std::vector<std::string>(old.size(), "y")), EInOutError);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(UndoRecord, HeaderReaderReportsShortFilesAndFolders) {
  TempDir dir;
  const std::string other = dir.Path() + "/other.jvu";
  std::string bytes = EncodeUndoRecord(1.5, std::vector<std::string>{"/a"}, std::vector<std::string>{"b"});
  bytes.replace(0, 4, "ABCD");  // the magic is not checked
  Spit(other, bytes);
  const UndoHeader h = ReadUndoHeader(RealFileSystem(), other);
  EXPECT_EQ(h.Count, 1);
  EXPECT_DOUBLE_EQ(h.Stamp, 1.5);

  const std::string shortFile = dir.Path() + "/short.JVU";
  Spit(shortFile, bytes.substr(0, 23));
  const std::string folder = dir.Path() + "/folder.jvu";
  stdfs::create_directory(folder);
  const std::pair<std::string, const char*> bad[] = {
      {shortFile, "Read beyond end of file"},
      {folder, "File access denied"},
      {dir.Path() + "/missing.JVU", "File not found"},
  };
  for (const auto& [path, message] : bad) {
    try {
      ReadUndoHeader(RealFileSystem(), path);
      ADD_FAILURE() << path;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), message) << path;
    }
  }
}

TEST(UndoRecord, HeaderReaderNeedsNoWriteAccess) {
  test::FailingFs fs;
  fs.FailWrites("", EACCES);
  TempDir dir;
  const std::string path = dir.Path() + "/r.JVU";
  Spit(path, EncodeUndoRecord(2.0, std::vector<std::string>(4, "/p"), {}));
  EXPECT_EQ(ReadUndoHeader(fs, path).Count, 4);
}

TEST(UndoRecord, ListedNames) {
  for (const char* yes : {"20240315-180000.JVU", "20240315-180000_001.JVU", "x.jvu", "A.JvU"}) {
    EXPECT_TRUE(IsUndoRecordName(yes)) << yes;
  }
  for (const char* no : {".20240315-180000.JVU.77.tmp", ".hidden.JVU", "x.jvux", "x.jv", "jvu", "x.JVU.tmp"}) {
    EXPECT_FALSE(IsUndoRecordName(no)) << no;
  }
}

}  // namespace
}  // namespace jov
