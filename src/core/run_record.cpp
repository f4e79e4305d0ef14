#include "core/run_record.h"

#include <fcntl.h>

#include <algorithm>

#include "platform/filesystem.h"
#include "undodb/undo_journal.h"

namespace jov {

std::vector<std::string> WriteRunRecord(FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                                        const RunPlan& plan, bool testRun) {
  std::vector<std::string> oldPaths, newNames;
  oldPaths.reserve(plan.steps.size());
  newNames.reserve(plan.steps.size());
  for (const PlanStep& s : plan.steps) {
    oldPaths.push_back(s.OldPath());
    newNames.push_back(s.NewName);
  }
  // Each record's journal goes into place before the record itself.
  std::vector<std::string> journals;
  for (std::size_t first = 0; first < plan.steps.size() || journals.empty(); first += kUndoMaxEntries) {
    std::string& journal = journals.emplace_back(EncodeJournalHead(testRun));
    const std::size_t end = std::min(plan.steps.size(), first + kUndoMaxEntries);
    if (!testRun) journal.reserve(journal.size() + (end - first) * 21);  // the identity of each file
    for (std::size_t i = first; i < end && !testRun; ++i) {
      const PlanStep& s = plan.steps[i];
      if (!s.temp.empty()) AppendJournalPaths(journal, JournalKind::kTemp, s.OldPath(), s.temp);
      if (s.NewFolder != s.Folder) AppendJournalPaths(journal, JournalKind::kMoved, s.OldPath(), s.NewPath());
      if (s.ino != 0 && !IsConflict(s.kind) && s.kind != StepKind::kUnchanged) {
        AppendJournalInode(journal, static_cast<std::uint32_t>(i - first), s.dev, s.ino);
      }
    }
  }
  const std::vector<std::string> records = WriteUndoRecord(fs, undoDir, now, oldPaths, newNames, journals);
  return records;
}

void RecordJournal::Add(std::uint32_t step, const std::string& oldPath, const std::string& tempPath) {
  const std::size_t r = step / kUndoMaxEntries;
  if (r >= records_.size()) return;
  AppendJournal(fs_, JournalPathOf(records_[r]), {JournalKind::kTemp, oldPath, tempPath});
}

}  // namespace jov
