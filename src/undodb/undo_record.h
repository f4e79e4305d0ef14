// Undo record files: one binary file per processing run in the undo folder, naming
// every file the run took and the name it was to get. The Undo page reads their headers.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jov {

class FileSystem;

constexpr std::size_t kUndoHeaderSize = 24;
constexpr std::size_t kUndoEntrySize = 641;
// The header's count is 16 bits wide; a larger run is split over several records.
constexpr std::size_t kUndoMaxEntries = 65535;
constexpr std::uint8_t kUndoEntryKind = 13;
// A text field holds this many bytes; a text of this length may have been cut.
constexpr std::size_t kUndoMaxText = 255;

// A local date and time as the clock gives it.
struct LocalTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

LocalTime LocalTimeOf(std::chrono::system_clock::time_point when);
// Whole days since 30 December 1899 plus the elapsed fraction of the day.
double OleDateOf(const LocalTime& t);

// "YYYYMMDD-HHMMSS.JVU"; a serial above 0 gives "YYYYMMDD-HHMMSS_NNN.JVU", which sorts
// after the plain name and before the names of the next second.
std::string MakeUndoFileName(const LocalTime& now, unsigned serial = 0);
constexpr unsigned kUndoMaxSerial = 999;

// The bytes of one record file. At most kUndoMaxEntries paths; a missing new name is
// stored as empty.
std::string EncodeUndoRecord(double stamp, std::span<const std::string> oldPaths,
                             std::span<const std::string> newNames);

// Writes the record of a run into undoDir and returns the full paths of the files
// written, in order: none when the folder does not exist, more than one when the run
// holds more than kUndoMaxEntries files. Each file is written whole and synced under a
// hidden temporary name, then renamed to the first free record name, so an existing
// record is never replaced. Every file is created exclusively in the open folder, never
// through a link, mode 0600; a folder of the user's that others may enter is narrowed
// to 0700. Raises EInOutError; nothing half-written is left behind.
// companions[k], when given, is written (synced) beside the k-th record file, under
// JournalPathOf its name, before that record appears.
std::vector<std::string> WriteUndoRecord(FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                                         std::span<const std::string> oldPaths, std::span<const std::string> newNames,
                                         std::span<const std::string> companions = {});

// The files of a record written whole and synced under hidden temporary names, not yet
// seen as records (WriteUndoRecord in two steps, for a writer that starts before the
// companions are known). The files not published are removed when the draft goes.
class UndoRecordDraft {
 public:
  UndoRecordDraft(FileSystem& fs, std::string undoDir, const LocalTime& now);
  ~UndoRecordDraft();
  UndoRecordDraft(const UndoRecordDraft&) = delete;
  UndoRecordDraft& operator=(const UndoRecordDraft&) = delete;

  // One file for every kUndoMaxEntries paths. Raises EInOutError. Once only. Returns
  // false, the files unfinished, when it saw stop set (a writer that gave up).
  bool Write(std::span<const std::string> oldPaths, std::span<const std::string> newNames,
             const std::atomic<bool>* stop);
  // The same for count entries whose texts texts(i, oldPath, newName) gives, read where
  // they lie instead of copied out first. The files of a long run are written side by
  // side where the file system allows it: texts may be called from several threads at
  // once (each with its own oldPath).
  using EntryTexts = std::function<void(std::size_t i, std::string& oldPath, std::string_view& newName)>;
  bool Write(std::size_t count, const EntryTexts& texts, const std::atomic<bool>* stop);
  // Puts the files in place as WriteUndoRecord does, companions and all, and syncs the
  // folder; returns the record paths. Raises EInOutError.
  std::vector<std::string> Publish(std::span<const std::string> companions);

 private:
  FileSystem& fs_;
  std::string dir_;
  LocalTime now_;
  int dirFd_ = -1;                  // the undo folder, opened at the first file
  std::vector<std::string> temps_;  // names in the folder
  std::size_t placed_ = 0;          // temps_ before this one are records now
  unsigned skipped_ = 0;            // temporary names found taken

  int Folder();
  int CreateTemp();
};

// "X.JVU" -> "X.JVJ".
std::string JournalPathOf(const std::string& recordPath);
// The journal of a record that is there: "X.JVJ", or for a record whose extension a
// user gave another letter case ("X.jvu"), a journal renamed the same way ("X.jvj")
// when only that one exists. For the readers; "X.JVJ" when neither exists.
std::string JournalPathOf(FileSystem& fs, const std::string& recordPath);

struct UndoHeader {
  std::array<char, 4> Magic{};
  double Stamp = 0;
  std::uint16_t Count = 0;
};

UndoHeader DecodeUndoHeader(std::span<const char, kUndoHeaderSize> bytes);
// Reads the first 24 bytes of a record file. Raises EInOutError: "Read beyond end of
// file" for a shorter file, "File access denied" for a folder.
UndoHeader ReadUndoHeader(FileSystem& fs, const std::string& path);

// A record that cannot be trusted: its message says why.
class UndoRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UndoRecordEntry {
  std::string OldPath;
  std::string NewName;
  bool cut = false;  // a text fills all 255 bytes: it may have been cut and names no file
};

struct UndoRecordFile {
  UndoHeader header;
  std::vector<UndoRecordEntry> entries;
};

// Checks the magic, the size for the count and each entry's kind; raises UndoRecordError.
UndoRecordFile DecodeUndoRecord(std::string_view bytes);
// Reads a whole record file: EInOutError for what cannot be read, UndoRecordError for
// what cannot be trusted.
UndoRecordFile ReadUndoRecord(FileSystem& fs, const std::string& path);

// Removes the hidden partial records that a run killed while writing left behind
// (their writer is no longer running), and journals whose record never appeared.
void RemovePartialRecords(FileSystem& fs, const std::string& undoDir);

// True for the names the Undo page lists: extension ".jvu" in any letter case, not
// starting with ".".
bool IsUndoRecordName(std::string_view name);
// The same for journals: ".jvj" in any letter case.
bool IsUndoJournalName(std::string_view name);

}  // namespace jov
