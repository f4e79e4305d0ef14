/*
 * Turns a template such as "## - *" into a list of pieces and builds a file's new name from them.
 * The parser raises EFilterRefused for what cannot work, so the builder takes its pieces and
 * numbers as valid. A number comes from the file's place, start plus step times its index, and the
 * extension is added unchanged after the last piece. The queue routines parse the template anew
 * for each file and keep no state between calls.
 */
#include "filters/number_filter.h"

#include <string_view>

#include "base/strconv.h"
#include "filters/names.h"

namespace jov {

namespace {

constexpr std::int64_t kMaxStartOrStep = 1000000000;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::int64_t Count(std::string_view text, const char* what, const std::string& whole) {
  const std::string_view t = Trimmed(text);
  const bool negative = !t.empty() && t.front() == '-';
  const std::string_view digits = negative || (!t.empty() && t.front() == '+') ? t.substr(1) : t;
  std::int64_t value = 0;
  // Ten digits are enough for the limit and keep the sum far from overflowing. A longer text, even
  // one padded with zeros, is refused as malformed before its sign or size is looked at.
  bool ok = !digits.empty() && digits.size() <= 10;
  for (const char c : digits) {
    ok = ok && c >= '0' && c <= '9';
    if (ok) value = value * 10 + (c - '0');
  }
  if (!ok) throw EFilterRefused("Number: \"" + whole + "\" is not \"start, step\" (two whole numbers, as \"1, 1\")");
  if (negative && value != 0) throw EFilterRefused(std::string("Number: the ") + what + " cannot be negative");
  if (value > kMaxStartOrStep) {
    throw EFilterRefused(std::string("Number: the ") + what + " cannot be above " + IntToStr(kMaxStartOrStep));
  }
  return value;
}

void AppendNumber(std::string& out, std::int64_t n, std::size_t width) {
  const std::string digits = IntToStr(n);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

NumberTemplate ParseNumberTemplate(const std::string& templ, const std::string& startStep) {
  NumberTemplate t;
  bool numbered = false;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    const char c = templ[i];
    if (c == '/') throw EFilterRefused("Number: a template cannot hold a \"/\"");
    if (c == '#' || c == '@') {
      std::size_t end = i;
      while (end < templ.size() && templ[end] == c) ++end;
      t.pieces.push_back({{}, end - i, c == '@', false});
      numbered = true;
      // The loop's own ++i then moves past the run: "###" at 0 gives width 3 and i = 2.
      i = end - 1;
      continue;
    }
    if (c == '*') {
      t.pieces.push_back({{}, 0, false, true});
      continue;
    }
    if (c == '\\') {
      if (i + 1 == templ.size())
        throw EFilterRefused("Number: a \"\\\" at the end of the template stands before nothing");
      ++i;
    }
    // Text joins the piece before it only if that is a text too, so characters never land in a
    // number or name piece, where the builder would ignore them.
    if (t.pieces.empty() || t.pieces.back().width != 0 || t.pieces.back().name) t.pieces.push_back({});
    t.pieces.back().text += templ[i];
  }
  if (!numbered) {
    throw EFilterRefused("Number: the template \"" + templ +
                         "\" holds no number: \"#\" for the number (\"##\" for 01, 02...), \"@\" for one counted in "
                         "each folder, \"*\" for the name");
  }
  const std::string_view ss = Trimmed(startStep);
  if (!ss.empty()) {
    const std::size_t comma = ss.find(',');
    // Without a comma substr takes the whole text. A third part, as in "1,2,3", stays in the step
    // and is refused there.
    t.start = Count(ss.substr(0, comma), "start", startStep);
    t.step = comma == std::string_view::npos ? 1 : Count(ss.substr(comma + 1), "step", startStep);
  }
  return t;
}

std::string NumberName(const NumberTemplate& t, const FilePlace& place, const std::string& name) {
  // A leading dot starts a hidden name, not an extension.
  const std::size_t dot = name.rfind('.');
  const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  std::string out;
  out.reserve(name.size() + 16);
  for (const NumberTemplate::Piece& p : t.pieces) {
    if (p.name) {
      out.append(name, 0, stem);
    } else if (p.width > 0) {
      const std::size_t k = p.inFolder ? place.inFolder : place.index;
      // With start 5 and step 5 the third file has k = 2 and gets 15, written "015" for width 3.
      AppendNumber(out, t.start + t.step * static_cast<std::int64_t>(k), p.width);
    } else {
      out += p.text;
    }
  }
  out.append(name, stem, std::string::npos);
  return out;
}

void cnv_number_at(ConvEnv& env, std::uint16_t position, const FilePlace& place, const std::string& input,
                   std::string& output) {
  const ConvRec& f = env.QueueEntry(position);
  output = NumberName(ParseNumberTemplate(f.Param1, f.Param2), place, input);
}

void cnv_number(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output) {
  cnv_number_at(env, position, FilePlace{}, input, output);
}

}  // namespace jov
