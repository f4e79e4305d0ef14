// Regex replace: every match of an ICU regular expression in the name part replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "filters/conv_env.h"
#include "filters/conv_kinds.h"

namespace jov {

// A match that has not ended after this many ticks of ICU's match engine (about
// 10,000 steps each) over all the matches of one name is stopped: a pattern that
// backtracks without end then costs a fraction of a second, not hours.
constexpr std::int32_t kRegexTickBudget = 1000;

// A pattern with its replacement, compiled once. Not for several threads at once: it
// holds one matcher.
class RegexReplacer {
 public:
  // Raises EFilterRefused, with ICU's reason and the position, for a pattern that does
  // not compile or a replacement that names a group the pattern does not have.
  RegexReplacer(std::string_view pattern, std::string_view replacement);
  ~RegexReplacer();
  RegexReplacer(const RegexReplacer&) = delete;
  RegexReplacer& operator=(const RegexReplacer&) = delete;

  // The name with every match replaced; the name as it was when nothing matches. Bytes
  // that are not UTF-8 stay as they were. Raises EFilterFailed when the matches take
  // longer than the budget of ticks.
  std::string Apply(const std::string& name, std::int32_t tickBudget = kRegexTickBudget);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The check of a filter before the queue takes it; raises EFilterRefused.
void CheckRegexParams(const std::string& pattern, const std::string& replacement);

// Param1 the pattern, Param2 the replacement ($0 to $9, ${name} or ${12}, and \ before
// a character that stands for itself).
void cnv_regex(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);

}  // namespace jov
