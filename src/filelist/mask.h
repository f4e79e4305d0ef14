// The wildcard mask of the Add folder dialog: which file names a folder scan adds.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace jov {

// The log line for a mask that holds ';' together with a path separator.
inline constexpr std::string_view kMaskErrorLine = "Erroneous characters entered in file mask!";

// '?' is one character, '*' any run of characters; ASCII letters match in either case,
// every other character only itself. A '?' left over at the end of the name matches
// nothing, so "AB?" matches "AB". Characters are code points; a byte that is not
// UTF-8 is a character of its own.
bool MatchMask(std::string_view fileName, std::string_view mask);

// The mask as the user typed it: trimmed, empty meaning "*.*". A mask with ';' and a
// '\' or '/' is taken as an error: logDebug gets kMaskErrorLine and the file counts as
// matching. ';' is otherwise an ordinary character, not a list separator.
bool FileMatchesMask(std::string_view fileName, std::string_view mask,
                     const std::function<void(const std::string&)>& logDebug);

}  // namespace jov
