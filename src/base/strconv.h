// Numbers to text and back, with the conversion error of the run-time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jov {

std::string IntToStr(std::int64_t value);
// Leading blanks, an optional sign, decimal digits or "$"/"0x" hexadecimal; the whole
// text must be a 32-bit integer.
std::optional<std::int32_t> TryStrToInt(std::string_view text);
// As TryStrToInt; raises EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace jov
