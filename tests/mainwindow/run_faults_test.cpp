// A rename run with a 3-cycle and a chain in it, failing on its k-th rename with each
// error a disk can give: no file is lost or doubled, each is under its old name, its
// new name or a temporary name written down in the journal, and the undo brings the
// old tree back byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "support/failing_fs.h"
#include "support/test_window.h"
#include "undodb/undo_journal.h"

namespace jov::test {
namespace {

namespace stdfs = std::filesystem;

// name -> content of every file of the folder (not of its subfolders).
std::map<std::string, std::string> TreeOf(const ScratchDir& dir, const std::string& sub) {
  std::map<std::string, std::string> t;
  for (const auto& e : stdfs::directory_iterator(dir.Path(sub))) {
    if (e.is_regular_file()) t[e.path().filename().string()] = dir.Read(sub + "/" + e.path().filename().string());
  }
  return t;
}

struct Fault {
  int k;
  int err;
};

class RunFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(RunFaults, NothingIsLostAndTheUndoRestoresTheTree) {
  FailingFs fs;
  TestWindow w(fs);
  stdfs::create_directories(w.dir.Path("sd/JOV-Undo"));
  std::vector<std::string> files;
  for (const char* n : {"a", "b", "c", "d", "e"}) files.push_back(w.dir.Write(std::string("m/") + n + ".txt", n));
  const auto before = TreeOf(w.dir, "m");
  // a -> b -> c -> a is a cycle, d -> e -> f a chain.
  const std::map<std::string, std::string> renamed{
      {"a.txt", "b.txt"}, {"b.txt", "c.txt"}, {"c.txt", "a.txt"}, {"d.txt", "e.txt"}, {"e.txt", "f.txt"}};
  w.Add(files);
  w.AddFilter(3, "acbzed", "zacbfe");
  // Only the renames of the user's files count, not those of the record.
  const auto usersFile = [](const FailingFs::Call& c) { return c.path.find("/JOV-Undo/") == std::string::npos; };
  fs.FailCall(FsOp::kRenameAt, GetParam().k, GetParam().err, usersFile);
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  int userRenames = 0;
  for (const auto& c : fs.calls) userRenames += c.op == FsOp::kRenameAt && usersFile(c);
  EXPECT_GE(userRenames, GetParam().k) << "the fault was not reached";
  EXPECT_TRUE(w.form->status.Panel(2).starts_with("[#] Stopped at ")) << w.form->status.Panel(2);

  // Every content once, under one of the names it may have.
  std::set<std::string> temps;
  for (const auto& e : stdfs::directory_iterator(w.dir.Path("sd/JOV-Undo"))) {
    if (e.path().extension() != ".JVJ") continue;
    const auto j = ReadJournal(RealFileSystem(), e.path().string());
    ASSERT_TRUE(j.has_value());
    for (const JournalEntry& t : j->entries) temps.insert(stdfs::path(t.path).filename().string());
  }
  const auto after = TreeOf(w.dir, "m");
  ASSERT_EQ(after.size(), before.size());
  std::set<std::string> seen;
  for (const auto& [name, content] : after) {
    EXPECT_TRUE(seen.insert(content).second) << content << " twice";
    const std::string old = content + ".txt";
    EXPECT_TRUE(name == old || name == renamed.at(old) || temps.count(name) != 0) << name << " holds " << content;
  }

  // The undo, with the disk well again.
  fs.Clear();
  w.form->PageControl1.Open(&w.form->TabSheet4);
  w.form->undo.Select(1, 1);
  w.form->UndoRunButton.Click();
  EXPECT_EQ(TreeOf(w.dir, "m"), before) << w.form->status.Panel(2);
}

std::vector<Fault> Faults() {
  std::vector<Fault> all;
  for (const int err : {EACCES, ENOSPC, EXDEV, EIO}) {
    for (int k = 1; k <= 6; ++k) all.push_back({k, err});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Matrix, RunFaults, ::testing::ValuesIn(Faults()), [](const auto& p) {
  return "Rename" + std::to_string(p.param.k) + "Errno" + std::to_string(p.param.err);
});

}  // namespace
}  // namespace jov::test
