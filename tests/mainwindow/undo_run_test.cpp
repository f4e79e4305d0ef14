// The Undo run command: what it does with each entry of a record, and the records it
// refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_window.h"
#include "undodb/undo_record.h"

namespace jov::test {
namespace {

namespace stdfs = std::filesystem;

bool Logged(const Tfrm_Main& f, const std::string& line) {
  for (const auto& l : f.dbug.Lines()) {
    if (l == line) return true;
  }
  return false;
}

// A record made by hand (as an older program leaves it: no journal beside it).
void PutRecord(TestWindow& w, const std::string& bytes) {
  stdfs::create_directories(w.dir.Path("sd/JOV-Undo"));
  std::ofstream(w.dir.Path("sd/JOV-Undo/20240101-000000.JVU"), std::ios::binary) << bytes;
  w.form->PageControl1.Open(&w.form->TabSheet4);
  w.form->undo.Select(1, 1);
}

TEST(UndoRun, EachEntryIsMovedBackSkippedOrReported) {
  TestWindow w;
  const std::string m = w.dir.Path("m") + "/";
  w.dir.Write("m/x_back.mp3", "1");
  w.dir.Write("m/old.mp3", "2");
  w.dir.Write("m/x_both.mp3", "3");
  w.dir.Write("m/both.mp3", "4");
  const std::string cut(260, 'c');
  std::vector<std::string> olds{m + "back.mp3", m + "old.mp3", m + "both.mp3", m + "gone.mp3", m + cut, m + "same"};
  std::vector<std::string> news{"x_back.mp3", "x_old.mp3", "x_both.mp3", "x_gone.mp3", "x", "same"};
  PutRecord(w, EncodeUndoRecord(45000, olds, news));
  w.form->UndoRunButton.Click();
  EXPECT_EQ(w.dir.Read("m/back.mp3"), "1");
  EXPECT_EQ(w.dir.Read("m/old.mp3"), "2");
  EXPECT_EQ(w.dir.Read("m/x_both.mp3"), "3");  // left alone
  EXPECT_EQ(w.dir.Read("m/both.mp3"), "4");
  EXPECT_FALSE(w.dir.Exists("m/x_back.mp3"));
  EXPECT_TRUE(Logged(*w.form, "[i] Renamed back \"" + m + "x_back.mp3\" to \"" + m + "back.mp3\""));
  EXPECT_TRUE(Logged(*w.form, "[i] Under its old name already: \"" + m + "old.mp3\""));
  EXPECT_TRUE(Logged(*w.form, "[#] Left alone, both names exist: \"" + m + "x_both.mp3\" and \"" + m + "both.mp3\""));
  EXPECT_TRUE(
      Logged(*w.form, "[#] Left alone, neither name exists: \"" + m + "x_gone.mp3\" nor \"" + m + "gone.mp3\""));
  EXPECT_TRUE(Logged(*w.form, "[i] Not renamed by the run: \"" + m + "same\""));
  EXPECT_EQ(w.form->status.Panel(2), "[!] Undo: 1 renamed back, 2 skipped, 3 left alone.");
  // The undo has its own record, which the page lists now.
  EXPECT_EQ(w.form->undo.Cell(2, 2), "1");
}

TEST(UndoRun, RecordThatCannotBeTrustedRenamesNothing) {
  TestWindow w;
  w.dir.Write("m/x_a.mp3", "1");
  std::string bytes =
      EncodeUndoRecord(45000, std::vector<std::string>{w.dir.Path("m/a.mp3")}, std::vector<std::string>{"x_a.mp3"});
  bytes.pop_back();
  PutRecord(w, bytes);
  w.form->UndoRunButton.Click();
  EXPECT_TRUE(w.dir.Exists("m/x_a.mp3"));
  ASSERT_EQ(w.dialogs.boxes.size(), 1u);
  EXPECT_EQ(w.dialogs.boxes[0],
            "Error: The undo record 20240101-000000.JVU cannot be used: its size of 664 bytes does not fit its 1 "
            "entries. Nothing was renamed.");
}

TEST(UndoRun, ChainOfARunGoesBackInTheRightOrder) {
  TestWindow w;
  stdfs::create_directories(w.dir.Path("sd/JOV-Undo"));
  const std::string a = w.dir.Write("m/a.txt", "a"), b = w.dir.Write("m/b.txt", "b");
  w.Add({a, b});
  w.AddFilter(3, "ba", "cb");  // a -> b, b -> c
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  ASSERT_EQ(w.dir.Read("m/c.txt"), "b");
  w.form->PageControl1.Open(&w.form->TabSheet4);
  w.form->undo.Select(1, 1);
  w.form->UndoRunButton.Click();
  EXPECT_EQ(w.dir.Read("m/a.txt"), "a");
  EXPECT_EQ(w.dir.Read("m/b.txt"), "b");
  EXPECT_FALSE(w.dir.Exists("m/c.txt"));
}

TEST(UndoRun, AsksFirstAndASecondClickWaitsForARecordChosenAgain) {
  TestWindow w;
  stdfs::create_directories(w.dir.Path("sd/JOV-Undo"));
  const std::string a = w.dir.Write("m/a.txt", "a");
  w.Add({a});
  w.AddFilter(0, "x_");
  w.form->renchk.SetChecked(true);
  w.form->gobutton.Click();
  w.form->PageControl1.Open(&w.form->TabSheet4);
  w.form->undo.Select(1, 1);
  const std::string when = w.form->undo.Cell(1, 1);
  ASSERT_FALSE(when.empty());

  // No (the default of the box) renames nothing.
  w.dialogs.AnswerConfirm(false);
  w.form->UndoRunButton.Click();
  ASSERT_EQ(w.dialogs.questions,
            std::vector<std::string>{"Confirm: Undo the run of " + when +
                                     " (1 file)?\nEach file of that run gets back the name it had before it."});
  EXPECT_TRUE(w.dir.Exists("m/x_a.txt"));
  EXPECT_EQ(w.form->status.Panel(2), "Undo cancelled.");

  w.dialogs.AnswerConfirm(true);
  w.form->UndoRunButton.Click();
  EXPECT_TRUE(w.dir.Exists("m/a.txt"));
  EXPECT_EQ(w.form->undo.RowCount() > 2 ? w.form->undo.Cell(2, 2) : "", "1");  // the undo's own record

  // A second click (Enter held on the button) neither asks nor renames: the undo's
  // own record may sit in the row now, and undoing it would redo the run.
  EXPECT_FALSE(w.form->UndoRunButton.Enabled());
  EXPECT_EQ(w.form->undo.SelTop(), -1);
  w.form->UndoRunButton.Click();
  EXPECT_EQ(w.dialogs.questions.size(), 2u);
  EXPECT_TRUE(w.dir.Exists("m/a.txt"));
  EXPECT_TRUE(w.dialogs.boxes.empty());
  w.form->undo.Select(2, 2);
  EXPECT_TRUE(w.form->UndoRunButton.Enabled());
}

}  // namespace
}  // namespace jov::test
