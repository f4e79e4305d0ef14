// What the lists of undo records show: the record files of the undo folder in the order
// of their runs, and a record's date and time as text.
#pragma once

#include <string>
#include <vector>

namespace jov {

class FileSystem;

// The record files of the folder, by name: the names are the run's date and time, so
// this is the order of the runs. A missing or unreadable folder lists nothing.
std::vector<std::string> UndoRecordNames(FileSystem& fs, const std::string& folder);

// The same record files in the order they were written: by modification time, then by
// name. The last is the newest run even when the clock's time zone changed between
// runs (the names hold local times).
std::vector<std::string> UndoRecordNamesByAge(FileSystem& fs, const std::string& folder);

// A record's stamp (an OLE date) in the user's short date format and long time format;
// the C locale, which has no formats of a country, gets ISO 8601. Empty for a value
// outside the years 100 to 9999.
std::string UndoStampText(double stamp);

}  // namespace jov
