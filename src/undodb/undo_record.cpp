#include "undodb/undo_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "base/utf8.h"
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
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void PutLe(std::string& out, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t GetLe(std::span<const char> in, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  return value;
}

void PutText(std::string& out, std::size_t at, std::string_view text) {
  const std::string_view cut = CutUtf8(text, kMaxText);
  out[at] = static_cast<char>(cut.size());
  out.replace(at + 1, cut.size(), cut);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Writes bytes to a hidden temporary file and renames it to the first record name
// that is free, starting at serial; returns the path and the serial used.
std::string WriteOneRecord(FileSystem& fs, const std::string& dir, const LocalTime& now, unsigned& serial,
                           const std::string& bytes) {
  const std::string temp = JoinPath(dir, "." + MakeUndoFileName(now) + "." + std::to_string(::getpid()) + ".tmp");
  try {
    FileHandle file(fs, temp, OpenMode::kCreate);
    file.Write(bytes.data(), bytes.size());
    file.Sync();
    file.Close();
    for (;; ++serial) {
      if (serial > kUndoMaxSerial) RaiseIoError(EEXIST);
      const std::string path = JoinPath(dir, MakeUndoFileName(now, serial));
      const int rc = fs.Rename(temp, path);
      if (rc == 0) {
        ++serial;
        return path;
      }
      if (rc != -EEXIST) RaiseIoError(-rc);
    }
  } catch (...) {
    fs.Unlink(temp);
    throw;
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
  const std::size_t count = oldPaths.size() < kUndoMaxEntries ? oldPaths.size() : kUndoMaxEntries;
  std::string out(kUndoHeaderSize + kUndoEntrySize * count, '\0');
  out.replace(0, 4, "JVU1");
  PutLe(out, 8, std::bit_cast<std::uint64_t>(stamp), 8);
  PutLe(out, 16, count, 2);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kUndoHeaderSize + kUndoEntrySize * i;
    out[at] = static_cast<char>(kUndoEntryKind);
    PutText(out, at + kOldPathOffset, oldPaths[i]);
    PutText(out, at + kNewNameOffset, i < newNames.size() ? std::string_view(newNames[i]) : std::string_view());
  }
  static_assert(kNewNameOffset == kOldPathOffset + kTextField);
  return out;
}

std::vector<std::string> WriteUndoRecord(FileSystem& fs, const std::string& undoDir, const LocalTime& now,
                                         std::span<const std::string> oldPaths, std::span<const std::string> newNames) {
  std::vector<std::string> written;
  if (!fs.DirectoryExists(undoDir)) return written;
  const double stamp = OleDateOf(now);
  unsigned serial = 0;
  std::size_t first = 0;
  do {
    const std::size_t n = std::min(kUndoMaxEntries, oldPaths.size() - first);
    const auto names = first < newNames.size() ? newNames.subspan(first) : std::span<const std::string>();
    written.push_back(
        WriteOneRecord(fs, undoDir, now, serial, EncodeUndoRecord(stamp, oldPaths.subspan(first, n), names)));
    first += n;
  } while (first < oldPaths.size());
  // The renames are durable only once the folder itself is synced.
  FileHandle folder(fs, undoDir, OpenMode::kFolder);
  folder.Sync();
  folder.Close();
  return written;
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

bool IsUndoRecordName(std::string_view name) {
  if (name.size() < 4 || name.front() == '.') return false;
  const std::string_view ext = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return ext[0] == '.' && lower(ext[1]) == 'j' && lower(ext[2]) == 'v' && lower(ext[3]) == 'u';
}

}  // namespace jov
