#include "filters/tracknum.h"

#include "base/utf8.h"

namespace jov {

namespace {

// The text seen with 1-based positions; a position outside it holds no character.
class Positions {
 public:
  explicit Positions(const std::u32string& text) : text_(text) {}
  char32_t At(std::ptrdiff_t i) const {
    return i >= 1 && static_cast<std::size_t>(i) <= text_.size() ? text_[static_cast<std::size_t>(i) - 1] : 0;
  }
  bool Is(std::ptrdiff_t i, char32_t c) const { return At(i) == c; }
  bool IsDigit(std::ptrdiff_t i) const { return At(i) >= U'0' && At(i) <= U'9'; }
  bool IsAsciiLetterOrDigit(std::ptrdiff_t i) const {
    const char32_t c = At(i);
    return IsDigit(i) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
  }

 private:
  const std::u32string& text_;
};

struct Range {
  std::ptrdiff_t from = 0;
  std::ptrdiff_t to = 0;
};

// The range of the first pattern that matches the digit at i; from stays 0 when none
// does. The closing character is always looked for two places past i, as for "NN".
Range MatchAt(const Positions& s, std::ptrdiff_t i) {
  const std::ptrdiff_t w = s.IsDigit(i + 1) ? 2 : 1;
  if (s.Is(i - 1, U'-') && s.Is(i + 2, U'-')) return {i, i + w};
  if (s.Is(i - 2, U'-') && s.Is(i - 1, U' ') && s.Is(i + 2, U' ') && s.Is(i + 3, U'-')) return {i - 1, i + w + 1};
  if (s.Is(i - 1, U'(') && s.Is(i + 2, U')')) return {i - 1, i + w};
  if (s.Is(i - 1, U'[') && s.Is(i + 2, U']')) return {i - 1, i + w};
  if (s.Is(i - 2, U'(') && s.Is(i - 1, U' ') && s.Is(i + 2, U' ') && s.Is(i + 3, U')')) return {i - 2, i + w + 1};
  if (s.Is(i - 2, U'[') && s.Is(i - 1, U' ') && s.Is(i + 2, U' ') && s.Is(i + 3, U']')) return {i - 2, i + w + 1};
  if (s.Is(i + 2, U'_')) return {i, i + w};
  if (i == 1 && s.Is(3, U' ') && s.Is(4, U'-') && s.Is(5, U' ')) return {1, w + 3};
  if (i == 1 && s.Is(3, U'-')) return {1, w + 1};
  return {};
}

}  // namespace

std::u32string CutRange(const std::u32string& text, std::size_t a, std::size_t b) {
  if (a == 0 || a > text.size() || b < a) return text;
  std::u32string out(text);
  out.erase(a - 1, b - a + 1);
  return out;
}

void cnv_tracknum(ConvEnv&, std::uint16_t, const std::string& input, std::string& output) {
  const std::u32string text = DecodeUtf8(input);
  const Positions s(text);
  const auto n = static_cast<std::ptrdiff_t>(text.size());

  // Only one number goes: the last match wins.
  Range found;
  for (std::ptrdiff_t i = 1; i <= n; ++i) {
    if (!s.IsDigit(i)) continue;
    const Range r = MatchAt(s, i);
    if (r.from != 0) found = r;
  }
  if (found.from == 0) {
    output = input;
    return;
  }
  // A number at the start takes the space after it, so the name does not start with a
  // blank. One in the middle takes nothing more: after '- NN -' the space that follows
  // must stay to part the dash before the range from the next word.
  if (found.from == 1 && s.Is(found.to + 1, U' ')) ++found.to;
  output = EncodeUtf8(CutRange(text, static_cast<std::size_t>(found.from), static_cast<std::size_t>(found.to)));
}

void cnv_addspaces(ConvEnv&, std::uint16_t, const std::string& input, std::string& output) {
  const std::u32string text = DecodeUtf8(input);
  const Positions s(text);
  std::u32string out;
  out.reserve(text.size() + text.size() / 2);
  // Neighbours come from the input, so 'A-B-C' gives 'A - B - C'.
  for (std::ptrdiff_t i = 1; i <= static_cast<std::ptrdiff_t>(text.size()); ++i) {
    const char32_t c = s.At(i);
    if ((c == U'-' || c == U'&') && i >= 2 && s.IsAsciiLetterOrDigit(i - 1) && s.IsAsciiLetterOrDigit(i + 1)) {
      out += U' ';
      out += c;
      out += U' ';
    } else {
      out += c;
    }
  }
  output = EncodeUtf8(out);
}

}  // namespace jov
