// Greek letters of UTF-8 names written in Latin letters. The expected table is given in
// Windows-1253 codes and turned into Unicode by ICU, so a wrong code point in the
// routine's table shows up here.
#include "filters/greek.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <map>
#include <string>

#include "support/fake_env.h"

namespace jov {
namespace {

using test::FakeEnv;

// The UTF-8 text of Windows-1253 bytes, as ICU's converter reads them.
std::string FromCp1253(const std::string& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  std::string out(bytes.size() * 4 + 4, '\0');
  const auto n = ucnv_convert("UTF-8", "windows-1253", out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string Greek(const std::string& utf8) {
  FakeEnv env;
  return test::Run(cnv_greek, env, 3, utf8);  // the position is ignored
}

// Every Windows-1253 code the routine writes in Latin letters.
const std::map<unsigned char, std::string> kExpected = {
    {0xC1, "A"}, {0xC2, "B"},  {0xC3, "G"},  {0xC4, "D"},  {0xC5, "E"},  {0xC6, "Z"},  {0xC7, "H"},  {0xC9, "I"},
    {0xCA, "K"}, {0xCB, "L"},  {0xCC, "M"},  {0xCD, "N"},  {0xCF, "O"},  {0xD0, "P"},  {0xD1, "R"},  {0xD3, "S"},
    {0xD4, "T"}, {0xD5, "Y"},  {0xD6, "F"},  {0xD7, "X"},  {0xD9, "W"},  {0xE1, "a"},  {0xE2, "b"},  {0xE3, "g"},
    {0xE4, "d"}, {0xE5, "e"},  {0xE6, "z"},  {0xE7, "h"},  {0xE9, "i"},  {0xEA, "k"},  {0xEB, "l"},  {0xEC, "m"},
    {0xED, "n"}, {0xEF, "o"},  {0xF0, "p"},  {0xF1, "r"},  {0xF3, "s"},  {0xF4, "t"},  {0xF5, "y"},  {0xF6, "f"},
    {0xF7, "x"}, {0xF9, "w"},  {0xDC, "a"},  {0xDD, "e"},  {0xDE, "h"},  {0xDF, "i"},  {0xFC, "o"},  {0xFD, "y"},
    {0xFE, "w"}, {0xA2, "A"},  {0xB8, "E"},  {0xB9, "H"},  {0xBA, "I"},  {0xBC, "O"},  {0xBE, "Y"},  {0xBF, "W"},
    {0xF2, "s"}, {0xC8, "Th"}, {0xCE, "Ks"}, {0xD8, "Ps"}, {0xE8, "th"}, {0xEE, "ks"}, {0xF8, "ps"},
};

TEST(Greek, WritesEveryLetterOfTheTablesInLatin) {
  ASSERT_EQ(kExpected.size(), 63u);
  for (const auto& [code, latin] : kExpected) {
    const std::string letter = FromCp1253(std::string(1, static_cast<char>(code)));
    ASSERT_NE(letter, std::string(1, static_cast<char>(code))) << "ICU left " << int(code) << " as a byte";
    EXPECT_EQ(Greek(letter), latin) << "code " << std::hex << int(code) << " '" << letter << "'";
  }
}

TEST(Greek, PassesEveryOtherCharacterOfTheCodePage) {
  // Includes the letters with dialytika (C0, DA, DB, E0, FA, FB), punctuation and ASCII.
  for (int code = 1; code < 256; ++code) {
    if (kExpected.count(static_cast<unsigned char>(code)) != 0) continue;
    const std::string text = FromCp1253(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(Greek(text), text) << "code " << std::hex << code;
  }
}

TEST(Greek, TransliteratesNames) {
  EXPECT_EQ(Greek(FromCp1253("\xC1\xE8\xDE\xED\xE1")), "Athhna");
  EXPECT_EQ(Greek("Αθήνα"), "Athhna");
  EXPECT_EQ(Greek("ψάρι"), "psari");
  EXPECT_EQ(Greek("Θεσσαλονίκη.mp3"), "Thessalonikh.mp3");
  EXPECT_EQ(Greek("ΘΕΜΑ ΞΑΝΑ ΨΥΧΗ"), "ThEMA KsANA PsYXH");  // capital, then small
  EXPECT_EQ(Greek("Σοφός"), "Sofos");                       // final sigma as sigma
  EXPECT_EQ(Greek("Ώρα Άνοιξη Ένα Ήλιος Ίδιο Όλα Ύψος"), "Wra Anoiksh Ena Hlios Idio Ola Ypsos");
  EXPECT_EQ(Greek("01 - Καλημέρα (live).mp3"), "01 - Kalhmera (live).mp3");
  EXPECT_EQ(Greek("Ϊϋΐΰ"), "Ϊϋΐΰ");
}

TEST(Greek, LeavesOtherTextByteForByte) {
  EXPECT_EQ(Greek("track 01.mp3"), "track 01.mp3");
  EXPECT_EQ(Greek(""), "");
  EXPECT_EQ(Greek("café ñ \u2126 Ж"), "café ñ \u2126 Ж");       // U+2126 ohm sign is not the letter omega
  const std::string notUtf8 = "\xC1\xE8\xDE\xED\xE1 \xff.mp3";  // Windows-1253 bytes as they are
  EXPECT_EQ(Greek(notUtf8), notUtf8);
  EXPECT_EQ(Greek("α\xce"
                  "x"),
            "a\xce"
            "x");  // a cut sequence stays next to a letter
}

}  // namespace
}  // namespace jov
