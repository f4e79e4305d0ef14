// Filter list files (.jvx): a saved filter queue as text, one value a line: the count,
// then type number, parameter 1 and parameter 2 of each filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/errors.h"
#include "filters/conv_env.h"
#include "filters/conv_kinds.h"

namespace jov {

class FileHandle;
class FileSystem;

constexpr std::int32_t kMaxFilterListCount = 512;
// The longest line a filter list may hold, in bytes (carriage returns not counted): far
// more than any parameter the edits give, and a bound on what a broken file costs.
constexpr std::size_t kMaxFilterListLine = 64 * 1024;
// Error texts show at most this many characters of a bad line.
constexpr std::size_t kFilterListExcerpt = 40;

// What the user is told in the error box of user mistakes (titled "Error"), not in the
// application's error box: a queue the format cannot carry, a line too long to read.
class EFilterListRefused : public EFilterRefused {
 public:
  using EFilterRefused::EFilterRefused;
};

// The loader refuses a count of 0 or above 512; a negative count loads nothing.
bool FilterListCountAccepted(std::int32_t count);

// The file's text: UTF-8, every line ended by CR LF, type numbers of no known type as
// "13".
// Raises EFilterListRefused for more than 512 filters or a parameter that holds a CR,
// LF or 1A byte, which the format cannot carry.
std::string FormatFilterList(std::span<const ConvRec> filters);

// Writes the list to path. The text goes to a hidden file beside it first, so a failed
// save leaves the old file as it was. Raises EInOutError.
void WriteFilterListFile(FileSystem& fs, const std::string& path, std::span<const ConvRec> filters);

// One filter group as read: the type line as it stands (for the log) and the filter.
struct FilterListEntry {
  std::string TypeLine;
  ConvRec Filter;
};

// Reads a filter list one value at a time, so that the loader can log each group and
// keep what it read before a bad one. A line ends at LF; CR bytes are dropped; a 1A byte
// ends the file; lines past the end read as empty. A line that is not UTF-8 is read in
// the legacy code page. A line longer than kMaxFilterListLine raises
// EFilterListRefused "Line N is longer than 65536 bytes!" without reading the rest of
// it; a conversion error quotes at most kFilterListExcerpt characters of the line.
class FilterListReader {
 public:
  FilterListReader(std::string_view contents, const LegacyCodec& codec);
  // Opens the file for reading; raises EInOutError when it cannot be opened.
  FilterListReader(FileSystem& fs, const std::string& path, const LegacyCodec& codec);
  // The reader keeps a reference to the codec: a temporary one would not outlive it.
  FilterListReader(std::string_view, LegacyCodec&&) = delete;
  FilterListReader(FileSystem&, const std::string&, LegacyCodec&&) = delete;
  ~FilterListReader();
  FilterListReader(const FilterListReader&) = delete;
  FilterListReader& operator=(const FilterListReader&) = delete;

  std::string ReadLine();
  // Line 1; raises EConvertError when it is not an integer.
  std::int32_t ReadCount();
  // The next group; raises EConvertError when the type line is not an integer, before
  // reading the parameters. The type number is the low 8 bits of the value.
  FilterListEntry ReadFilter();

 private:
  bool Fill();

  const LegacyCodec& codec_;
  std::unique_ptr<FileHandle> file_;
  std::size_t lineNo_ = 0;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

// The check a filter passes before the queue shows it: a Case filter's parameter 1 must
// be an integer (EConvertError "'%s' is not a valid integer value", %s cut to an
// excerpt); a Regex replace pattern must compile with its replacement and a Number
// template must hold a number (EFilterRefused, the user's mistake).
void CheckFilterParams(const ConvRec& filter);

}  // namespace jov
