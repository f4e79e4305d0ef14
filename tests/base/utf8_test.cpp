// UTF-8 with escaped invalid bytes: names that are not UTF-8 must come back byte for byte.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jov {
namespace {

TEST(Utf8, DecodesValidText) {
  EXPECT_EQ(DecodeUtf8("aé€😀"), U"aé€😀");
  EXPECT_EQ(DecodeUtf8(""), U"");
  // The explicit length keeps the NUL and the b; built from the bare literal, the string would end
  // at the NUL.
  EXPECT_EQ(DecodeUtf8(std::string("a\0b", 3)), std::u32string(U"a\0b", 3));
  EXPECT_EQ(DecodeUtf8("\xf4\x8f\xbf\xbf"), U"\U0010FFFF");
}

// An invalid byte b decodes to 0xDC00 + b, so 0xE9 becomes 0xDCE9. Bytes of a broken sequence are
// escaped one by one, not merged into a single replacement.
TEST(Utf8, EscapesEachInvalidByte) {
  struct Case {
    std::string bytes;
    std::u32string decoded;
  };
  const std::vector<Case> cases = {
      {"\xff", {0xDCFF}},
      {"caf\xe9", {U'c', U'a', U'f', 0xDCE9}},
      {"\xc3", {0xDCC3}},                                      // cut two-byte sequence
      {"\xe2\x82", {0xDCE2, 0xDC82}},                          // cut three-byte sequence
      {"\xe2\x82x", {0xDCE2, 0xDC82, U'x'}},                   // broken by an ASCII byte
      {"\xc0\xaf", {0xDCC0, 0xDCAF}},                          // overlong "/"
      {"\xe0\x80\xaf", {0xDCE0, 0xDC80, 0xDCAF}},              // overlong "/"
      {"\xed\xa0\x80", {0xDCED, 0xDCA0, 0xDC80}},              // an encoded surrogate
      {"\xf4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},  // past U+10FFFF
      {"\x80\xbf", {0xDC80, 0xDCBF}},                          // lone continuation bytes
      {"\xce\xb1\xce", {0x03B1, 0xDCCE}},                      // alpha, then a cut alpha
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(DecodeUtf8(c.bytes), c.decoded);
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(c.bytes)), c.bytes);
    EXPECT_FALSE(IsValidUtf8(c.bytes));
    // An escaped byte counts as one code point: "\xe2\x82x" counts 3.
    EXPECT_EQ(CodePointCount(c.bytes), c.decoded.size());
  }
}

TEST(Utf8, EveryByteSequenceSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Puts three continuation bytes after each value from 0xC0 up, mixing valid and invalid runs:
  // 0xC3 takes one of them to form a character and leaves two to be escaped.
  for (int b = 0xC0; b < 256; ++b) all += {static_cast<char>(b), '\x80', '\x80', '\x80'};
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(all)), all);
}

TEST(Utf8, EncodesOtherLoneSurrogatesAndOutOfRangeValuesAsQuestionMarks) {
  // 0xDC41 and 0xDC7F would stand for ASCII bytes, which are never escaped, so they are no escapes
  // and become "?" like 0xD800.
  EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, U'a', 0xDC41, 0xDC7F, 0x110000}), "?a???");
  EXPECT_EQ(EncodeUtf8(std::u32string{0xDC80, 0xDCFF}), "\x80\xff");
}

TEST(Utf8, CountsAndValidates) {
  EXPECT_TRUE(IsValidUtf8("Αθήνα €"));
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_EQ(CodePointCount("Αθήνα"), 5u);
  EXPECT_EQ(CodePointCount("a😀"), 2u);
  EXPECT_EQ(CodePointCount(""), 0u);
}

TEST(CutUtf8, EndsOnACharacterBoundary) {
  const std::string text = "aé€😀";  // 1 + 2 + 3 + 4 bytes
  EXPECT_EQ(CutUtf8(text, 0), "");
  EXPECT_EQ(CutUtf8(text, 1), "a");
  EXPECT_EQ(CutUtf8(text, 2), "a");
  EXPECT_EQ(CutUtf8(text, 3), "aé");
  // Five bytes hold "aé" (3) and only two of the three bytes of "€", so the whole "€" is left out.
  EXPECT_EQ(CutUtf8(text, 5), "aé");
  EXPECT_EQ(CutUtf8(text, 6), "aé€");
  EXPECT_EQ(CutUtf8(text, 9), "aé€");
  EXPECT_EQ(CutUtf8(text, 10), text);
  EXPECT_EQ(CutUtf8(text, 100), text);
  // An invalid byte is a character of its own.
  EXPECT_EQ(CutUtf8("ab\xff\xc3\xa9", 3), "ab\xff");
  // The fourth byte would split the two-byte "é", so the cut falls back to 3.
  EXPECT_EQ(CutUtf8("ab\xff\xc3\xa9", 4), "ab\xff");
  // These two bytes form no character, so each stands alone and both stay; stepping back to the
  // lead byte would wrongly give an empty text.
  EXPECT_EQ(CutUtf8("\xe2\x82x", 2), "\xe2\x82");
}

}  // namespace
}  // namespace jov
