// The journal beside an undo record: whether the run renamed or only tested, the
// temporary names it may pass files through, and moves into other folders. Written and
// synced with the record, before the first rename, so that the undo finds every file
// even after a run killed half-way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jov {

class FileSystem;

enum class JournalKind : char {
  kTemp = 'T',   // the file of oldPath may be found under path
  kMoved = 'M',  // the file of oldPath was to move to path, in another folder
};

struct JournalEntry {
  JournalKind kind = JournalKind::kTemp;
  std::string oldPath;
  std::string path;
};

struct Journal {
  bool testRun = false;
  std::vector<JournalEntry> entries;
};

// "X.JVU" -> "X.JVJ".
std::string JournalPathOf(const std::string& recordPath);

std::string EncodeJournal(const Journal& journal);
std::string EncodeJournalEntry(const JournalEntry& entry);
// A torn last entry (a run killed while it appended) is left out: its name was never used.
std::optional<Journal> DecodeJournal(std::string_view bytes);

// Creates the journal (never replacing a file) and syncs it.
void WriteJournal(FileSystem& fs, const std::string& path, const Journal& journal);
// Appends one entry and syncs it.
void AppendJournal(FileSystem& fs, const std::string& path, const JournalEntry& entry);
// Nothing when the file does not exist or is not a journal.
std::optional<Journal> ReadJournal(FileSystem& fs, const std::string& path);

}  // namespace jov
