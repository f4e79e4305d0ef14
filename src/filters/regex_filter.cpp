/*
 * Compiles a pattern and its replacement once and then rewrites names with them. The constructor
 * compiles the pattern, makes the matcher and cuts the replacement into texts and group numbers,
 * refusing what is wrong before a name is seen. Apply walks the matches, copying the text between
 * them and adding the pieces for each one. A tick counter that ICU calls during matching stops a
 * match that runs too long. The queue routine keeps a few compiled replacers for each thread, as a
 * matcher holds the state of the match it is on.
 */
#include "filters/regex_filter.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>
#include <string>
#include <vector>

#include "base/strconv.h"
#include "base/utf8.h"

namespace jov {

namespace {

// Text as ICU takes it. Bytes that are not UTF-8 become the lone surrogates of the
// text layer, which ICU carries through untouched.
icu::UnicodeString ToUnicode(std::string_view text, bool& escaped) {
  escaped = !IsValidUtf8(text);
  // fromUTF8 would put U+FFFD in place of bytes that are not UTF-8 and lose them, so such text
  // goes in by code point. The caller hands the flag on to FromUnicode, which must take the
  // matching way back.
  if (!escaped)
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  icu::UnicodeString out;
  for (const char32_t c : DecodeUtf8(text)) out.append(static_cast<UChar32>(c));
  return out;
}

std::string FromUnicode(const icu::UnicodeString& text, bool escaped) {
  std::string out;
  if (!escaped) return text.toUTF8String(out);
  std::u32string chars;
  for (std::int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    chars.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return EncodeUtf8(chars);
}

// "U_REGEX_MISMATCHED_PAREN (mismatched paren)": ICU's name and the words in it.
std::string Reason(UErrorCode status) {
  const std::string name = u_errorName(status);
  std::string words = name.rfind("U_REGEX_", 0) == 0 ? name.substr(8) : name;
  for (char& c : words) c = c == '_' ? ' ' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return words + " (" + name + ")";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One piece of the replacement: a text, or the text of a group.
struct Piece {
  icu::UnicodeString text;
  // -1 marks a text, since 0 is a real group: the whole match.
  std::int32_t group = -1;
};

}  // namespace

struct RegexReplacer::Impl {
  std::string pattern;
  std::unique_ptr<icu::RegexPattern> compiled;
  // Declared after the pattern it points to, so it is destroyed first.
  std::unique_ptr<icu::RegexMatcher> matcher;
  std::vector<Piece> pieces;
  icu::UnicodeString text;  // the matcher reads it until the next name
  std::int32_t ticks = 0;
  std::int32_t budget = 0;

  static UBool Tick(const void* context, std::int32_t) {
    auto* self = static_cast<Impl*>(const_cast<void*>(context));
    // False makes ICU give up the match with an error status. With a budget of 1000 the first 999
    // calls return true and the 1000th stops it.
    return static_cast<UBool>(++self->ticks < self->budget);
  }

  [[noreturn]] void RefuseReplacement(std::string_view replacement, std::size_t at, const std::string& why) const {
    throw EFilterRefused("Regex replace: the replacement " + Quoted(replacement) + " cannot be used: " + why +
                         ", at character " + IntToStr(static_cast<std::int64_t>(at + 1)));
  }

  // The group ${name} names: a number of at most six digits, or the name of a group.
  std::int32_t NamedGroup(std::string_view replacement, std::size_t at, const std::u32string& name) const {
    // Six digits cannot overflow the int32 below. An empty name would pass as group 0, so
    // ParseGroup refuses it first.
    bool digits = name.size() <= 6;
    for (const char32_t d : name) digits = digits && d >= U'0' && d <= U'9';
    if (digits) {
      std::int32_t group = 0;
      for (const char32_t d : name) group = group * 10 + static_cast<std::int32_t>(d - U'0');
      return group;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString uname;
    for (const char32_t d : name) uname.append(static_cast<UChar32>(d));
    const std::int32_t group = compiled->groupNumberFromName(uname, status);
    if (U_FAILURE(status)) {
      RefuseReplacement(replacement, at, "the pattern has no group named " + Quoted(EncodeUtf8(name)));
    }
    return group;
  }

  // The group of the reference whose $ is r[i]: $0 to $9 or ${...}. Leaves i at the
  // reference's last character.
  std::int32_t ParseGroup(std::string_view replacement, const std::u32string& r, std::size_t& i) const {
    const std::size_t at = i;
    // Takes one digit only: "$12" is group 1 and then the text "2", and group 12 needs "${12}".
    if (i + 1 < r.size() && r[i + 1] >= U'0' && r[i + 1] <= U'9') return static_cast<std::int32_t>(r[++i] - U'0');
    if (i + 1 >= r.size() || r[i + 1] != U'{') {
      RefuseReplacement(replacement, at, "a $ stands before a digit or {name} (\\$ for a $ itself)");
    }
    const std::size_t close = r.find(U'}', i + 2);
    if (close == std::u32string::npos) RefuseReplacement(replacement, at, "${ without its }");
    const std::u32string name = r.substr(i + 2, close - i - 2);
    i = close;
    if (name.empty()) RefuseReplacement(replacement, at, "${} names no group");
    return NamedGroup(replacement, at, name);
  }

  // $0 to $9, ${name} or ${12}; a backslash makes the next character stand for itself.
  void ParseReplacement(std::string_view replacement) {
    const std::u32string r = DecodeUtf8(replacement);
    const std::int32_t groups = matcher->groupCount();
    icu::UnicodeString literal;
    const auto flush = [&] {
      if (literal.isEmpty()) return;
      pieces.push_back({literal, -1});
      literal.remove();
    };
    for (std::size_t i = 0; i < r.size(); ++i) {
      const char32_t c = r[i];
      if (c == U'\\') {
        if (i + 1 == r.size()) RefuseReplacement(replacement, i, "a \\ at its end stands before nothing");
        literal.append(static_cast<UChar32>(r[++i]));
        continue;
      }
      if (c != U'$') {
        literal.append(static_cast<UChar32>(c));
        continue;
      }
      const std::size_t at = i;
      const std::int32_t group = ParseGroup(replacement, r, i);
      // Only a number can be too high here; a name was looked up in the pattern itself.
      if (group > groups) {
        RefuseReplacement(replacement, at,
                          "the pattern has no group " + IntToStr(group) + " (it has " + IntToStr(groups) + ")");
      }
      // The text gathered so far must go in before the group to keep the order: "a$1b" becomes
      // "a", group 1, "b".
      flush();
      pieces.push_back({icu::UnicodeString(), group});
    }
    flush();
  }
};

RegexReplacer::RegexReplacer(std::string_view pattern, std::string_view replacement) : impl_(std::make_unique<Impl>()) {
  impl_->pattern = std::string(pattern);
  bool escaped = false;
  const icu::UnicodeString upattern = ToUnicode(pattern, escaped);
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  impl_->compiled.reset(icu::RegexPattern::compile(upattern, UREGEX_ERROR_ON_UNKNOWN_ESCAPES, where, status));
  if (U_FAILURE(status)) {
    // ICU's offset is in UTF-16 units of the line; the position is in characters.
    const std::int32_t units = std::max<std::int32_t>(0, std::min(where.offset, upattern.length()));
    throw EFilterRefused("Regex replace: the pattern " + Quoted(pattern) + " does not compile: " + Reason(status) +
                         ", found after character " + IntToStr(upattern.countChar32(0, units)));
  }
  if (pattern.empty()) throw EFilterRefused("Regex replace: the pattern is empty");
  impl_->matcher.reset(impl_->compiled->matcher(status));
  // ICU keeps this pointer for every later match; it stays good because Impl lives on the heap and
  // impl_ is never given another one.
  if (U_SUCCESS(status)) impl_->matcher->setMatchCallback(&Impl::Tick, impl_.get(), status);
  if (U_FAILURE(status)) throw EFilterRefused("Regex replace: " + Reason(status));
  // Comes last because it asks the matcher for its group count and the compiled pattern for its
  // group names.
  impl_->ParseReplacement(replacement);
}

RegexReplacer::~RegexReplacer() = default;

std::string RegexReplacer::Apply(const std::string& name, std::int32_t tickBudget) {
  Impl& m = *impl_;
  bool escaped = false;
  m.text = ToUnicode(name, escaped);
  m.ticks = 0;
  m.budget = tickBudget;
  icu::RegexMatcher& matcher = *m.matcher;
  matcher.reset(m.text);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out;
  std::int32_t last = 0;
  bool matched = false;
  // find returns false both after the last match and on an error, so the status is looked at after
  // the loop. For the name "a1b22", pattern "[0-9]+" and replacement "<$0>", last goes from 0 to 2
  // to 5 while out grows to "a<1>" and then "a<1>b<22>".
  while (matcher.find(status) && U_SUCCESS(status)) {
    matched = true;
    const std::int32_t start = matcher.start(status);
    out.append(m.text, last, start - last);
    for (const Piece& p : m.pieces) {
      if (p.group < 0) {
        out.append(p.text);
        continue;
      }
      const std::int32_t from = matcher.start(p.group, status);
      if (from >= 0) out.append(m.text, from, matcher.end(p.group, status) - from);  // -1: the group took no part
    }
    last = matcher.end(status);
  }
  // Stands before the test for a match, since a stop may come after some matches: the half-built
  // name is dropped rather than returned.
  if (U_FAILURE(status)) {
    const bool tooLong =
        status == U_REGEX_STOPPED_BY_CALLER || status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW;
    throw EFilterFailed("Regex replace: the pattern " + Quoted(m.pattern) +
                        (tooLong ? " took too long on " : " failed on ") + Quoted(name) +
                        (tooLong ? " and was stopped" : ": " + Reason(status)));
  }
  if (!matched) return name;
  out.append(m.text, last, m.text.length() - last);
  return FromUnicode(out, escaped);
}

void CheckRegexParams(const std::string& pattern, const std::string& replacement) {
  // The constructor runs every check, so the object is built only to be thrown away.
  RegexReplacer check(pattern, replacement);
}

void cnv_regex(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  // Compiled once for each thread that runs the filter: a matcher is for one thread.
  struct Kept {
    std::string pattern, replacement;
    std::unique_ptr<RegexReplacer> replacer;
  };
  // Up to eight pairs of pattern and replacement stay compiled on a thread; a ninth takes the slot
  // filled longest ago.
  thread_local std::array<Kept, 8> kept;
  thread_local std::size_t next = 0;
  const ConvRec& f = env.QueueEntry(position);
  for (Kept& k : kept) {
    if (k.replacer && k.pattern == f.Param1 && k.replacement == f.Param2) {
      output = k.replacer->Apply(input);
      return;
    }
  }
  Kept& k = kept[next];
  next = (next + 1) % kept.size();
  // The texts are set only after the new replacer is built. If its constructor raises, the slot is
  // left without one and the search above skips it.
  k.replacer.reset();
  k.replacer = std::make_unique<RegexReplacer>(f.Param1, f.Param2);
  k.pattern = f.Param1;
  k.replacement = f.Param2;
  output = k.replacer->Apply(input);
}

}  // namespace jov
