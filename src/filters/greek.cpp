#include "filters/greek.h"

#include <array>
#include <utility>

#include "base/utf8.h"

namespace jov {

namespace {

// The Greek letters of the Windows-1253 code page, as the Unicode letters those codes
// stand for, with their Latin spelling. Letters with dialytika are not here and stay.
// Theta, xi and psi take two Latin letters; their capitals give a capital and a small.
constexpr std::pair<char32_t, const char*> kGreeklish[] = {
    {0x0391, "A"},
    {0x0392, "B"},
    {0x0393, "G"},
    {0x0394, "D"},
    {0x0395, "E"},
    {0x0396, "Z"},
    {0x0397, "H"},
    {0x0398, "Th"},
    {0x0399, "I"},
    {0x039A, "K"},
    {0x039B, "L"},
    {0x039C, "M"},
    {0x039D, "N"},
    {0x039E, "Ks"},
    {0x039F, "O"},
    {0x03A0, "P"},
    {0x03A1, "R"},
    {0x03A3, "S"},
    {0x03A4, "T"},
    {0x03A5, "Y"},
    {0x03A6, "F"},
    {0x03A7, "X"},
    {0x03A8, "Ps"},
    {0x03A9, "W"},
    {0x03B1, "a"},
    {0x03B2, "b"},
    {0x03B3, "g"},
    {0x03B4, "d"},
    {0x03B5, "e"},
    {0x03B6, "z"},
    {0x03B7, "h"},
    {0x03B8, "th"},
    {0x03B9, "i"},
    {0x03BA, "k"},
    {0x03BB, "l"},
    {0x03BC, "m"},
    {0x03BD, "n"},
    {0x03BE, "ks"},
    {0x03BF, "o"},
    {0x03C0, "p"},
    {0x03C1, "r"},
    {0x03C2, "s"},
    {0x03C3, "s"},
    {0x03C4, "t"},
    {0x03C5, "y"},
    {0x03C6, "f"},
    {0x03C7, "x"},
    {0x03C8, "ps"},
    {0x03C9, "w"},
    // with tonos
    {0x03AC, "a"},
    {0x03AD, "e"},
    {0x03AE, "h"},
    {0x03AF, "i"},
    {0x03CC, "o"},
    {0x03CD, "y"},
    {0x03CE, "w"},
    {0x0386, "A"},
    {0x0388, "E"},
    {0x0389, "H"},
    {0x038A, "I"},
    {0x038C, "O"},
    {0x038E, "Y"},
    {0x038F, "W"},
};

constexpr char32_t kFirst = 0x0386;
constexpr char32_t kLast = 0x03CE;

// Direct lookup by code point over the Greek block the table covers.
constexpr auto kLookup = [] {
  std::array<const char*, kLast - kFirst + 1> table{};
  for (const auto& [greek, latin] : kGreeklish) table[greek - kFirst] = latin;
  return table;
}();

const char* LatinFor(char32_t c) { return c >= kFirst && c <= kLast ? kLookup[c - kFirst] : nullptr; }

}  // namespace

void cnv_greek(ConvEnv&, std::uint16_t, const std::string& input, std::string& output) {
  std::string out;
  out.reserve(input.size());
  for (char32_t c : DecodeUtf8(input)) {
    if (const char* latin = LatinFor(c)) {
      out += latin;
    } else {
      AppendUtf8(out, c);  // escaped bytes go back to themselves
    }
  }
  output = std::move(out);
}

}  // namespace jov
