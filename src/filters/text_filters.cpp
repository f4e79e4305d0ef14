#include "filters/text_filters.h"

#include "base/strconv.h"
#include "base/unicase.h"
#include "base/utf8.h"

namespace jov {

namespace {

// A repetition that has not ended after this many passes, or has grown the text past
// this many characters, would never end.
constexpr std::size_t kMaxPasses = 10000;
constexpr std::size_t kMaxLength = 65536;

std::u32string AsciiUpper32(std::u32string text) {
  for (char32_t& c : text) {
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  }
  return text;
}

// Every occurrence of find in the text as it was, replaced once, from left to right.
std::u32string ReplaceOnce(const std::u32string& text, const std::u32string& find, const std::u32string& replacement,
                           bool caseSensitive) {
  const std::u32string hay = caseSensitive ? text : AsciiUpper32(text);
  const std::u32string needle = caseSensitive ? find : AsciiUpper32(find);
  std::u32string out;
  std::size_t from = 0;
  for (std::size_t p = hay.find(needle); p != std::u32string::npos; p = hay.find(needle, from)) {
    out.append(text, from, p - from);
    out.append(replacement);
    from = p + needle.size();
  }
  out.append(text, from, std::u32string::npos);
  return out;
}

const std::string& Param1(ConvEnv& env, std::uint16_t position) { return env.QueueEntry(position).Param1; }

}  // namespace

std::string ReplaceRepeatedly(const std::string& text, const std::string& find, const std::string& replacement,
                              bool caseSensitive) {
  if (find.empty()) return text;
  const std::u32string original = DecodeUtf8(text);
  const std::u32string needle = DecodeUtf8(find);
  const std::u32string repl = DecodeUtf8(replacement);
  const std::u32string foldedNeedle = caseSensitive ? needle : AsciiUpper32(needle);
  const std::u32string foldedRepl = caseSensitive ? repl : AsciiUpper32(repl);

  // A replacement that holds the searched text past its start is found again one
  // step further on at every pass: replace each occurrence once instead.
  const std::size_t inside = foldedRepl.find(foldedNeedle);
  if (inside != std::u32string::npos && inside != 0) return EncodeUtf8(ReplaceOnce(original, needle, repl, caseSensitive));

  std::u32string s = original;
  std::size_t last = std::u32string::npos;
  for (std::size_t pass = 0;; ++pass) {
    if (pass >= kMaxPasses || s.size() > kMaxLength) return EncodeUtf8(ReplaceOnce(original, needle, repl, caseSensitive));
    const std::size_t p = (caseSensitive ? s : AsciiUpper32(s)).find(foldedNeedle);
    if (p == std::u32string::npos || p == last) break;
    s.replace(p, needle.size(), repl);
    last = p;
  }
  return EncodeUtf8(s);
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
