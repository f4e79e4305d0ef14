// The undo acts only on what a run of this program can have written: crafted records
// and journals aimed at a stand-in for a system folder are refused whole.
#include "undodb/undo_trust.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/undo_plan.h"
#include "platform/filesystem.h"
#include "support/scratch_dir.h"
#include "undodb/undo_journal.h"
#include "undodb/undo_record.h"

namespace jov {
namespace {

namespace stdfs = std::filesystem;

class UndoTrust : public ::testing::Test {
 protected:
  void SetUp() override {
    stdfs::create_directories(dir.Path("etc/ssh"));
    etc = dir.Path("etc") + "/";
    dir.File("etc/passwd", "root:x:0:0");
    dir.File("etc/ssh/key", "k");
    dir.File("m/x_a.mp3", "a");
    stdfs::create_directories(dir.Path("undo"));
    // Sets the mode outright, whatever the umask gave: a folder others can write is itself a
    // reason to refuse and would hide the rule a test is after.
    stdfs::permissions(dir.Path("undo"), stdfs::perms::owner_all, stdfs::perm_options::replace);
    record = dir.Path("undo/20240101-000000.JVU");
  }

  // olds holds full paths and news bare names, matched by position. Both streams are temporaries,
  // so the files are flushed and closed before planning reads them. Without j, a journal from an
  // earlier call stays in place.
  void Put(const std::vector<std::string>& olds, const std::vector<std::string>& news, const Journal* j = nullptr) {
    std::ofstream(record, std::ios::binary) << EncodeUndoRecord(45000, olds, news);
    if (j != nullptr) std::ofstream(JournalPathOf(record), std::ios::binary) << EncodeJournal(*j);
  }

  // Planning refuses with a message that holds want; nothing has moved.
  void ExpectRefused(const std::string& want) {
    try {
      UndoPlan plan = PlanUndo(RealFileSystem(), record, 1);
      // Not fatal, so the checks on the tree below still run.
      ADD_FAILURE() << "not refused";
    } catch (const UndoRecordError& e) {
      EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
    }
    EXPECT_EQ(dir.Read("etc/passwd"), "root:x:0:0");
    EXPECT_TRUE(dir.Exists("etc/ssh/key"));
    EXPECT_TRUE(dir.Exists("m/x_a.mp3"));
  }

  test::ScratchDir dir;
  std::string etc, record;
};

TEST_F(UndoTrust, CraftedEntriesAreRefusedWithTheEntryAndTheRule) {
  const std::string m = dir.Path("m") + "/";
  struct Case {
    std::vector<std::string> olds, news;
    std::string want;
  };
  // The entry number in a message counts from one: in the first case entry 1 is sound and entry 2
  // is named. m already ends in a slash, so m + "/a.mp3" holds a double slash.
  const std::vector<Case> cases = {
      {{m + "a.mp3", m + "x"}, {"x_a.mp3", "../../etc/passwd"}, "entry 2: the new name \"../../etc/passwd\""},
      {{"m/a.mp3"}, {"x_a.mp3"}, "entry 1: the path \"m/a.mp3\" is not absolute and normal"},
      {{m + "../etc/passwd"}, {"x"}, "is not absolute and normal"},
      {{m + "a.mp3", m + "b"}, {"x_a.mp3", ".."}, "entry 2: the new name \"..\" is not a single name"},
      {{m + "/a.mp3"}, {"x_a.mp3"}, "is not absolute and normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Put(c.olds, c.news);
    ExpectRefused(c.want);
  }
}

TEST_F(UndoTrust, CraftedJournalEntriesAreRefused) {
  const std::string a = dir.Path("m/a.mp3");
  struct Case {
    JournalEntry entry;
    std::string want;
  };
  // The record put with each case has the single entry m/a.mp3 to x_a.mp3. The fourth case has a
  // fitting temporary name in the wrong folder; the fifth has a fitting temporary path but an old
  // path the record lacks.
  const std::vector<Case> cases = {
      {{JournalKind::kMoved, a, etc + "passwd"}, "journal entry 1: the path \"" + etc + "passwd\" is not the new path"},
      {{JournalKind::kMoved, a, etc + "ssh"}, "is not the new path of its entry"},
      {{JournalKind::kTemp, a, etc + "passwd"}, "is not a temporary name of the run"},
      {{JournalKind::kTemp, a, etc + ".JOV1.JOVcycle"}, "is not a temporary name of the run"},
      {{JournalKind::kTemp, etc + "passwd", dir.Path("m/.JOV1.JOVcycle")}, "is not one of the record's"},
      {{JournalKind::kInode, {}, {}, 5, 1, 1}, "names no entry of the record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Journal j;
    j.entries.push_back(c.entry);
    Put({a}, {"x_a.mp3"}, &j);
    ExpectRefused(c.want);
  }
  // What the program itself writes down passes.
  Journal j;
  for (const char* name : {".JOV1f.JOVcycle", "a.mp3.JOVtemp", "_00001.mp3", ".JOV2a.JOVaside"}) {
    j.entries.push_back({JournalKind::kTemp, a, dir.Path("m/") + name});
  }
  // The folder n differs from the old path's folder m, yet this passes, while etc/ssh above, whose
  // last part is not x_a.mp3, is refused.
  j.entries.push_back({JournalKind::kMoved, a, dir.Path("n/x_a.mp3")});
  Put({a}, {"x_a.mp3"}, &j);
  EXPECT_NO_THROW(PlanUndo(RealFileSystem(), record, 1));
}

TEST_F(UndoTrust, RecordsOfAnotherUserOrInAnOpenFolderAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  Put({dir.Path("m/a.mp3")}, {"x_a.mp3"});
  ASSERT_EQ(::chown(record.c_str(), 65534, 65534), 0);
  ExpectRefused("its record belongs to another user");
  // Each cause is undone before the next is set up, so that the message can come only from the
  // rule under test.
  ASSERT_EQ(::chown(record.c_str(), 0, 0), 0);
  Journal j;
  std::ofstream(JournalPathOf(record), std::ios::binary) << EncodeJournal(j);
  ASSERT_EQ(::chown(JournalPathOf(record).c_str(), 65534, 65534), 0);
  ExpectRefused("its journal belongs to another user");
  stdfs::remove(JournalPathOf(record));
  stdfs::permissions(dir.Path("undo"), stdfs::perms::all, stdfs::perm_options::replace);
  ExpectRefused("its record lies in a folder that other users can write");
  stdfs::permissions(dir.Path("undo"), stdfs::perms::owner_all, stdfs::perm_options::replace);
  // The same record now plans its one item, which shows that owner and mode alone caused the
  // refusals.
  UndoPlan plan = PlanUndo(RealFileSystem(), record, 1);
  EXPECT_EQ(plan.items.size(), 1u);
}

TEST(UndoTrustPaths, NormalAbsolutePathsAndSingleNames) {
  for (const char* p : {"/a", "/a/b.c", "/a/.b", "/a/..b"}) EXPECT_TRUE(IsNormalAbsolutePath(p)) << p;
  // Dots count only as a whole component: "/a/..b" passes above, "/a/.." fails here.
  for (const char* p : {"", "/", "a/b", "/a/", "//a", "/a//b", "/a/./b", "/a/../b", "/a/.."}) {
    EXPECT_FALSE(IsNormalAbsolutePath(p)) << p;
  }
  for (const char* n : {"a", ".a", "..a", "a b"}) EXPECT_TRUE(IsSingleName(n)) << n;
  for (const char* n : {"", ".", "..", "a/b", "/"}) EXPECT_FALSE(IsSingleName(n)) << n;
}

}  // namespace
}  // namespace jov
