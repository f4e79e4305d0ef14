#include "undodb/undo_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/filesystem.h"
#include "platform/ioerror.h"
#include "undodb/undo_record.h"

namespace jov {

namespace {

constexpr std::string_view kMagic = "JVJ1";
constexpr std::size_t kMaxJournal = std::size_t{1} << 30;

void PutU(std::string& out, std::uint64_t v, int bytes) {
  char le[8];
  for (int i = 0; i < bytes; ++i) le[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  out.append(le, static_cast<std::size_t>(bytes));
}
void PutU32(std::string& out, std::uint32_t v) { PutU(out, v, 4); }

bool GetU64(std::string_view in, std::size_t& at, std::uint64_t& v) {
  if (in.size() - at < 8) return false;
  v = 0;
  for (std::size_t i = 0; i < 8; ++i) v |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  at += 8;
  return true;
}

bool GetU32(std::string_view in, std::size_t& at, std::uint32_t& v) {
  if (in.size() - at < 4) return false;
  v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  at += 4;
  return true;
}

bool GetText(std::string_view in, std::size_t& at, std::string& text) {
  std::uint32_t n = 0;
  if (!GetU32(in, at, n) || in.size() - at < n) return false;
  text.assign(in.substr(at, n));
  at += n;
  return true;
}

}  // namespace

std::string EncodeJournalHead(bool testRun) {
  std::string out(kMagic);
  out.push_back(testRun ? 'T' : 'R');
  return out;
}

void AppendJournalPaths(std::string& out, JournalKind kind, std::string_view oldPath, std::string_view path) {
  out.push_back(static_cast<char>(kind));
  PutU32(out, static_cast<std::uint32_t>(oldPath.size()));
  out += oldPath;
  PutU32(out, static_cast<std::uint32_t>(path.size()));
  out += path;
}

void AppendJournalInode(std::string& out, std::uint32_t index, std::uint64_t dev, std::uint64_t ino) {
  out.push_back(static_cast<char>(JournalKind::kInode));
  PutU32(out, index);
  PutU(out, dev, 8);
  PutU(out, ino, 8);
}

void AppendJournalWhole(std::string& out, std::uint32_t index, std::string_view oldPath, std::string_view path) {
  out.push_back(static_cast<char>(JournalKind::kWhole));
  PutU32(out, index);
  PutU32(out, static_cast<std::uint32_t>(oldPath.size()));
  out += oldPath;
  PutU32(out, static_cast<std::uint32_t>(path.size()));
  out += path;
}

void AppendJournalGroup(std::string& out, std::uint64_t run, std::uint32_t part, std::uint32_t parts) {
  out.push_back(static_cast<char>(JournalKind::kGroup));
  PutU(out, run, 8);
  PutU32(out, part);
  PutU32(out, parts);
}

void AppendJournalUndoOf(std::string& out, std::string_view recordName) {
  out.push_back(static_cast<char>(JournalKind::kUndoOf));
  PutU32(out, static_cast<std::uint32_t>(recordName.size()));
  out += recordName;
}

std::string EncodeJournalEntry(const JournalEntry& entry) {
  std::string out;
  switch (entry.kind) {
    case JournalKind::kInode:
      AppendJournalInode(out, entry.index, entry.dev, entry.ino);
      break;
    case JournalKind::kWhole:
      AppendJournalWhole(out, entry.index, entry.oldPath, entry.path);
      break;
    case JournalKind::kGroup:
      AppendJournalGroup(out, entry.dev, entry.index, static_cast<std::uint32_t>(entry.ino));
      break;
    case JournalKind::kUndoOf:
      AppendJournalUndoOf(out, entry.path);
      break;
    default:
      AppendJournalPaths(out, entry.kind, entry.oldPath, entry.path);
      break;
  }
  return out;
}

std::string EncodeJournal(const Journal& journal) {
  std::string out = EncodeJournalHead(journal.testRun);
  for (const JournalEntry& e : journal.entries) out += EncodeJournalEntry(e);
  return out;
}

std::optional<Journal> DecodeJournal(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 1 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  const char mode = bytes[kMagic.size()];
  if (mode != 'T' && mode != 'R') return std::nullopt;
  Journal j;
  j.testRun = mode == 'T';
  std::size_t at = kMagic.size() + 1;
  while (at < bytes.size()) {
    JournalEntry e;
    const char kind = bytes[at];
    if (std::string_view("TMIPGU").find(kind) == std::string_view::npos) break;
    e.kind = static_cast<JournalKind>(kind);
    std::size_t pos = at + 1;
    std::uint32_t parts = 0;
    bool whole = true;
    switch (e.kind) {
      case JournalKind::kInode:
        whole = GetU32(bytes, pos, e.index) && GetU64(bytes, pos, e.dev) && GetU64(bytes, pos, e.ino);
        break;
      case JournalKind::kWhole:
        whole = GetU32(bytes, pos, e.index) && GetText(bytes, pos, e.oldPath) && GetText(bytes, pos, e.path);
        break;
      case JournalKind::kGroup:
        whole = GetU64(bytes, pos, e.dev) && GetU32(bytes, pos, e.index) && GetU32(bytes, pos, parts);
        e.ino = parts;
        break;
      case JournalKind::kUndoOf:
        whole = GetText(bytes, pos, e.path);
        break;
      default:
        whole = GetText(bytes, pos, e.oldPath) && GetText(bytes, pos, e.path);
        break;
    }
    if (!whole) break;
    j.entries.push_back(std::move(e));
    at = pos;
  }
  return j;
}

void AppendJournal(FileSystem& fs, const std::string& path, const JournalEntry& entry) {
  const std::string bytes = EncodeJournalEntry(entry);
  // Never through a link, and only into the user's own journal.
  const int fd = fs.Open(path, O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) RaiseIoError(fd == -ELOOP ? EACCES : -fd);
  FileHandle file(fs, fd);
  struct stat st {};
  if (const int rc = fs.Fstat(fd, st); rc < 0) RaiseIoError(-rc);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) RaiseIoError(EACCES);
  file.Seek(st.st_size);
  file.Write(bytes.data(), bytes.size());
  file.Sync();
  file.Close();
}

std::optional<Journal> ReadJournal(FileSystem& fs, const std::string& path) {
  const int fd = fs.Open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  FileHandle file(fs, fd);
  struct stat st {};
  if (fs.Fstat(fd, st) < 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxJournal) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  bytes.resize(file.ReadSome(bytes.data(), bytes.size()));
  return DecodeJournal(bytes);
}

}  // namespace jov
