// UTF-8 <-> code points with the surrogate-escape rule, so that file names that are
// not valid UTF-8 survive every conversion byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace jov {

// An invalid byte b decodes to the lone surrogate U+DC00 + b (U+DC80..U+DCFF).
constexpr char32_t kEscapeBase = 0xDC00;

std::u32string DecodeUtf8(std::string_view text);
// Escaped bytes go back to themselves; other lone surrogates become "?".
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

bool IsValidUtf8(std::string_view text);
// Number of code points (an escaped byte counts as one).
std::size_t CodePointCount(std::string_view text);
// The longest prefix of text that holds at most maxBytes bytes and ends on a
// character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace jov
