/*
 * Writes and reads filter lists as lines of text. Saving formats and checks the whole list before
 * the file is written. Loading goes through FilterListReader, which cuts lines out of a buffer
 * that Fill renews chunk by chunk; ReadCount comes first, then one ReadFilter for each group. Bad
 * input is reported by exceptions.
 */
#include "queue/filter_file.h"

#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "base/strconv.h"
#include "base/utf8.h"
#include "filters/number_filter.h"
#include "filters/regex_filter.h"
#include "platform/filesystem.h"
#include "platform/ioerror.h"

namespace jov {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr char kEndOfFile = '\x1A';

// The reader drops CR, ends the line at LF and the file at 1A, so a parameter with one of these
// would not come back as it was saved.
bool CanHoldParam(std::string_view text) { return text.find_first_of("\r\n\x1A") == std::string_view::npos; }

// The first characters of a line, marked as cut when there is more.
std::string Excerpt(const std::string& line) {
  // Counted in decoded characters rather than bytes, so the cut does not split a multibyte one.
  const std::u32string chars = DecodeUtf8(line);
  if (chars.size() <= kFilterListExcerpt) return line;
  return EncodeUtf8(std::u32string_view(chars).substr(0, kFilterListExcerpt)) + "...";
}

std::int32_t NumberOf(const std::string& line) {
  const std::optional<std::int32_t> n = TryStrToInt(line);
  if (!n) throw EConvertError("'" + Excerpt(line) + "' is not a valid integer value");
  return *n;
}

}  // namespace

// Negative counts pass here on purpose of the format: -1 is accepted, 0 and 513 are not.
bool FilterListCountAccepted(std::int32_t count) { return count != 0 && count <= kMaxFilterListCount; }

std::string FormatFilterList(std::span<const ConvRec> filters) {
  // A longer list would be refused by the loader: better to say so now than to write
  // a file that cannot be loaded again.
  if (filters.size() > static_cast<std::size_t>(kMaxFilterListCount)) {
    throw EFilterListRefused("Can't save more than " + IntToStr(kMaxFilterListCount) + " filters!");
  }
  std::string out = IntToStr(static_cast<std::int64_t>(filters.size())) + "\r\n";
  for (std::size_t k = 0; k < filters.size(); ++k) {
    const ConvRec& f = filters[k];
    if (!CanHoldParam(f.Param1) || !CanHoldParam(f.Param2)) {
      throw EFilterListRefused("Can't save filter " + IntToStr(static_cast<std::int64_t>(k + 1)) +
                               ": a parameter holds a line break!");
    }
    // A number this copy does not know goes as "13", which no copy knows.
    out += f.TypeNo == 0 || IsKnownConvType(f.TypeNo) ? IntToStr(f.TypeNo) : std::string("13");
    out += "\r\n";
    out += f.Param1;
    out += "\r\n";
    out += f.Param2;
    out += "\r\n";
  }
  return out;
}

void WriteFilterListFile(FileSystem& fs, const std::string& path, std::span<const ConvRec> filters) {
  // Formatted first: a refused list throws before the file system is touched.
  const std::string text = FormatFilterList(filters);
  WriteFileReplacing(fs, path, text);
}

FilterListReader::FilterListReader(std::string_view contents, const LegacyCodec& codec)
    : codec_(codec), buffer_(contents) {}

FilterListReader::FilterListReader(FileSystem& fs, const std::string& path, const LegacyCodec& codec)
    : codec_(codec), file_(std::make_unique<FileHandle>(fs, path, OpenMode::kRead)) {}

FilterListReader::~FilterListReader() = default;

bool FilterListReader::Fill() {
  // A reader made from contents has no file, so its first buffer is all it gets.
  if (ended_ || !file_) return false;
  buffer_.resize(kChunk);
  buffer_.resize(file_->ReadSome(buffer_.data(), kChunk));
  pos_ = 0;
  // A read of no bytes counts as the end of the file, and ReadLine then stops asking.
  if (buffer_.empty()) ended_ = true;
  return !buffer_.empty();
}

std::string FilterListReader::ReadLine() {
  ++lineNo_;
  std::string raw;
  while (!ended_) {
    if (pos_ >= buffer_.size() && !Fill()) {
      ended_ = true;
      break;
    }
    const std::size_t stop = buffer_.find_first_of(std::string_view("\n\x1A", 2), pos_);
    // Without a stop byte the line goes on in the next chunk; raw keeps what was gathered so far.
    const std::size_t end = stop == std::string::npos ? buffer_.size() : stop;
    for (std::size_t i = pos_; i < end; ++i) {
      if (buffer_[i] != '\r') raw.push_back(buffer_[i]);
    }
    pos_ = end;
    // Checked after each chunk, so when reading a file raw holds at most 128 KiB: the 64 KiB
    // allowed plus one chunk.
    if (raw.size() > kMaxFilterListLine) {
      throw EFilterListRefused("Line " + IntToStr(static_cast<std::int64_t>(lineNo_)) + " is longer than " +
                               IntToStr(static_cast<std::int64_t>(kMaxFilterListLine)) + " bytes!");
    }
    if (stop == std::string::npos) continue;
    // The text before the 1A byte is still returned as a line; later calls skip the loop and
    // return empty lines.
    if (buffer_[stop] == kEndOfFile) {
      ended_ = true;
      break;
    }
    pos_ = stop + 1;
    break;
  }
  // Judged on the whole line, as a character may be split between two chunks.
  if (IsValidUtf8(raw)) return raw;
  return codec_.FromLegacy(raw);
}

std::int32_t FilterListReader::ReadCount() { return NumberOf(ReadLine()); }

FilterListEntry FilterListReader::ReadFilter() {
  FilterListEntry entry;
  entry.TypeLine = ReadLine();
  // A type line of 259 gives type 3, and -1 gives 255; TypeLine keeps the original text.
  entry.Filter.TypeNo = static_cast<std::uint8_t>(NumberOf(entry.TypeLine) & 0xFF);
  entry.Filter.Param1 = ReadLine();
  entry.Filter.Param2 = ReadLine();
  return entry;
}

void CheckFilterParams(const ConvRec& filter) {
  switch (static_cast<ConvTypeNo>(filter.TypeNo)) {
    case ConvTypeNo::kCase:
      // Called for its exception; the number itself is not needed here.
      NumberOf(filter.Param1);
      break;
    case ConvTypeNo::kRegexReplace:
      CheckRegexParams(filter.Param1, filter.Param2);
      break;
    case ConvTypeNo::kNumber:
      CheckNumberParams(filter.Param1, filter.Param2);
      break;
    default:
      break;
  }
}

}  // namespace jov
