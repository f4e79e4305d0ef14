#include "filters/text_filters.h"

#include "base/strconv.h"
#include "base/unicase.h"
#include "base/utf8.h"

namespace jov {

namespace {

// A repetition that has not ended after this many passes, or has grown the text past
// this many characters, would never end.
constexpr std::size_t kMaxPasses = 1000000;
constexpr std::size_t kMaxLength = 65536;

template <class Char>
Char AsciiUp(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <class Char>
std::basic_string<Char> AsciiUpperIn(std::basic_string<Char> text) {
  for (Char& c : text) c = AsciiUp(c);
  return text;
}

// Every occurrence of find in the text as it was, replaced once, from left to right.
template <class Char>
std::basic_string<Char> ReplaceOnce(const std::basic_string<Char>& text, const std::basic_string<Char>& find,
                                    const std::basic_string<Char>& replacement, bool caseSensitive) {
  using Text = std::basic_string<Char>;
  const Text hay = caseSensitive ? text : AsciiUpperIn(text);
  const Text needle = caseSensitive ? find : AsciiUpperIn(find);
  Text out;
  std::size_t from = 0;
  for (std::size_t p = hay.find(needle); p != Text::npos; p = hay.find(needle, from)) {
    out.append(text, from, p - from);
    out.append(replacement);
    from = p + needle.size();
  }
  out.append(text, from, Text::npos);
  return out;
}

// The replacement as ReplaceRepeatedly gives it, on code points or on the bytes of valid
// UTF-8 (where a text can only be found at the start of a character, and ASCII folding
// keeps every byte where it is). The lengths are in characters: the limit is on them.
template <class Char>
std::basic_string<Char> ReplaceRepeatedlyIn(const std::basic_string<Char>& original,
                                            const std::basic_string<Char>& needle, const std::basic_string<Char>& repl,
                                            bool caseSensitive, std::size_t length, std::size_t needleLength,
                                            std::size_t replLength) {
  using Text = std::basic_string<Char>;
  const Text foldedNeedle = caseSensitive ? needle : AsciiUpperIn(needle);
  const Text foldedRepl = caseSensitive ? repl : AsciiUpperIn(repl);

  // A replacement that holds the searched text past its start is found again one
  // step further on at every pass: replace each occurrence once instead.
  const std::size_t inside = foldedRepl.find(foldedNeedle);
  if (inside != Text::npos && inside != 0) return ReplaceOnce(original, needle, repl, caseSensitive);

  // Every pass replaces the first occurrence of the whole text. The text before a
  // replacement is unchanged and held no occurrence, so the next one ends after that
  // point: the text is kept as the part scanned (left) and the rest (right, reversed),
  // and the scan goes on from the replacement, finding occurrences by their last
  // character. A pass costs what it scans, not the length of the text.
  const std::size_t m = needle.size();
  Text left;
  left.reserve(original.size() + repl.size());
  Text right;
  right.reserve(original.size() + repl.size());
  right.assign(original.rbegin(), original.rend());
  const auto endsWithNeedle = [&] {
    if (left.size() < m) return false;
    const std::size_t at = left.size() - m;
    for (std::size_t k = 0; k < m; ++k) {
      const Char c = left[at + k];
      if ((caseSensitive ? c : AsciiUp(c)) != foldedNeedle[k]) return false;
    }
    return true;
  };
  std::size_t last = Text::npos;
  for (std::size_t pass = 0;; ++pass) {
    if (pass >= kMaxPasses || length > kMaxLength) return ReplaceOnce(original, needle, repl, caseSensitive);
    while (!endsWithNeedle() && !right.empty()) {
      left.push_back(right.back());
      right.pop_back();
    }
    if (!endsWithNeedle()) break;
    const std::size_t p = left.size() - m;
    if (p == last) break;
    left.resize(p);
    right.append(repl.rbegin(), repl.rend());
    length = length - needleLength + replLength;
    last = p;
  }
  left.append(right.rbegin(), right.rend());
  return left;
}

const std::string& Param1(ConvEnv& env, std::uint16_t position) { return env.QueueEntry(position).Param1; }

}  // namespace

std::string ReplaceRepeatedly(const std::string& text, const std::string& find, const std::string& replacement,
                              bool caseSensitive) {
  if (find.empty()) return text;
  // Most names do not hold the text at all: a byte search tells (UTF-8 cannot match
  // inside a character, and ASCII folding keeps every byte where it is).
  const bool findValid = IsValidUtf8(find);
  if (findValid) {
    const bool absent = caseSensitive ? text.find(find) == std::string::npos
                                      : AsciiUpper(text).find(AsciiUpper(find)) == std::string::npos;
    if (absent) return text;
  }
  if (findValid && IsValidUtf8(text) && IsValidUtf8(replacement)) {
    return ReplaceRepeatedlyIn(text, find, replacement, caseSensitive, CodePointCount(text), CodePointCount(find),
                               CodePointCount(replacement));
  }
  const std::u32string original = DecodeUtf8(text);
  const std::u32string needle = DecodeUtf8(find);
  const std::u32string repl = DecodeUtf8(replacement);
  return EncodeUtf8(
      ReplaceRepeatedlyIn(original, needle, repl, caseSensitive, original.size(), needle.size(), repl.size()));
}

void cnv_prefix(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  output = Param1(env, position) + input;
}

void cnv_suffix(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  const std::string& suffix = Param1(env, position);
  const std::size_t dot = input.rfind('.');
  // A name without any dot takes the suffix at its end.
  if (dot == std::string::npos) {
    output = input + suffix;
  } else {
    output = input.substr(0, dot) + suffix + input.substr(dot);
  }
}

void cnv_replace(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  const ConvRec& f = env.QueueEntry(position);
  output = ReplaceRepeatedly(input, f.Param1, f.Param2, env.CaseSensitiveReplace());
}

void cnv_remove(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  output = ReplaceRepeatedly(input, Param1(env, position), std::string(), env.CaseSensitiveReplace());
}

void cnv_multireplace(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  const ConvRec& f = env.QueueEntry(position);
  const std::u32string source = DecodeUtf8(f.Param1);
  const std::u32string dest = DecodeUtf8(f.Param2);
  std::u32string s = DecodeUtf8(input);
  for (char32_t& c : s) {
    // No break on a match: a replaced character is compared with the rest of the set.
    for (std::size_t j = 0; j < source.size(); ++j) {
      if (c == source[j] && j < dest.size()) c = dest[j];
    }
  }
  output = EncodeUtf8(s);
}

void cnv_case(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  if (CodePointCount(input) < 2) return;
  const std::int32_t mode = StrToInt(Param1(env, position));
  switch (mode) {
    case 1:
      output = UnicodeLower(input);
      break;
    case 2:
      output = UnicodeUpper(input);
      break;
    case 3: {
      std::u32string s = UnicodeLower32(DecodeUtf8(input));
      if (s[0] >= U'a' && s[0] <= U'z') s[0] = s[0] - U'a' + U'A';
      for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i - 1] == U' ' || s[i - 1] == U'(') && s[i] >= U'a' && s[i] <= U'z') s[i] = s[i] - U'a' + U'A';
      }
      output = EncodeUtf8(s);
      break;
    }
    default:
      // An unknown mode keeps the name as it was rather than emptying it.
      env.LogDebug("[#] cnv_case: Whoa! Got lost in space!");
      break;
  }
}

}  // namespace jov
