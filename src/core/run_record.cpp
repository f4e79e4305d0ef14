#include "core/run_record.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/executor.h"
#include "platform/filesystem.h"
#include "undodb/undo_journal.h"

namespace jov {

namespace {

// The texts of the record's entries, read from the steps themselves, not copied out.
UndoRecordDraft::EntryTexts TextsOf(std::span<const PlanStep> steps) {
  return [steps](std::size_t i, std::string& oldPath, std::string_view& newName) {
    const PlanStep& s = steps[i];
    oldPath.assign(s.Folder).append(s.OldName);
    newName = s.NewName;
  };
}

// The entries of the steps [first, end) that let an undo find each file again: its
// temporary name, its move to another folder and its identity.
void AppendStepEntries(std::string& journal, const RunPlan& plan, std::size_t first, std::size_t end) {
  journal.reserve(journal.size() + (end - first) * 21);  // the identity of each file
  for (std::size_t i = first; i < end; ++i) {
    const PlanStep& s = plan.steps[i];
    if (const std::string temp = plan.Temp(static_cast<std::uint32_t>(i)); !temp.empty()) {
      AppendJournalPaths(journal, JournalKind::kTemp, s.OldPath(), temp);
    }
    if (s.NewFolder != s.Folder) AppendJournalPaths(journal, JournalKind::kMoved, s.OldPath(), s.NewPath());
    if (s.ino != 0 && !IsConflict(s.kind) && s.kind != StepKind::kUnchanged) {
      AppendJournalInode(journal, static_cast<std::uint32_t>(i - first), s.dev, s.ino);
    }
  }
}

// The record's fields hold 255 bytes: a longer path of [first, end) is kept whole here.
void AppendWholePaths(std::string& journal, std::span<const PlanStep> steps, std::size_t first, std::size_t end) {
  for (std::size_t i = first; i < end; ++i) {
    const PlanStep& s = steps[i];
    if (s.Folder.size() + s.OldName.size() >= kUndoMaxText || s.NewName.size() >= kUndoMaxText) {
      AppendJournalWhole(journal, static_cast<std::uint32_t>(i - first), s.OldPath(), s.NewPath());
    }
  }
}

// The journal of each record file of the checked plan. The entries a reader of an
// older journal does not know (whole paths, the parts of one run, what an undo undid)
// come last. The parts of a long run are made at once on the executor: the journals
// are made after the check and before the first rename.
std::vector<std::string> JournalsOf(const RunPlan& plan, bool testRun, std::span<const std::string> undoOf) {
  const std::size_t parts = std::max<std::size_t>(1, (plan.steps.size() + kUndoMaxEntries - 1) / kUndoMaxEntries);
  const std::uint64_t run = parts > 1 ? (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}() : 0;
  std::vector<std::string> journals(parts);
  const auto chunks = static_cast<unsigned>(std::min<std::size_t>(parts, SharesFor(plan.steps.size(), true)));
  ShareOut(parts, chunks, [&](unsigned, std::size_t from, std::size_t to) {
    for (std::size_t part = from; part < to; ++part) {
      std::string journal = EncodeJournalHead(testRun);
      const std::size_t first = part * kUndoMaxEntries;
      const std::size_t end = std::min(plan.steps.size(), first + kUndoMaxEntries);
      if (!testRun) {
        AppendStepEntries(journal, plan, first, end);
        AppendWholePaths(journal, plan.steps, first, end);
      }
      if (parts > 1) {
        AppendJournalGroup(journal, run, static_cast<std::uint32_t>(part), static_cast<std::uint32_t>(parts));
      }
      for (const std::string& record : undoOf) AppendJournalUndoOf(journal, record);
      journals[part] = std::move(journal);
    }
  });
  return journals;
}

}  // namespace

std::vector<std::string> WriteRunRecord(FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                                        const RunPlan& plan, bool testRun, std::span<const std::string> undoOf) {
  if (!fs.DirectoryExists(undoDir)) return {};
  UndoRecordDraft draft(fs, undoDir, now);
  draft.Write(plan.steps.size(), TextsOf(plan.steps), nullptr);
  // Each record's journal goes into place before the record itself.
  return draft.Publish(JournalsOf(plan, testRun, undoOf));
}

RunRecordWriter::~RunRecordWriter() { Cancel(); }

void RunRecordWriter::Cancel() {
  // Not finished: a refused run, or an error. The task stops at its next piece.
  stop_ = true;
  task_.Wait();
  draft_.reset();
}

void RunRecordWriter::Begin(const RunPlan& plan) {
  if (begun_ || !CallsFromAnyThread(fs_)) return;
  begun_ = true;
  now_ = LocalTimeOf(std::chrono::system_clock::now());
  count_ = plan.steps.size();
  if (!fs_.DirectoryExists(dir_)) return;
  draft_.emplace(fs_, dir_, now_);
  steps_ = plan.steps;
  try {
    task_ = BackgroundTask([this] {
      try {
        WriteDraft(&stop_);
      } catch (...) {
        error_ = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: Finish writes the files itself.
  }
}

void RunRecordWriter::WriteDraft(const std::atomic<bool>* stop) {
  // The check changes other fields of the steps than their names.
  draft_->Write(steps_.size(), TextsOf(steps_), stop);
}

std::vector<std::string> RunRecordWriter::Finish(const RunPlan& plan, bool testRun) {
  if (!begun_) {
    now_ = LocalTimeOf(std::chrono::system_clock::now());
    return WriteRunRecord(fs_, dir_, now_, plan, testRun);
  }
  if (plan.steps.size() != count_ || (draft_ && plan.steps.data() != steps_.data()))
    throw std::logic_error("the run's plan changed after its record was begun");
  if (!draft_) return {};
  try {
    if (task_.Joinable()) {
      task_.Wait();
    } else {
      WriteDraft(nullptr);
    }
    if (error_) std::rethrow_exception(error_);
    // Each record's journal goes into place before the record itself.
    return draft_->Publish(JournalsOf(plan, testRun, {}));
  } catch (...) {
    draft_.reset();  // nothing half-written stays behind the error
    throw;
  }
}

void RecordJournal::Add(std::uint32_t step, const std::string& oldPath, const std::string& tempPath) {
  const std::size_t r = step / kUndoMaxEntries;
  if (r >= records_.size()) return;
  AppendJournal(fs_, JournalPathOf(records_[r]), {JournalKind::kTemp, oldPath, tempPath});
}

}  // namespace jov
