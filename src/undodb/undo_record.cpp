#include "undodb/undo_record.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>

#include "base/utf8.h"
#include "platform/executor.h"
#include "platform/filesystem.h"
#include "platform/ioerror.h"

namespace jov {
namespace {

constexpr std::size_t kTextField = 256;
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kOldPathOffset = 1;
constexpr std::size_t kNewNameOffset = 257;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::uint64_t GetLe(std::span<const char> in, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  return value;
}

// A length-prefixed text field of kTextField bytes, zero-filled after the text.
void PutText(char* at, std::string_view text) {
  const std::string_view cut = CutUtf8(text, kMaxText);
  at[0] = static_cast<char>(cut.size());
  if (!cut.empty()) std::memcpy(at + 1, cut.data(), cut.size());  // an empty view may have no data
  std::memset(at + 1 + cut.size(), 0, kMaxText - cut.size());
}

void PutHeader(char* at, double stamp, std::size_t count) {
  std::memset(at, 0, kUndoHeaderSize);
  std::memcpy(at, "JVU1", 4);
  const auto bits = std::bit_cast<std::uint64_t>(stamp);
  for (std::size_t i = 0; i < 8; ++i) at[8 + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  at[16] = static_cast<char>(count & 0xFF);
  at[17] = static_cast<char>((count >> 8) & 0xFF);
}

// Every byte of the entry at e: its kind, the two texts, zeros.
void PutEntry(char* e, std::string_view oldPath, std::string_view newName) {
  e[0] = static_cast<char>(kUndoEntryKind);
  PutText(e + kOldPathOffset, oldPath);
  PutText(e + kNewNameOffset, newName);
  constexpr std::size_t kUsed = kNewNameOffset + kTextField;
  std::memset(e + kUsed, 0, kUndoEntrySize - kUsed);
  static_assert(kNewNameOffset == kOldPathOffset + kTextField && kUsed <= kUndoEntrySize);
}

std::size_t EntryCount(std::span<const std::string> oldPaths) { return std::min(oldPaths.size(), kUndoMaxEntries); }

std::string_view NewNameAt(std::span<const std::string> newNames, std::size_t i) {
  return i < newNames.size() ? std::string_view(newNames[i]) : std::string_view();
}

// Writes the bytes EncodeUndoRecord gives for entries [first, first + count), in pieces
// of whole entries from one buffer small enough to stay in the cache: the record is
// tens of megabytes, mostly zeros, and a buffer of its size would cost page faults and
// a copy from memory. False when it stopped part-way because stop was set.
bool WriteRecordBytes(FileHandle& file, double stamp, std::size_t first, std::size_t count,
                      const UndoRecordDraft::EntryTexts& texts, const std::atomic<bool>* stop) {
  constexpr std::size_t kPieceEntries = 400;  // about 256 KiB
  // The disk starts on each few MiB as soon as they are written: the sync at the end
  // then waits for the last of them only.
  constexpr std::int64_t kWritebackStep = 4 * 1024 * 1024;
  std::vector<char> buffer(kUndoHeaderSize + kPieceEntries * kUndoEntrySize);
  PutHeader(buffer.data(), stamp, count);
  std::size_t used = kUndoHeaderSize;
  std::int64_t unsent = file.Position();
  std::string oldPath;
  for (std::size_t i = 0; i < count; ++i) {
    if (buffer.size() - used < kUndoEntrySize) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
      file.Write(buffer.data(), used);
      used = 0;
      if (file.Position() - unsent >= kWritebackStep) {
        file.StartWriteback(unsent);
        unsent = file.Position();
      }
    }
    std::string_view newName;
    texts(first + i, oldPath, newName);
    PutEntry(buffer.data() + used, oldPath, newName);
    used += kUndoEntrySize;
  }
  file.Write(buffer.data(), used);
  return true;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Every file of a record is made in the open undo folder, exclusively (a name that is
// taken, also by a link, is never written through), readable by its owner alone.
constexpr int kCreateFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK;
constexpr mode_t kRecordMode = 0600;

// Creates the companion file beside a record name, synced; false when the name is taken.
bool PlaceCompanion(FileSystem& fs, int dir, const std::string& name, const std::string& bytes) {
  const int fd = fs.OpenAt(dir, name, O_WRONLY | kCreateFlags, kRecordMode);
  if (fd == -EEXIST) return false;
  if (fd < 0) RaiseIoError(-fd);
  try {
    FileHandle file(fs, fd);
    file.Write(bytes.data(), bytes.size());
    file.Sync();
    file.Close();
  } catch (...) {
    fs.UnlinkAt(dir, name);
    throw;
  }
  return true;
}

// Renames a whole temporary record file to the first record name that is free,
// starting at serial; returns the name and the serial used. A companion is in place,
// synced, before the record appears, so no record is ever seen without it.
std::string PlaceRecord(FileSystem& fs, int dir, const LocalTime& now, unsigned& serial, const std::string& temp,
                        const std::string* companion) {
  for (;; ++serial) {
    if (serial > kUndoMaxSerial) RaiseIoError(EEXIST);
    const std::string name = MakeUndoFileName(now, serial);
    const std::string side = companion != nullptr ? JournalPathOf(name) : std::string();
    if (companion != nullptr && !PlaceCompanion(fs, dir, side, *companion)) continue;
    const int rc = fs.RenameNoReplaceAt(dir, temp, dir, name);
    if (rc == 0) {
      ++serial;
      return name;
    }
    if (companion != nullptr) fs.UnlinkAt(dir, side);
    if (rc != -EEXIST) RaiseIoError(-rc);
  }
}

}  // namespace

LocalTime LocalTimeOf(std::chrono::system_clock::time_point when) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  ::localtime_r(&secs, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  return LocalTime{tm.tm_year + 1900,
                   tm.tm_mon + 1,
                   tm.tm_mday,
                   tm.tm_hour,
                   tm.tm_min,
                   tm.tm_sec,
                   static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

double OleDateOf(const LocalTime& t) {
  const std::int64_t days =
      DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) - DaysFromCivil(1899, 12, 30);
  const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
  return static_cast<double>(days) + ms / 86400000.0;
}

std::string MakeUndoFileName(const LocalTime& now, unsigned serial) {
  char buf[64];
  if (serial == 0) {
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d.JVU", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
  } else {
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d_%03u.JVU", now.year, now.month, now.day, now.hour,
                  now.minute, now.second, serial);
  }
  return buf;
}

std::string EncodeUndoRecord(double stamp, std::span<const std::string> oldPaths,
                             std::span<const std::string> newNames) {
  const std::size_t count = EntryCount(oldPaths);
  std::string out(kUndoHeaderSize + kUndoEntrySize * count, '\0');
  PutHeader(out.data(), stamp, count);
  for (std::size_t i = 0; i < count; ++i) {
    PutEntry(out.data() + kUndoHeaderSize + kUndoEntrySize * i, oldPaths[i], NewNameAt(newNames, i));
  }
  return out;
}

std::string JournalPathOf(const std::string& recordPath) {
  const std::size_t dot = recordPath.rfind('.');
  const std::size_t slash = recordPath.rfind('/');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? recordPath.substr(0, dot) : recordPath) + ".JVJ";
}

std::string JournalPathOf(FileSystem& fs, const std::string& recordPath) {
  std::string usual = JournalPathOf(recordPath);
  struct stat st {};
  if (fs.StatAt(AT_FDCWD, usual, st, AT_SYMLINK_NOFOLLOW) == 0) return usual;
  const std::string_view name = std::string_view(recordPath).substr(recordPath.rfind('/') + 1);
  if (!IsUndoRecordName(name)) return usual;
  // ".jvu" -> ".jvj", ".Jvu" -> ".Jvj": the letter case of the record's extension.
  std::string mirrored = recordPath;
  mirrored.back() = mirrored.back() == 'u' ? 'j' : 'J';
  if (fs.StatAt(AT_FDCWD, mirrored, st, AT_SYMLINK_NOFOLLOW) == 0) return mirrored;
  return usual;
}

UndoRecordDraft::UndoRecordDraft(FileSystem& fs, std::string undoDir, const LocalTime& now)
    : fs_(fs), dir_(std::move(undoDir)), now_(now) {}

UndoRecordDraft::~UndoRecordDraft() {
  if (dirFd_ < 0) return;
  for (std::size_t k = placed_; k < temps_.size(); ++k) fs_.UnlinkAt(dirFd_, temps_[k]);
  fs_.Close(dirFd_);
}

int UndoRecordDraft::Folder() {
  if (dirFd_ >= 0) return dirFd_;
  const int fd = fs_.OpenAt(AT_FDCWD, dir_, O_RDONLY | O_DIRECTORY);
  if (fd < 0) RaiseIoError(-fd);
  dirFd_ = fd;
  // Records name the user's files and the undo trusts only what nobody else could have
  // put there: a folder of the user's that others may enter is narrowed to the owner.
  struct stat st {};
  if (fs_.Fstat(fd, st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) fs_.Chmod(dir_, 0700);
  return dirFd_;
}

bool UndoRecordDraft::Write(std::span<const std::string> oldPaths, std::span<const std::string> newNames,
                            const std::atomic<bool>* stop) {
  return Write(
      oldPaths.size(),
      [&](std::size_t i, std::string& oldPath, std::string_view& newName) {
        oldPath = oldPaths[i];
        newName = NewNameAt(newNames, i);
      },
      stop);
}

int UndoRecordDraft::CreateTemp() {
  const int dir = Folder();
  // ".NAME.JVU.PID.tmp": the name RemovePartialRecords knows, one for each file; a name
  // that is taken (a planted file or link) is passed over.
  for (unsigned serial = static_cast<unsigned>(temps_.size()) + skipped_; serial <= kUndoMaxSerial; ++serial) {
    std::string name = "." + MakeUndoFileName(now_, serial) + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = fs_.OpenAt(dir, name, O_RDWR | kCreateFlags, kRecordMode);
    if (fd == -EEXIST) {
      ++skipped_;
      continue;
    }
    if (fd < 0) RaiseIoError(-fd);
    temps_.push_back(std::move(name));
    return fd;
  }
  RaiseIoError(EEXIST);
}

bool UndoRecordDraft::Write(std::size_t count, const EntryTexts& texts, const std::atomic<bool>* stop) {
  // The files are made in order (their names follow the serials), then filled and
  // synced: a run of many records fills them side by side where the file system may be
  // called from several threads, for each waits for its disk in its sync.
  const std::size_t files = std::max<std::size_t>(1, (count + kUndoMaxEntries - 1) / kUndoMaxEntries);
  std::vector<std::unique_ptr<FileHandle>> made;
  made.reserve(files);
  for (std::size_t k = 0; k < files; ++k) made.push_back(std::make_unique<FileHandle>(fs_, CreateTemp()));
  constexpr unsigned kMostAtOnce = 4;
  const unsigned shares = CallsFromAnyThread(fs_) && files > 1
                              ? static_cast<unsigned>(std::min<std::size_t>({files, kMostAtOnce, WorkerLimit()}))
                              : 1;
  std::atomic<bool> stopped = false;
  const double stamp = OleDateOf(now_);
  ShareOut(files, shares, [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end && !stopped.load(std::memory_order_relaxed); ++k) {
      const std::size_t first = k * kUndoMaxEntries;
      FileHandle& file = *made[k];
      if (!WriteRecordBytes(file, stamp, first, std::min(kUndoMaxEntries, count - first), texts, stop)) {
        stopped = true;
        return;
      }
      file.Sync();
      file.Close();
    }
  });
  return !stopped;
}

std::vector<std::string> UndoRecordDraft::Publish(std::span<const std::string> companions) {
  std::vector<std::string> written;
  if (temps_.empty()) return written;
  const int dir = Folder();
  unsigned serial = 0;
  for (; placed_ < temps_.size(); ++placed_) {
    const std::size_t k = placed_;
    written.push_back(JoinPath(
        dir_, PlaceRecord(fs_, dir, now_, serial, temps_[k], k < companions.size() ? &companions[k] : nullptr)));
  }
  // The renames are durable only once the folder itself is synced.
  if (const int rc = fs_.Fsync(dir); rc < 0) RaiseIoError(-rc);
  return written;
}

std::vector<std::string> WriteUndoRecord(FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                                         std::span<const std::string> oldPaths, std::span<const std::string> newNames,
                                         std::span<const std::string> companions) {
  if (!fs.DirectoryExists(undoDir)) return {};
  UndoRecordDraft draft(fs, undoDir, now);
  draft.Write(oldPaths, newNames, nullptr);
  return draft.Publish(companions);
}

UndoHeader DecodeUndoHeader(std::span<const char, kUndoHeaderSize> bytes) {
  UndoHeader h;
  for (std::size_t i = 0; i < 4; ++i) h.Magic[i] = bytes[i];
  h.Stamp = std::bit_cast<double>(GetLe(bytes, 8, 8));
  h.Count = static_cast<std::uint16_t>(GetLe(bytes, 16, 2));
  return h;
}

UndoHeader ReadUndoHeader(FileSystem& fs, const std::string& path) {
  // A folder cannot be opened as a record; say so as the run-time does.
  struct stat st {};
  if (fs.Stat(path, st) == 0 && S_ISDIR(st.st_mode)) RaiseIoError(EACCES);
  FileHandle file(fs, path, OpenMode::kRead);
  std::array<char, kUndoHeaderSize> bytes{};
  file.ReadExact(bytes.data(), bytes.size());
  file.Close();
  return DecodeUndoHeader(bytes);
}

UndoRecordFile DecodeUndoRecord(std::string_view bytes) {
  if (bytes.size() < kUndoHeaderSize) throw UndoRecordError("it is shorter than a record header");
  UndoRecordFile rec;
  rec.header = DecodeUndoHeader(std::span<const char, kUndoHeaderSize>(bytes.data(), kUndoHeaderSize));
  if (std::string_view(rec.header.Magic.data(), 4) != "JVU1") throw UndoRecordError("it is not an undo record");
  const std::size_t want = kUndoHeaderSize + kUndoEntrySize * rec.header.Count;
  if (bytes.size() != want) {
    throw UndoRecordError("its size of " + std::to_string(bytes.size()) + " bytes does not fit its " +
                          std::to_string(rec.header.Count) + " entries");
  }
  rec.entries.resize(rec.header.Count);
  for (std::size_t i = 0; i < rec.header.Count; ++i) {
    const std::string_view e = bytes.substr(kUndoHeaderSize + kUndoEntrySize * i, kUndoEntrySize);
    if (static_cast<unsigned char>(e[0]) != kUndoEntryKind) {
      throw UndoRecordError("entry " + std::to_string(i + 1) + " is damaged");
    }
    const auto oldLen = static_cast<unsigned char>(e[kOldPathOffset]);
    const auto newLen = static_cast<unsigned char>(e[kNewNameOffset]);
    UndoRecordEntry& out = rec.entries[i];
    out.OldPath.assign(e.substr(kOldPathOffset + 1, oldLen));
    out.NewName.assign(e.substr(kNewNameOffset + 1, newLen));
    out.cut = oldLen == kMaxText || newLen == kMaxText;
  }
  return rec;
}

UndoRecordFile ReadUndoRecord(FileSystem& fs, const std::string& path) {
  struct stat st {};
  if (const int rc = fs.Stat(path, st); rc < 0) RaiseIoError(-rc);
  if (!S_ISREG(st.st_mode)) RaiseIoError(EACCES);
  // Larger than any record could be: not read into memory at all.
  constexpr auto kLargest = kUndoHeaderSize + kUndoEntrySize * 65535;
  if (static_cast<std::size_t>(st.st_size) > kLargest) throw UndoRecordError("it is larger than any record");
  FileHandle file(fs, path, OpenMode::kRead);
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  bytes.resize(file.ReadSome(bytes.data(), bytes.size()));
  file.Close();
  return DecodeUndoRecord(bytes);
}

void RemovePartialRecords(FileSystem& fs, const std::string& undoDir) {
  const int dir = fs.OpenAt(AT_FDCWD, undoDir, O_RDONLY | O_DIRECTORY);
  if (dir < 0) return;
  std::vector<std::string> stale, journals;
  // The records by their names without the extension, whose letter case a user may
  // have changed: "X.jvu" keeps "X.JVJ".
  std::set<std::string> records;
  fs.ReadDir(dir, [&](const DirEntry& e) {
    if (IsUndoJournalName(e.name)) journals.emplace_back(e.name);
    if (IsUndoRecordName(e.name)) records.emplace(e.name.substr(0, e.name.size() - 4));
    // ".NAME.JVU.PID.tmp", as the writer names its file until it is complete.
    const std::string_view n = e.name;
    if (n.size() < 10 || n.front() != '.' || !n.ends_with(".tmp")) return;
    const std::size_t jvu = n.find(".JVU.");
    if (jvu == std::string_view::npos) return;
    const std::string_view pid = n.substr(jvu + 5, n.size() - 4 - (jvu + 5));
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) return;
    const long id = std::stol(std::string(pid));
    if (id == ::getpid() || (::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH)) stale.emplace_back(n);
  });
  // A journal whose record never appeared: its run was killed before any rename. Left
  // alone for a while, in case another instance is writing it right now.
  const auto now = ::time(nullptr);
  for (const std::string& j : journals) {
    struct stat st {};
    if (records.count(j.substr(0, j.size() - 4)) != 0) continue;
    if (fs.StatAt(dir, j, st, AT_SYMLINK_NOFOLLOW) == 0 && now - st.st_mtime > 60) stale.push_back(j);
  }
  for (const std::string& name : stale) fs.UnlinkAt(dir, name);
  fs.Close(dir);
}

namespace {

bool HasExtension(std::string_view name, char last) {
  if (name.size() < 4 || name.front() == '.') return false;
  const std::string_view ext = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return ext[0] == '.' && lower(ext[1]) == 'j' && lower(ext[2]) == 'v' && lower(ext[3]) == last;
}

}  // namespace

bool IsUndoRecordName(std::string_view name) { return HasExtension(name, 'u'); }

bool IsUndoJournalName(std::string_view name) { return HasExtension(name, 'j'); }

}  // namespace jov
