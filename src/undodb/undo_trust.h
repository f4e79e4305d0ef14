// What the undo may act on: a record and its journal are taken only as a run of this
// program can have written them, by the user who runs the undo, in a folder nobody
// else can write. Anything else may have been crafted to move files outside the run.
#pragma once

#include <optional>
#include <string>

#include "undodb/undo_journal.h"
#include "undodb/undo_record.h"

namespace jov {

class FileSystem;

// Raises UndoRecordError naming the entry and the rule it breaks: a record or journal
// that another user owns, or that lies in a folder others can write; an old path that is
// not absolute and normal; an old or new name that is not a single name; a journal path
// that is neither one of the record's paths nor a temporary name of the program's form
// beside the file it belongs to.
void CheckUndoTrust(FileSystem& fs, const std::string& recordPath, const UndoRecordFile& record,
                    const std::optional<Journal>& journal);

// True for "/a/b": absolute, no empty, "." or ".." part, no "/" at the end.
bool IsNormalAbsolutePath(std::string_view path);
// True for a name that can be one part of a path: not empty, no "/", not "." or "..".
bool IsSingleName(std::string_view name);
// True for a name the commit passes the file of oldPath through, beside it.
bool IsTempNameOf(std::string_view path, std::string_view oldPath);
// Raises UndoRecordError unless the journal beside another record (an undo of this
// one) is the user's own, in a folder nobody else can write.
void CheckJournalOwned(FileSystem& fs, const std::string& journalPath);

}  // namespace jov
