#include "undodb/undo_trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "platform/filesystem.h"

namespace jov {

namespace {

std::string_view FolderOf(std::string_view path) { return path.substr(0, path.rfind('/') + 1); }
std::string_view NameOf(std::string_view path) { return path.substr(path.rfind('/') + 1); }

bool IsHex(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789abcdefABCDEF") == s.npos; }
bool IsDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == s.npos; }

}  // namespace

// The names the commit passes a file through in the folder of oldPath: ".JOV<hex>.JOVcycle"
// (cycles), "<old name>.JOVtemp" (letter case), ".JOV<hex>.JOVaside" (the link fallback)
// and "_NNNNN<extension>" (the numbered names of a case-blind volume).
bool IsTempNameOf(std::string_view path, std::string_view oldPath) {
  if (!IsNormalAbsolutePath(path) || FolderOf(path) != FolderOf(oldPath)) return false;
  const std::string_view name = NameOf(path);
  for (std::string_view tail : {".JOVcycle", ".JOVaside"}) {
    if (name.starts_with(".JOV") && name.ends_with(tail) && IsHex(name.substr(4, name.size() - 4 - tail.size()))) {
      return true;
    }
  }
  if (name == std::string(NameOf(oldPath)) + ".JOVtemp") return true;
  if (name.size() < 6 || name[0] != '_' || !IsDigits(name.substr(1, 5))) return false;
  const std::string_view ext = name.substr(6);
  return ext.empty() || (ext[0] == '.' && ext.find('/') == ext.npos);
}

namespace {

[[noreturn]] void Refuse(const std::string& why) { throw UndoRecordError(why); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The file is the user's own, and its folder is the user's (or root's) and closed to others.
void CheckOwned(FileSystem& fs, const std::string& path, const char* what) {
  const uid_t me = ::geteuid();
  struct stat st {};
  if (fs.StatAt(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW) != 0) return;  // the reader reports it
  if (st.st_uid != me) Refuse(std::string("its ") + what + " belongs to another user");
  std::string folder(FolderOf(path));
  if (folder.empty()) folder = ".";
  struct stat dir {};
  if (fs.StatAt(AT_FDCWD, folder, dir, 0) != 0) return;
  if ((dir.st_uid != me && dir.st_uid != 0) || (dir.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    Refuse(std::string("its ") + what + " lies in a folder that other users can write");
  }
}

}  // namespace

bool IsNormalAbsolutePath(std::string_view path) {
  if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
  for (std::size_t at = 1; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = end + 1;
  }
  return true;
}

bool IsSingleName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos;
}

void CheckJournalOwned(FileSystem& fs, const std::string& journalPath) { CheckOwned(fs, journalPath, "journal"); }

namespace {

using EntriesByOld = std::unordered_map<std::string_view, const UndoRecordEntry*>;

// The start of a refusal's message for entry i (from 0) of the record or the journal.
std::string EntryText(const char* what, std::size_t i) { return what + std::to_string(i + 1) + ": "; }

// Each entry the run acted on has a normal path and a single new name.
void CheckRecordEntries(const UndoRecordFile& record) {
  for (std::size_t i = 0; i < record.entries.size(); ++i) {
    const UndoRecordEntry& e = record.entries[i];
    if (e.cut) continue;  // names no file and is never acted on
    if (!IsNormalAbsolutePath(e.OldPath))
      Refuse(EntryText("entry ", i) + "the path " + Quoted(e.OldPath) + " is not absolute and normal");
    // An empty new name is an entry the run did not rename.
    if (!e.NewName.empty() && !IsSingleName(e.NewName)) {
      Refuse(EntryText("entry ", i) + "the new name " + Quoted(e.NewName) + " is not a single name");
    }
  }
}

// The entries the run acted on by old path, for a journal that names paths.
EntriesByOld EntriesByOldPath(const UndoRecordFile& record) {
  EntriesByOld byOld;
  for (const UndoRecordEntry& e : record.entries) {
    if (!e.cut) byOld.emplace(e.OldPath, &e);
  }
  return byOld;
}

// The whole paths of the entries the record cut, which must extend the record's own
// texts; they join byOld, since the other journal entries name them.
void CheckWholePaths(const UndoRecordFile& record, const Journal& journal, EntriesByOld& byOld) {
  for (std::size_t i = 0; i < journal.entries.size(); ++i) {
    const JournalEntry& j = journal.entries[i];
    if (j.kind != JournalKind::kWhole) continue;
    if (j.index >= record.entries.size()) Refuse(EntryText("journal entry ", i) + "it names no entry of the record");
    const UndoRecordEntry& e = record.entries[j.index];
    if (!e.cut || !IsNormalAbsolutePath(j.oldPath) || !j.oldPath.starts_with(e.OldPath) ||
        !IsNormalAbsolutePath(j.path) || !std::string(NameOf(j.path)).starts_with(e.NewName)) {
      Refuse(EntryText("journal entry ", i) + "the whole paths of entry " + std::to_string(j.index + 1) +
             " are not the record's");
    }
    byOld.emplace(j.oldPath, &e);
  }
}

// A temporary name or a move names one of the record's paths, and the path it gives
// is a temporary name of the run, or the new path of its entry.
void CheckPathEntry(const JournalEntry& j, const std::string& entry, const EntriesByOld& byOld) {
  const auto owner = byOld.find(j.oldPath);
  if (owner == byOld.end()) Refuse(entry + "the path " + Quoted(j.oldPath) + " is not one of the record's");
  if (j.kind == JournalKind::kTemp && !IsTempNameOf(j.path, j.oldPath)) {
    Refuse(entry + "the path " + Quoted(j.path) + " is not a temporary name of the run");
  }
  const std::string_view name = NameOf(j.path);
  const std::string& newName = owner->second->NewName;
  if (j.kind == JournalKind::kMoved &&
      (!IsNormalAbsolutePath(j.path) || (owner->second->cut ? !name.starts_with(newName) : name != newName))) {
    Refuse(entry + "the path " + Quoted(j.path) + " is not the new path of its entry");
  }
}

}  // namespace

void CheckUndoTrust(FileSystem& fs, const std::string& recordPath, const UndoRecordFile& record,
                    const std::optional<Journal>& journal) {
  CheckOwned(fs, recordPath, "record");
  if (journal) CheckOwned(fs, JournalPathOf(fs, recordPath), "journal");
  CheckRecordEntries(record);
  if (!journal) return;
  // Most journals name no paths, only identities: the table of paths is made for those
  // that do.
  const bool paths = std::any_of(journal->entries.begin(), journal->entries.end(), [](const JournalEntry& j) {
    return j.kind == JournalKind::kTemp || j.kind == JournalKind::kMoved || j.kind == JournalKind::kWhole;
  });
  EntriesByOld byOld = paths ? EntriesByOldPath(record) : EntriesByOld();
  // First the whole paths of the entries the record cut: the other entries name them.
  CheckWholePaths(record, *journal, byOld);
  for (std::size_t i = 0; i < journal->entries.size(); ++i) {
    const JournalEntry& j = journal->entries[i];
    if (j.kind == JournalKind::kWhole || j.kind == JournalKind::kGroup || j.kind == JournalKind::kUndoOf) continue;
    if (j.kind == JournalKind::kInode) {
      if (j.index >= record.entries.size()) Refuse(EntryText("journal entry ", i) + "it names no entry of the record");
      continue;
    }
    CheckPathEntry(j, EntryText("journal entry ", i), byOld);
  }
}

}  // namespace jov
