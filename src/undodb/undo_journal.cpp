/*
 * Turns journals into bytes and back, and appends single entries to a journal file. The bytes are
 * a head (magic and mode letter), then entries of a kind letter followed by little-endian numbers
 * and texts with a 32-bit length before them. WalkJournal does the parsing for both decoders, with
 * GetEntry reading what the Append functions wrote, so a change of layout must be made on both
 * sides. An entry does not state its total length, so an unknown kind cannot be skipped and ends
 * the walk.
 */
#include "undodb/undo_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/filesystem.h"
#include "platform/ioerror.h"
#include "undodb/undo_record.h"

namespace jov {

namespace {

constexpr std::string_view kMagic = "JVJ1";
// 1 GiB. ReadJournalBytes gives nothing for a larger file, which bounds the memory it asks for.
constexpr std::size_t kMaxJournal = std::size_t{1} << 30;

void PutU(std::string& out, std::uint64_t v, int bytes) {
  char le[8];
  // Low byte first whatever the machine's own order: 0x0102 in 4 bytes gives 02 01 00 00. The
  // count must not exceed 8, the size of the buffer.
  for (int i = 0; i < bytes; ++i) le[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  out.append(le, static_cast<std::size_t>(bytes));
}
void PutU32(std::string& out, std::uint32_t v) { PutU(out, v, 4); }

bool GetU64(std::string_view in, std::size_t& at, std::uint64_t& v) {
  // Needs at to be no larger than in.size(), or the unsigned subtraction would wrap round. On a
  // short input at and v stay as they were.
  if (in.size() - at < 8) return false;
  v = 0;
  // Through unsigned char, since a plain char of 0x80 or more may be negative and would set the
  // upper bits too.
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
  // The length is compared with what is left before anything is copied. On a short text at has
  // already moved past the length, which is harmless as WalkJournal then drops that position.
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

// For the kinds that hold two texts and no number. With kTemp, "a" and "bc" this adds 12 bytes:
// the letter, 01 00 00 00, "a", 02 00 00 00, "bc".
void AppendJournalPaths(std::string& out, JournalKind kind, std::string_view oldPath, std::string_view path) {
  out.push_back(static_cast<char>(kind));
  PutU32(out, static_cast<std::uint32_t>(oldPath.size()));
  out += oldPath;
  PutU32(out, static_cast<std::uint32_t>(path.size()));
  out += path;
}

void AppendJournalInode(std::string& out, std::uint32_t index, std::uint64_t dev, std::uint64_t ino) {
  // One for each file of a run: made whole, then appended once.
  char entry[21];
  // The kind is at 0, index at 1, dev at 5 and ino at 13, which makes 1 + 4 + 8 + 8 = 21 bytes.
  // GetEntry reads the numbers in the same order.
  entry[0] = static_cast<char>(JournalKind::kInode);
  for (int i = 0; i < 4; ++i) entry[1 + i] = static_cast<char>((index >> (8 * i)) & 0xFF);
  for (int i = 0; i < 8; ++i) entry[5 + i] = static_cast<char>((dev >> (8 * i)) & 0xFF);
  for (int i = 0; i < 8; ++i) entry[13 + i] = static_cast<char>((ino >> (8 * i)) & 0xFF);
  out.append(entry, sizeof entry);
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
      // A group borrows the number fields: dev is the run, index the part and ino the count of
      // parts, which is stored in 32 bits.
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

namespace {

bool IsJournal(std::string_view bytes) {
  // The size test comes first, so that the mode letter after the magic can be read.
  if (bytes.size() < kMagic.size() + 1 || bytes.substr(0, kMagic.size()) != kMagic) return false;
  const char mode = bytes[kMagic.size()];
  return mode == 'T' || mode == 'R';
}

// Reads the entry of kind e.kind at pos (after its kind byte); false for a torn one.
// With texts false the texts are passed over, not copied.
bool GetEntry(std::string_view bytes, std::size_t& pos, JournalEntry& e, bool texts) {
  // Both ways advance pos equally, so the entries after a skipped text are still found.
  const auto text = [&](std::string& into) {
    if (texts) return GetText(bytes, pos, into);
    std::uint32_t n = 0;
    if (!GetU32(bytes, pos, n) || bytes.size() - pos < n) return false;
    pos += n;
    return true;
  };
  std::uint32_t parts = 0;
  switch (e.kind) {
    case JournalKind::kInode:
      return GetU32(bytes, pos, e.index) && GetU64(bytes, pos, e.dev) && GetU64(bytes, pos, e.ino);
    case JournalKind::kWhole:
      return GetU32(bytes, pos, e.index) && text(e.oldPath) && text(e.path);
    case JournalKind::kGroup:
      if (!GetU64(bytes, pos, e.dev) || !GetU32(bytes, pos, e.index) || !GetU32(bytes, pos, parts)) return false;
      // The count is stored in 32 bits but ino has 64, hence the detour through parts.
      e.ino = parts;
      return true;
    case JournalKind::kUndoOf:
      return text(e.path);
    default:
      return text(e.oldPath) && text(e.path);
  }
}

// Calls each(entry) for the entries DecodeJournal gives, in order, until it returns
// false. The entry is filled anew for each; without texts its texts stay empty.
template <class Each>
void WalkJournal(std::string_view bytes, bool texts, Each&& each) {
  // The first entry follows the head of 5 bytes, four of magic and one of mode. Callers check the
  // head with IsJournal before they come here.
  std::size_t at = kMagic.size() + 1;
  while (at < bytes.size()) {
    JournalEntry e;
    const char kind = bytes[at];
    // These letters must match JournalKind; a kind added there but not here would end the walk.
    if (std::string_view("TMIPGU").find(kind) == std::string_view::npos) break;
    e.kind = static_cast<JournalKind>(kind);
    std::size_t pos = at + 1;
    if (!GetEntry(bytes, pos, e, texts)) break;
    // Moved on only after a complete entry, so a torn one ends the walk and those before it stand.
    at = pos;
    if (!each(std::move(e))) break;
  }
}

// The whole file of a journal, or nothing.
std::optional<std::string> ReadJournalBytes(FileSystem& fs, const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO; the file type can only be checked
  // afterwards.
  const int fd = fs.Open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  FileHandle file(fs, fd);
  struct stat st {};
  if (fs.Fstat(fd, st) < 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxJournal) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  // Cut to the count actually read, so the zero filling is not parsed as entries.
  bytes.resize(file.ReadSome(bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace

std::optional<Journal> DecodeJournal(std::string_view bytes) {
  if (!IsJournal(bytes)) return std::nullopt;
  Journal j;
  j.testRun = bytes[kMagic.size()] == 'T';
  // Most entries of a long journal are identities, the shortest kind: one a file of a
  // record at most, whatever a larger file claims.
  j.entries.reserve(std::min(bytes.size() / 21, kUndoMaxEntries + 1));
  WalkJournal(bytes, true, [&](JournalEntry&& e) {
    j.entries.push_back(std::move(e));
    return true;
  });
  return j;
}

std::optional<JournalEntry> DecodeJournalGroup(std::string_view bytes) {
  if (!IsJournal(bytes)) return std::nullopt;
  std::optional<JournalEntry> group;
  WalkJournal(bytes, false, [&](JournalEntry&& e) {
    // In a group entry ino is the count of parts, so a group of one part is passed over. Once a
    // group is found the callback returns false and the walk stops.
    if (e.kind == JournalKind::kGroup && e.ino > 1) group = std::move(e);
    return !group;
  });
  return group;
}

void AppendJournal(FileSystem& fs, const std::string& path, const JournalEntry& entry) {
  const std::string bytes = EncodeJournalEntry(entry);
  // Never through a link, and only into the user's own journal.
  const int fd = fs.Open(path, O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
  // Open returns a negative errno. ELOOP, which O_NOFOLLOW gives for a link, is reported as
  // EACCES, like a file of another owner below.
  if (fd < 0) RaiseIoError(fd == -ELOOP ? EACCES : -fd);
  FileHandle file(fs, fd);
  struct stat st {};
  if (const int rc = fs.Fstat(fd, st); rc < 0) RaiseIoError(-rc);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) RaiseIoError(EACCES);
  // The file is not opened with O_APPEND, so the position must be set to the end or the write
  // would start over the head.
  file.Seek(st.st_size);
  file.Write(bytes.data(), bytes.size());
  // Synced before returning, so that a caller may rely on the entry before it acts on it.
  file.Sync();
  file.Close();
}

std::optional<Journal> ReadJournal(FileSystem& fs, const std::string& path) {
  const std::optional<std::string> bytes = ReadJournalBytes(fs, path);
  if (!bytes) return std::nullopt;
  return DecodeJournal(*bytes);
}

// Still reads the whole file; what it saves over ReadJournal is copying the texts and collecting
// the entries.
std::optional<JournalEntry> ReadJournalGroup(FileSystem& fs, const std::string& path) {
  const std::optional<std::string> bytes = ReadJournalBytes(fs, path);
  if (!bytes) return std::nullopt;
  return DecodeJournalGroup(*bytes);
}

}  // namespace jov
