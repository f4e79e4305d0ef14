// Text to integer as the run-time reads it, with its conversion error.
#include "base/strconv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"

namespace jov {
namespace {

// Both forms run over one table, so the throwing StrToInt and the optional-returning TryStrToInt
// must agree on each text.
TEST(StrToInt, ReadsDecimalAndHexadecimalIntegers) {
  // Leading spaces and one sign are accepted. Hexadecimal may fill all 32 bits and then wraps to a
  // negative, while decimal must fit the signed range.
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"  12", 12},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$FF", 255},
      {"$ff", 255},
      {"0x10", 16},
      {"0X1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},  // the 32-bit pattern
      {"$80000000", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(StrToInt(text), value) << "'" << text << "'";
    EXPECT_EQ(TryStrToInt(text), value) << "'" << text << "'";
  }
}

TEST(StrToInt, RaisesTheConversionErrorForAnythingElse) {
  // "12 " fails although "  12" passes: spaces may lead but not trail. "$100000000" needs 33 bits.
  for (const std::string text :
       {"",  " ",    "abc", "12a", "12 ", "1.5",        "1,000",       "- 1",        "--1",
        "+", "-",    "$",   "0x",  "$G",  "2147483648", "-2147483649", "$100000000", "99999999999999999999",
        "٣", "1\xff"}) {
    SCOPED_TRACE("'" + text + "'");
    EXPECT_EQ(TryStrToInt(text), std::nullopt);
    try {
      // Reaching the next line means nothing was thrown. The message quotes the text unchanged, so
      // "" gives "'' is not a valid integer value".
      StrToInt(text);
      ADD_FAILURE() << "no error raised";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

TEST(IntToStr, WritesDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-12), "-12");
  // Needs more than 32 bits, so the parameter must be wider than StrToInt's result.
  EXPECT_EQ(IntToStr(9876543210LL), "9876543210");
}

}  // namespace
}  // namespace jov
