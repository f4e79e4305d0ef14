/*
 * Walks the raw arguments once, up to a "--", and rewrites the word after a --number template when
 * both sides of its first comma are whole numbers. The checks look at text only, so size is no
 * limit here.
 */
#include "cli/filter_args.h"

#include <string_view>

namespace jov::cli {

namespace {

// A whole number, with a sign and spaces around it allowed.
bool IsWholeNumber(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  // A field left empty fails, so "1," and a lone "-" are not START,STEP.
  return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsStartStep(std::string_view v) {
  const std::size_t comma = v.find(',');
  return comma != std::string_view::npos && IsWholeNumber(v.substr(0, comma)) && IsWholeNumber(v.substr(comma + 1));
}

}  // namespace

std::vector<std::string> NumberStartsApart(int argc, char** argv) {
  std::vector<std::string> out(argv, argv + argc);
  for (std::size_t i = 1; i < out.size() && out[i] != "--"; ++i) {
    const bool joined = out[i].rfind("--number=", 0) == 0;
    if (out[i] != "--number" && !joined) continue;
    // The word after the template: "--number=T" is one word, "--number T" two. The template itself
    // is skipped, even when it reads "--".
    const std::size_t next = i + (joined ? 1 : 2);
    if (next < out.size() && IsStartStep(out[next])) out[next] = "--number-start=" + out[next];
    i = next - 1;
  }
  return out;
}

}  // namespace jov::cli
