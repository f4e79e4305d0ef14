/*
 * Checks mask matching against a table of hand-picked names and masks, against a slow reference
 * matcher on random short words, and on a long name that would stall naive backtracking. Literal
 * is that reference: it starts with both indexes at 0 and recurses on what remains of name and
 * mask. The last test covers FileMatchesMask, which trims the mask and reports separators through
 * a callback.
 */
#include "filelist/mask.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace jov {
namespace {

struct MaskCase {
  const char* name;
  const char* mask;
  bool match;
};

TEST(MatchMask, Table) {
  const std::vector<MaskCase> cases = {
      {"a.MP3", "*.mp3", true},
      {"b.mp3.txt", "*.mp3", false},
      {"c.mp3", "*.mp3", true},
      {"README", "*.*", false},
      {"x.txt", "*.*", true},
      {"README", "*", true},
      {"", "*", true},
      {"AB", "AB?", true},
      {"ABC", "ab?", true},
      {"ABCD", "AB?", false},
      {"a", "a??", true},
      {"", "?", true},
      {"", "x", false},
      {"abc", "ABC", true},
      {"abcd", "abc", false},
      {"ab", "abc", false},
      // backtracking
      {"aab", "*ab", true},
      {"xaxxb", "*a*b", true},
      {"abcabd", "*ab?", true},
      {"abcabd", "a*c*d", true},
      {"abcabe", "a*c*d", false},
      {"aa", "a*a", true},
      {"a", "a*a", false},
      {"x", "*x", true},
      {"abc", "*?", true},
      {"abc", "a*", true},
      // only ASCII letters fold; other characters compare exactly
      {"x.mp3", "*.MP3", true},
      {"\xC3\x89.txt", "\xC3\xA9*", false},  // É vs é
      {"STRASSE",
       "stra\xC3\x9F"
       "e",
       false},  // ß is not SS
      {"[a]", "[A]", true},
      // '?' is one character, also a multi-byte one or a byte that is not UTF-8
      {"\xC3\xA9.txt", "?.txt", true},
      {"\xC3\xA9.txt", "??.txt", false},
      {"\xFF.txt", "?.txt", true},
      {"\xFE", "\xFF", false},
      // ';' is an ordinary character
      {"a.mp3", "*.mp3;*.wav", false},
      {"a.mp3;x.wav", "*.mp3;*.wav", true},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(MatchMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

// The rules taken literally, backtracking and all.
bool Literal(const std::string& n, std::size_t i, const std::string& m, std::size_t j) {
  if (i == n.size()) {
    for (; j < m.size(); ++j)
      if (m[j] != '*' && m[j] != '?') return false;
    return true;
  }
  if (j == m.size()) return false;
  if (m[j] == '?') return Literal(n, i + 1, m, j + 1);
  if (m[j] == '*') {
    // A last star takes whatever is left. A star with more mask after it leaves at least one
    // character, and loses nothing by that: a rest that could match nothing is all stars and
    // question marks, so it matches one character too. On "aab", "*ab" fails with a run of none
    // and matches after a run of one.
    if (j + 1 == m.size()) return true;
    // Runs of none up to all but the last remaining character, shortest first.
    for (std::size_t k = 0; k < n.size() - i; ++k)
      if (Literal(n, i + k, m, j + 1)) return true;
    return false;
  }
  return std::toupper(static_cast<unsigned char>(m[j])) == std::toupper(static_cast<unsigned char>(n[i])) &&
         Literal(n, i + 1, m, j + 1);
}

TEST(MatchMask, SameAsLiteralBacktracking) {
  // The fixed seed repeats the same words on each run. Names stay within 7 characters and masks
  // within 6, short enough for the exponential reference. Capital A occurs in names alone, so it
  // needs folding or a wildcard to match.
  std::mt19937 rng(7);
  auto word = [&](const char* alphabet, std::size_t len) {
    std::string s;
    for (std::size_t i = 0; i < len; ++i) s += alphabet[rng() % std::char_traits<char>::length(alphabet)];
    return s;
  };
  for (int k = 0; k < 20000; ++k) {
    const std::string name = word("abA", rng() % 8);
    const std::string mask = word("ab*?", rng() % 7);
    ASSERT_EQ(MatchMask(name, mask), Literal(name, 0, mask, 0)) << name << " ~ " << mask;
  }
}

// Plain backtracking takes exponential time on this; the scan must not hang on it.
TEST(MatchMask, ManyStarsOnLongName) {
  const std::string name(400, 'a');
  EXPECT_FALSE(MatchMask(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchMask(name + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(FileMatchesMask, TrimsDefaultsAndFlagsSeparatorsWithSemicolon) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
    bool logged;
  };
  // README has no dot, so its false result shows that a blank mask does not act as "*".
  const std::vector<Case> cases = {
      {"x.txt", " *.txt ", true, false}, {"x.doc", "\t*.txt\n", false, false},    {"x.txt", "", true, false},
      {"README", "   ", false, false},   {"anything", "*.mp3;C:\\x", true, true}, {"anything", "a/b;", true, true},
      {"a/b", "a/b", true, false},  // without ';' the mask is not checked
      {"x", "a/b", false, false},        {"a.mp3", "*.mp3;*.wav", false, false},
  };
  for (const Case& c : cases) {
    // A new log for each case lets the comparison below also catch a message given twice.
    std::vector<std::string> log;
    EXPECT_EQ(FileMatchesMask(c.name, c.mask, [&](const std::string& l) { log.push_back(l); }), c.match)
        << c.name << " ~ " << c.mask;
    EXPECT_EQ(log, c.logged ? std::vector<std::string>{"Erroneous characters entered in file mask!"}
                            : std::vector<std::string>{})
        << c.mask;
  }
}

}  // namespace
}  // namespace jov
