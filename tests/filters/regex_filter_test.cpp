// Regex replace: ICU patterns over the name part, the replacement's groups, the
// patterns refused with their position, and a match that would never end.
#include "filters/regex_filter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_env.h"

namespace jov {
namespace {

struct Case {
  std::string pattern, replacement, name, expected;
};

TEST(RegexReplace, ReplacesEveryMatch) {
  const std::vector<Case> cases = {
      // captures, in a new order
      {R"(^(\w+)_-_(\d+)_(.*)$)", "$2. $3", "Artist_-_01_Title.mp3", "01. Title.mp3"},
      {"(a)(b)", "${2}${1}", "abcab", "bacba"},
      {R"(\d+)", "<$0>", "a1b22", "a<1>b<22>"},
      // named groups
      {R"((?<num>\d+))", "[${num}]", "a12b3", "a[12]b[3]"},
      // a group that took no part gives nothing
      {"(a)|b", "[$1]", "ab", "[a][]"},
      // flags inside the pattern
      {"(?i)MP3$", "ogg", "x.Mp3", "x.ogg"},
      {"MP3$", "ogg", "x.Mp3", "x.Mp3"},
      // anchors
      {"^", "x_", "ab", "x_ab"},
      {"$", "_end", "ab", "ab_end"},
      {"^a|a$", "-", "aba", "-b-"},
      // Unicode classes and characters, not bytes
      {R"(\p{Greek}+)", "G", "abγδe", "abGe"},
      {".", "-", "é€😀", "---"},
      {R"(\s+)", "_", "a \u00a0b", "a_b"},
      // an empty match between every character, and after the last
      {"x*", "-", "abc", "-a-b-c-"},
      {"x*", "-", "axb", "-a--b-"},
      // a backslash makes the next character stand for itself
      {R"(\.)", R"(\$)", "a.b", "a$b"},
      {"b", R"(\\)", "abc", R"(a\c)"},
      // nothing matches: the very same name
      {"z", "y", "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.pattern + "' with '" + c.replacement + "' on '" + c.name + "'");
    RegexReplacer r(c.pattern, c.replacement);
    EXPECT_EQ(r.Apply(c.name), c.expected);
  }
}

TEST(RegexReplace, KeepsTheBytesOfANameThatIsNotUtf8) {
  const std::string name =
      "ab\xff"
      "cd\xc3(.mp3";
  EXPECT_EQ(RegexReplacer("cd", "XY").Apply(name),
            "ab\xff"
            "XY\xc3(.mp3");
  EXPECT_EQ(RegexReplacer("z", "y").Apply(name), name);
  // The escaped byte is one character, kept where it is.
  EXPECT_EQ(RegexReplacer("^(..)(.)", "$2$1").Apply(name),
            "\xff"
            "abcd\xc3(.mp3");
}

struct Refusal {
  std::string pattern, replacement, message;
};

TEST(RegexReplace, RefusesWhatCannotWorkWithTheReasonAndPosition) {
  const std::vector<Refusal> cases = {
      {"(ab", "x",
       "Regex replace: the pattern \"(ab\" does not compile: mismatched paren (U_REGEX_MISMATCHED_PAREN), found after "
       "character 3"},
      // the position counts characters, not bytes or UTF-16 units
      {"αβ😀)", "x",
       "Regex replace: the pattern \"αβ😀)\" does not compile: mismatched paren (U_REGEX_MISMATCHED_PAREN), found after "
       "character 3"},
      {"a{2,1}", "x",
       "Regex replace: the pattern \"a{2,1}\" does not compile: max lt min (U_REGEX_MAX_LT_MIN), found after character "
       "6"},
      {R"(a\q)", "x",
       "Regex replace: the pattern \"a\\q\" does not compile: bad escape sequence (U_REGEX_BAD_ESCAPE_SEQUENCE), found "
       "after character 3"},
      {"", "x", "Regex replace: the pattern is empty"},
      {"(a)", "$2",
       "Regex replace: the replacement \"$2\" cannot be used: the pattern has no group 2 (it has 1), at character 1"},
      {"(a)", "x${12}",
       "Regex replace: the replacement \"x${12}\" cannot be used: the pattern has no group 12 (it has 1), at character "
       "2"},
      {"(?<n>a)", "${m}",
       "Regex replace: the replacement \"${m}\" cannot be used: the pattern has no group named \"m\", at character 1"},
      {"a", "é$x",
       "Regex replace: the replacement \"é$x\" cannot be used: a $ stands before a digit or {name} (\\$ for a $ "
       "itself), at character 2"},
      {"a", "${n", "Regex replace: the replacement \"${n\" cannot be used: ${ without its }, at character 1"},
      {"a", "b\\",
       "Regex replace: the replacement \"b\\\" cannot be used: a \\ at its end stands before nothing, at character 2"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.pattern + " / " + c.replacement);
    try {
      CheckRegexParams(c.pattern, c.replacement);
      ADD_FAILURE() << "accepted";
    } catch (const EFilterRefused& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_NO_THROW(CheckRegexParams("(?<n>a)(b)", "${n}$2${2}$0\\$"));
}

// A pattern that backtracks without end is stopped and named with the file; a name
// where it ends at once still works with the same replacer.
TEST(RegexReplace, APatternThatWouldNeverEndIsStopped) {
  RegexReplacer r("(a+)+$", "x");
  const std::string name = std::string(60, 'a') + "b.mp3";
  const auto t0 = std::chrono::steady_clock::now();
  try {
    r.Apply(name);
    ADD_FAILURE() << "it ended";
  } catch (const EFilterFailed& e) {
    EXPECT_EQ(std::string(e.what()),
              "Regex replace: the pattern \"(a+)+$\" took too long on \"" + name + "\" and was stopped");
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("stopped after %.3f s\n", seconds);
  EXPECT_EQ(r.Apply("aaa"), "x");
}

// The routine as the chain calls it: the queue's parameters, compiled once for each
// pattern and replacement, also when two filters take turns.
TEST(RegexReplace, TheRoutineReadsItsQueueEntry) {
  test::FakeEnv env;
  const auto a = env.Use(20, "(\\d+)", "#$1");
  const auto b = env.Use(20, "(\\d+)", "[$1]");
  const auto c = env.Use(20, "o", "");
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(test::Run(cnv_regex, env, a, "song 12.ogg"), "song #12.ogg");
    EXPECT_EQ(test::Run(cnv_regex, env, b, "song 12.ogg"), "song [12].ogg");
    EXPECT_EQ(test::Run(cnv_regex, env, c, "song 12.ogg"), "sng 12.gg");
  }
  env.queue[static_cast<std::size_t>(a)].Param1 = "(";
  EXPECT_THROW(test::Run(cnv_regex, env, a, "x"), EFilterRefused);
}

// Python's re on the same names and patterns, where the two dialects agree: the oracle
// script writes each case with the result re.sub gives.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(RegexReplace, AgreesWithPythonsRe) {
  const std::string command =
      "command -v python3 >/dev/null || { echo 'no python3 to compare with'; exit 0; }; python3 " JOV_TESTS_DIR
      "/filters/regex_oracle.py 23 4000 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;) text.append(buf, n);
  if (text.rfind("no python3", 0) == 0) GTEST_SKIP() << text;
  std::size_t cases = 0;
  std::size_t wrong = 0;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    std::vector<std::string> f;
    std::size_t a = from;
    for (std::size_t tab; (tab = text.find('\t', a)) < end; a = tab + 1) f.push_back(text.substr(a, tab - a));
    f.push_back(text.substr(a, end - a));
    ASSERT_EQ(f.size(), 4u) << text.substr(from, end - from);
    const std::string pattern = Unhex(f[0]), replacement = Unhex(f[1]), name = Unhex(f[2]), expected = Unhex(f[3]);
    ++cases;
    const std::string got = RegexReplacer(pattern, replacement).Apply(name);
    if (got != expected && ++wrong <= 10) {
      ADD_FAILURE() << "'" << pattern << "' with '" << replacement << "' on '" << name << "': re gives '" << expected
                    << "', this '" << got << "'";
    }
  }
  EXPECT_GE(cases, 4000u) << text.substr(0, 500);
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace jov
