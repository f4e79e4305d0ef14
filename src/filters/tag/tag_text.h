// Tag fields as the program's texts: the field bytes are in the legacy 8-bit code page,
// names, settings and log lines are UTF-8. Also the three debug lines that show a tag.
#pragma once

#include <string>
#include <string_view>

#include "base/codepage.h"
#include "filters/conv_env.h"

namespace jov {

// The code page of the user's locale, fixed for the life of the process.
const LegacyCodec& TagCodec();

// The field without the bytes 0 to 32 at both ends, as UTF-8; the fallback when
// nothing is left. Zero bytes between the kept ones stay.
std::string TagFieldText(std::string_view field, const std::string& fallback);

// The first maxChars characters of a UTF-8 text as field bytes (one byte a
// character; "?" for a character the code page cannot hold).
std::string TagBytesOf(std::string_view utf8, std::size_t maxChars);

// True for a full path. A bare name (a name-part filter ran before the tag routine)
// would open a file relative to the working folder, one that is not in the list: it
// gets the line "[!] Error opening " + path, is counted as failed, and is not opened.
bool TagPathUsable(ConvEnv& env, const std::string& path);

// Three "[T] " lines through LogDebug: artist and title, album and year, comment and
// genre of env.TagBuf(), headed by the name part of path.
void LogTagLines(ConvEnv& env, const std::string& path, const std::string& artistFallback,
                 const std::string& titleFallback);

}  // namespace jov
