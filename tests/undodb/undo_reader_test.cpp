// Reading undo records back, their journals, and the clean-up of what a killed run
// left half-written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/errors.h"
#include "platform/filesystem.h"
#include "support/scratch_dir.h"
#include "undodb/undo_journal.h"
#include "undodb/undo_listing.h"
#include "undodb/undo_record.h"

namespace jov {
namespace {

namespace stdfs = std::filesystem;

std::string Record(std::size_t count) {
  std::vector<std::string> olds, news;
  for (std::size_t i = 0; i < count; ++i) {
    olds.push_back("/m/" + std::to_string(i) + ".mp3");
    news.push_back("x_" + std::to_string(i) + ".mp3");
  }
  return EncodeUndoRecord(45000.5, olds, news);
}

TEST(UndoReader, ReadsTheEntriesBack) {
  std::vector<std::string> olds{"/m/a.mp3", "/m/" + std::string(300, 'b')}, news{"x_a.mp3", "y"};
  const UndoRecordFile rec = DecodeUndoRecord(EncodeUndoRecord(45000.5, olds, news));
  ASSERT_EQ(rec.entries.size(), 2u);
  EXPECT_EQ(rec.entries[0].OldPath, "/m/a.mp3");
  EXPECT_EQ(rec.entries[0].NewName, "x_a.mp3");
  EXPECT_FALSE(rec.entries[0].cut);
  EXPECT_EQ(rec.entries[1].OldPath.size(), 255u);
  EXPECT_TRUE(rec.entries[1].cut);  // names no file: never guessed
}

TEST(UndoReader, RefusesWhatItCannotTrust) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  std::string badMagic = Record(1);
  badMagic[3] = '2';
  std::string badKind = Record(2);
  badKind[24 + 641] = 12;
  for (const Case& c :
       std::vector<Case>{{Record(2).substr(0, 23), "it is shorter than a record header"},
                         {badMagic, "it is not an undo record"},
                         {Record(2).substr(0, 24 + 641), "its size of 665 bytes does not fit its 2 entries"},
                         {Record(1) + "x", "its size of 666 bytes does not fit its 1 entries"},
                         {badKind, "entry 2 is damaged"}}) {
    try {
      DecodeUndoRecord(c.bytes);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UndoRecordError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(UndoJournal, RoundTripAndATornLastEntry) {
  Journal j;
  j.entries.push_back({JournalKind::kTemp, "/m/a", "/m/.JOV1.JOVcycle"});
  j.entries.push_back({JournalKind::kInode, {}, {}, 7, 2049, 123456789012ULL});
  j.entries.push_back({JournalKind::kMoved, "/m/b", "/n/b"});
  const std::string bytes = EncodeJournal(j);
  const auto back = DecodeJournal(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->testRun);
  ASSERT_EQ(back->entries.size(), 3u);
  EXPECT_EQ(back->entries[0].path, "/m/.JOV1.JOVcycle");
  EXPECT_EQ(back->entries[1].index, 7u);
  EXPECT_EQ(back->entries[1].ino, 123456789012ULL);
  EXPECT_EQ(back->entries[2].path, "/n/b");
  // A run killed while it appended: the torn entry was never used, the rest counts.
  const auto torn = DecodeJournal(bytes.substr(0, bytes.size() - 2));
  ASSERT_TRUE(torn.has_value());
  EXPECT_EQ(torn->entries.size(), 2u);
  EXPECT_FALSE(DecodeJournal("JVU1R").has_value());
  Journal t;
  t.testRun = true;
  EXPECT_TRUE(DecodeJournal(EncodeJournal(t))->testRun);
}

// The group entry found by walking over the others gives what the whole decode gives:
// the first of more than one part, none past a torn or unknown entry.
TEST(UndoJournal, TheGroupEntryAloneIsTheOneTheWholeJournalHolds) {
  const auto group = [](std::uint64_t run, std::uint32_t part, std::uint32_t parts) {
    return JournalEntry{JournalKind::kGroup, {}, {}, part, run, parts};
  };
  const JournalEntry temp{JournalKind::kTemp, "/m/a", "/m/.JOV1.JOVcycle"};
  const JournalEntry inode{JournalKind::kInode, {}, {}, 7, 2049, 99};
  const JournalEntry whole{JournalKind::kWhole, "/m/" + std::string(300, 'a'), "/m/b", 3};
  const JournalEntry undoOf{JournalKind::kUndoOf, {}, "20240315-120000.JVU"};
  std::string unknown = EncodeJournal({false, {temp}});
  unknown += 'Z';
  unknown += EncodeJournalEntry(group(5, 0, 2));
  const std::string full = EncodeJournal({false, {temp, inode, whole, group(9, 1, 3), undoOf}});
  const std::vector<std::string> journals = {
      EncodeJournal({false, {temp, inode}}),
      full,
      full.substr(0, full.size() - EncodeJournalEntry(undoOf).size() - 3),  // the group torn
      EncodeJournal({true, {group(4, 0, 1), inode, group(6, 2, 4), group(7, 0, 2)}}),
      unknown,
      "JVU1R" + EncodeJournalEntry(group(1, 0, 2)),
  };
  for (std::size_t k = 0; k < journals.size(); ++k) {
    SCOPED_TRACE("journal " + std::to_string(k));
    std::optional<JournalEntry> want;
    if (const std::optional<Journal> j = DecodeJournal(journals[k])) {
      for (const JournalEntry& e : j->entries) {
        if (e.kind == JournalKind::kGroup && e.ino > 1) {
          want = e;
          break;
        }
      }
    }
    const std::optional<JournalEntry> got = DecodeJournalGroup(journals[k]);
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->dev, want->dev);
    EXPECT_EQ(got->index, want->index);
    EXPECT_EQ(got->ino, want->ino);
  }
  EXPECT_EQ(DecodeJournalGroup(full)->dev, 9u);
  EXPECT_EQ(DecodeJournalGroup(journals[3])->dev, 6u);
}

// A journal name that another user turned into a link is not appended through.
TEST(UndoJournal, AppendsNeverThroughALink) {
  test::ScratchDir dir;
  const std::string victim = dir.File("victim", "secret");
  stdfs::create_symlink(victim, dir.Path("r.JVJ"));
  EXPECT_THROW(AppendJournal(RealFileSystem(), dir.Path("r.JVJ"), {JournalKind::kTemp, "/m/a", "/m/a_00001"}),
               EInOutError);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
}

TEST(UndoReader, StartUpRemovesWhatAKilledRunLeftHalfWritten) {
  test::ScratchDir dir;
  const std::string u = dir.Path("JOV-Undo");
  stdfs::create_directories(u);
  auto put = [&](const std::string& name, std::time_t age) {
    std::ofstream(u + "/" + name) << "x";
    const timespec t[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
    ::utimensat(AT_FDCWD, (u + "/" + name).c_str(), t, 0);
  };
  put(".20240101-000000.JVU.999999999.tmp", 0);  // its writer is gone
  put(".20240101-000000.JVU.1.tmp", 0);          // its writer is running
  put("20240101-000001.JVU", 0);
  put("20240101-000001.JVJ", 3600);  // beside its record
  put("20240101-000002.JVJ", 3600);  // its record never appeared
  put("20240101-000003.JVJ", 0);     // may be being written now
  // A record a user renamed to lower case keeps its journal, renamed or not.
  put("20240101-000004.jvu", 0);
  put("20240101-000004.JVJ", 3600);
  put("20240101-000005.jvu", 0);
  put("20240101-000005.jvj", 3600);
  put("20240101-000006.jvj", 3600);  // its record never appeared
  RemovePartialRecords(RealFileSystem(), u);
  std::vector<std::string> left;
  for (const auto& e : stdfs::directory_iterator(u)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".20240101-000000.JVU.1.tmp", "20240101-000001.JVJ", "20240101-000001.JVU",
                                            "20240101-000003.JVJ", "20240101-000004.JVJ", "20240101-000004.jvu",
                                            "20240101-000005.jvj", "20240101-000005.jvu"}));
  // The readers find each journal beside its record.
  for (const char* stem : {"20240101-000001", "20240101-000004", "20240101-000005"}) {
    const std::string record = u + "/" + stem + (stem[14] == '1' ? ".JVU" : ".jvu");
    const std::string journal = JournalPathOf(RealFileSystem(), record);
    EXPECT_TRUE(stdfs::exists(journal)) << journal;
    EXPECT_EQ(journal.substr(0, journal.size() - 4), record.substr(0, record.size() - 4));
  }
  EXPECT_EQ(JournalPathOf(RealFileSystem(), u + "/20240101-000009.jvu"), u + "/20240101-000009.JVJ");
}

// The newest record is the one written last, not the one whose local-time name sorts
// last (a change of time zone between two runs).
TEST(UndoReader, RecordsByAgeFollowTheirWriting) {
  test::ScratchDir dir;
  const std::string u = dir.Path("JOV-Undo");
  stdfs::create_directories(u);
  auto put = [&](const std::string& name, std::time_t sec, long nsec) {
    std::ofstream(u + "/" + name) << "x";
    const timespec t[2] = {{sec, nsec}, {sec, nsec}};
    ::utimensat(AT_FDCWD, (u + "/" + name).c_str(), t, 0);
  };
  put("20240102-090000.JVU", 1000, 0);  // written first, in a zone ahead
  put("20240101-230000.JVU", 2000, 5);
  put("20240101-230000_001.JVU", 2000, 5);  // the same moment: by name
  put("20240101-120000.jvu", 2000, 9);      // written last
  put("20240103-000000.JVJ", 3000, 0);      // no record
  EXPECT_EQ(UndoRecordNamesByAge(RealFileSystem(), u),
            (std::vector<std::string>{"20240102-090000.JVU", "20240101-230000.JVU", "20240101-230000_001.JVU",
                                      "20240101-120000.jvu"}));
}

}  // namespace
}  // namespace jov
