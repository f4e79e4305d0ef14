// The journal beside an undo record: whether the run renamed or only tested, the
// temporary names it may pass files through, moves into other folders and the identity
// of each file. In place and synced before its record appears (WriteUndoRecord's
// companion), so that the undo finds every file even after a run killed half-way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "undodb/undo_record.h"  // JournalPathOf

namespace jov {

class FileSystem;

enum class JournalKind : char {
  kTemp = 'T',    // the file of oldPath may be found under path
  kMoved = 'M',   // the file of oldPath was to move to path, in another folder
  kInode = 'I',   // entry index of the record is the file dev/ino (names alone cannot
                  // tell a cycle done from one not started)
  kWhole = 'P',   // entry index of the record, cut at 255 bytes, is oldPath to path
  kGroup = 'G',   // the record is part index of ino parts of the run numbered dev
  kUndoOf = 'U',  // the record is of an undo of the record named path
};
// The kinds after kInode come after the others in a journal: a reader that does not
// know them stops there and still has the rest.

struct JournalEntry {
  JournalKind kind = JournalKind::kTemp;
  std::string oldPath;
  std::string path;
  std::uint32_t index = 0;
  std::uint64_t dev = 0, ino = 0;
};

struct Journal {
  bool testRun = false;
  std::vector<JournalEntry> entries;
};

std::string EncodeJournal(const Journal& journal);
std::string EncodeJournalEntry(const JournalEntry& entry);
// The same bytes piece by piece, for a journal of many entries: no entry is built.
std::string EncodeJournalHead(bool testRun);
void AppendJournalPaths(std::string& out, JournalKind kind, std::string_view oldPath, std::string_view path);
void AppendJournalInode(std::string& out, std::uint32_t index, std::uint64_t dev, std::uint64_t ino);
void AppendJournalWhole(std::string& out, std::uint32_t index, std::string_view oldPath, std::string_view path);
void AppendJournalGroup(std::string& out, std::uint64_t run, std::uint32_t part, std::uint32_t parts);
void AppendJournalUndoOf(std::string& out, std::string_view recordName);
// A torn last entry (a run killed while it appended) is left out: its name was never used.
std::optional<Journal> DecodeJournal(std::string_view bytes);
// The first group entry of more than one part that DecodeJournal would give, found
// without building the other entries (a listing of the records asks every journal).
std::optional<JournalEntry> DecodeJournalGroup(std::string_view bytes);

// Appends one entry and syncs it.
void AppendJournal(FileSystem& fs, const std::string& path, const JournalEntry& entry);
// Nothing when the file does not exist or is not a journal.
std::optional<Journal> ReadJournal(FileSystem& fs, const std::string& path);
// DecodeJournalGroup of the file; nothing as ReadJournal, or when it has no such entry.
std::optional<JournalEntry> ReadJournalGroup(FileSystem& fs, const std::string& path);

}  // namespace jov
