// Prefix, Suffix, Replace, MultiReplace, Case and Remove as the filter chain calls them.
#include "filters/text_filters.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/errors.h"
#include "support/fake_env.h"

namespace jov {
namespace {

using test::FakeEnv;

struct Case {
  std::string p1, p2;
  std::string input;
  std::string expected;
};

// Runs every case through one routine with a fresh queue entry.
void ExpectTable(ConvRoutine routine, const std::vector<Case>& cases, bool caseSens = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.input + "' with '" + c.p1 + "', '" + c.p2 + "'");
    FakeEnv env;
    env.caseSens = caseSens;
    const auto pos = env.Use(1, c.p1, c.p2);
    EXPECT_EQ(test::Run(routine, env, pos, c.input), c.expected);
    EXPECT_TRUE(env.log.empty());
  }
}

TEST(Prefix, PutsTheParameterInFront) {
  ExpectTable(cnv_prefix, {
                              {"x_", "", "a.mp3", "x_a.mp3"},
                              {"", "", "a.mp3", "a.mp3"},
                              {"Νέο ", "", "τραγούδι.mp3", "Νέο τραγούδι.mp3"},
                              {"é_", "", "café", "é_café"},
                          });
}

TEST(Prefix, KeepsANameThatIsNotUtf8ByteForByte) {
  const std::string name = "\xff\xfe caf\xe9 \xc3(\xed\xa0\x80).mp3";
  FakeEnv env;
  const auto pos = env.Use(1, "Ά_");
  EXPECT_EQ(test::Run(cnv_prefix, env, pos, name), "Ά_" + name);
}

TEST(Suffix, GoesBeforeTheLastDot) {
  ExpectTable(cnv_suffix, {
                              {"_x", "", "a.mp3", "a_x.mp3"},
                              {"_x", "", "song.mp3", "song_x.mp3"},
                              {"_x", "", "a.tar.gz", "a.tar_x.gz"},
                              {"_x", "", "a.b.c", "a.b_x.c"},
                              {"_x", "", ".ini", "_x.ini"},
                              {"", "", "a.mp3", "a.mp3"},
                              {"_νέο", "", "τραγούδι.mp3", "τραγούδι_νέο.mp3"},
                              {"_x", "", "caf\xe9.mp3", "caf\xe9_x.mp3"},
                          });
}

TEST(Suffix, ANameWithoutDotTakesItAtTheEnd) {
  ExpectTable(cnv_suffix, {{"_x", "", "README", "README_x"}, {"_x", "", "", "_x"}});
}

TEST(Replace, RepeatsUntilNothingChanges) {
  ExpectTable(cnv_replace, {
                               {"a", "b", "aaa", "bbb"},
                               {"b", "bb", "abc", "abbc"},
                               {"b", "bb", "abcb", "abbcb"},  // the inserted "b" ends it
                               {"ab", "b", "aab", "b"},       // joined text is found again
                               {"-", "", "a-b-c", "abc"},     // empty replacement removes
                               {"", "x", "abc", "abc"},
                               {"zz", "x", "abc", "abc"},
                               {"ο", "o", "τοπος.mp3", "τoπoς.mp3"},
                               {"é", "e", "café é", "cafe e"},
                               {"\xe9", "e", "caf\xe9.mp3", "cafe.mp3"},  // an escaped byte is a character
                           });
}

TEST(Replace, IgnoresAsciiCaseOnlyWhenNotCaseSensitive) {
  ExpectTable(cnv_replace,
              {
                  {"SONG", "track", "My Song.mp3", "My track.mp3"},
                  {"song", "x", "SONG song", "x x"},
                  {"α", "a", "Αα", "Αa"},  // Greek: exact case only
                  {"Α", "a", "Αα", "aα"},
                  {"É", "E", "école", "école"},  // accented: exact case only
              },
              false);
  ExpectTable(cnv_replace,
              {
                  {"SONG", "track", "My Song.mp3", "My Song.mp3"},
                  {"Song", "track", "My Song.mp3", "My track.mp3"},
              },
              true);
}

TEST(Replace, ReplacementHoldingTheTextPastItsStartReplacesEachOnce) {
  // Repeating would find the inserted text one place further on every time.
  ExpectTable(cnv_replace, {
                               {"_", " _", "a_b_c", "a _b _c"},
                               {"a", "ba", "aa", "baba"},
                               {"x", "<x>", "x.x", "<x>.<x>"},
                           });
  // Found through the folded forms when not case-sensitive.
  ExpectTable(cnv_replace, {{"x", "aX", "xyX", "aXyaX"}}, false);
}

TEST(Replace, RunawayRepetitionFallsBackToOneSinglePass) {
  // 'ab' -> 'bbaa' makes a new 'ab' at every pass and the text grows without end.
  ExpectTable(cnv_replace, {{"ab", "bbaa", "aab", "abbaa"}, {"ab", "bbaa", "ab-ab", "bbaa-bbaa"}});
  // Growing fast, it reaches the maximum length before the maximum number of passes.
  const std::string fast = "bb" + std::string(40, 'a');
  ExpectTable(cnv_replace, {{"ab", fast, "aab", "a" + fast}});
}

TEST(Replace, RepetitionPastTheMaximumPassesFallsBackToOneSinglePass) {
  // 'ab' -> 'ba' moves one 'b' a place to the left at every pass: a^n b^n needs n*n
  // passes. Past the maximum of a million, each occurrence of the original is
  // replaced once.
  const auto ab = [](std::size_t n) { return std::string(n, 'a') + std::string(n, 'b'); };
  ExpectTable(cnv_replace, {{"ab", "ba", ab(999), std::string(999, 'b') + std::string(999, 'a')}}, true);
  ExpectTable(cnv_replace, {{"ab", "ba", ab(1001), std::string(1000, 'a') + "ba" + std::string(1000, 'b')}}, true);
}

// The repetition exactly as it is defined, searching the whole text at every pass;
// nullopt when it has not ended after the given number of passes.
std::optional<std::string> PlainRepetition(std::string s, const std::string& find, const std::string& repl,
                                           bool caseSensitive, int maxPasses) {
  const auto fold = [&](std::string t) {
    for (char& c : t) {
      if (!caseSensitive && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return t;
  };
  std::size_t last = std::string::npos;
  for (int pass = 0; pass < maxPasses; ++pass) {
    const std::size_t p = fold(s).find(fold(find));
    if (p == std::string::npos || p == last) return s;
    s.replace(p, find.size(), repl);
    last = p;
  }
  return std::nullopt;
}

TEST(Replace, AgreesWithThePlainRepetitionWhereverItEnds) {
  std::mt19937 random(20240611);
  const auto text = [&](std::size_t maxLength) {
    std::string t(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    for (char& c : t) c = "abAB-"[std::uniform_int_distribution<int>(0, 4)(random)];
    return t;
  };
  int compared = 0;
  for (int i = 0; i < 5000; ++i) {
    std::string find = text(3);
    if (find.empty()) find = "a";
    const std::string repl = text(4);
    const std::string input = text(12);
    const bool caseSens = (i & 1) != 0;
    const auto expected = PlainRepetition(input, find, repl, caseSens, 100);
    if (!expected) continue;
    ++compared;
    ASSERT_EQ(ReplaceRepeatedly(input, find, repl, caseSens), *expected)
        << "'" << input << "' '" << find << "' -> '" << repl << "' caseSens " << caseSens;
  }
  EXPECT_GT(compared, 4000) << compared;
}

// Characters of two and three bytes are found only whole, folded or not: every text of
// up to three characters of a small alphabet, against every search of one or two and
// every replacement of up to two.
TEST(Replace, AgreesWithThePlainRepetitionOnCharactersOfSeveralBytes) {
  // É differs from é in one byte, as A from a: only ASCII letters are folded.
  const std::vector<std::string> alphabet{"a", "\xc3\xa9", "A", "\xe2\x82\xac", "\xc3\x89"};
  // upTo[n]: every text of at most n characters.
  std::vector<std::vector<std::string>> upTo{{""}};
  std::vector<std::string> exactly{""};
  for (int n = 1; n <= 3; ++n) {
    std::vector<std::string> longer;
    for (const std::string& t : exactly) {
      for (const std::string& c : alphabet) longer.push_back(t + c);
    }
    exactly = longer;
    upTo.push_back(upTo.back());
    upTo.back().insert(upTo.back().end(), longer.begin(), longer.end());
  }
  int compared = 0;
  for (const std::string& find : upTo[2]) {
    if (find.empty()) continue;
    for (const std::string& repl : upTo[2]) {
      for (const std::string& input : upTo[3]) {
        for (const bool caseSens : {false, true}) {
          const auto expected = PlainRepetition(input, find, repl, caseSens, 100);
          if (!expected) continue;
          ++compared;
          ASSERT_EQ(ReplaceRepeatedly(input, find, repl, caseSens), *expected)
              << "'" << input << "' '" << find << "' -> '" << repl << "' caseSens " << caseSens;
        }
      }
    }
  }
  EXPECT_GT(compared, 200000) << compared;
}

TEST(Remove, StopsAtTheCharacterThatClosesUp) {
  ExpectTable(cnv_remove, {
                              {"X", "", "aXXb", "aXb"},
                              {"X", "", "XX", "X"},
                              {"X", "", "aXbX", "ab"},
                              {"-", "", "a-b-c", "abc"},
                              {"", "", "abc", "abc"},
                              {"x", "", "aXb", "ab"},
                              {"ά", "", "άλφα", "λφα"},
                          });
  ExpectTable(cnv_remove, {{"x", "", "aXb", "aXb"}}, true);
}

TEST(MultiReplace, MapsCharacterByCharacter) {
  ExpectTable(cnv_multireplace, {
                                    {"abcde", "12345", "arxeiaki.doc", "1rx5i1ki.4o3"},
                                    {"abc", "x", "cab", "cxb"},  // no counterpart, no change
                                    {"ab", "bc", "ab", "cc"},    // replaced again further on
                                    {"", "xyz", "abc", "abc"},
                                    {"abc", "", "abc", "abc"},
                                    {"αβ", "ab", "αβγ.mp3", "abγ.mp3"},
                                    {"éè", "ee", "élève", "eleve"},
                                    {"\xe9", "e", "caf\xe9\xff", "cafe\xff"},
                                });
}

TEST(Case, ConvertsWithUnicodeSimpleCaseMapping) {
  ExpectTable(cnv_case, {
                            {"2", "", "ab", "AB"},
                            {"1", "", "My SONG.MP3", "my song.mp3"},
                            {"2", "", "καλημέρα ς.mp3", "ΚΑΛΗΜΈΡΑ Σ.MP3"},
                            {"1", "", "ΚΑΛΗΜΈΡΑ.MP3", "καλημέρα.mp3"},
                            {"2", "", "àéîõü ß", "ÀÉÎÕÜ ß"},
                            {"1", "", "ÀÉÎÕÜ", "àéîõü"},
                            {"2", "", "caf\xe9.mp3", "CAF\xe9.MP3"},  // an escaped byte stays
                            {" 2", "", "ab", "AB"},
                        });
}

TEST(Case, MixedCapitalisesAsciiLettersAfterSpaceOrParenthesis) {
  ExpectTable(cnv_case, {
                            {"3", "", "the (best) of_me", "The (Best) Of_me"},
                            {"3", "", "01 - hello (live) [mix].MP3", "01 - Hello (Live) [mix].mp3"},
                            {"3", "", "ÉCOLE (LIVE)", "école (Live)"},  // only ASCII starts a word
                            {"3", "", "ΚΑΛΗ ΜΕΡΑ", "καλη μερα"},
                            {"3", "", "a-b_c.d[e", "A-b_c.d[e"},
                        });
}

TEST(Case, LeavesANameOfOneCharacterWithoutReadingTheMode) {
  ExpectTable(cnv_case, {{"2", "", "é", "é"}, {"not a number", "", "é", "é"}, {"x", "", "", ""}});
}

TEST(Case, ModeThatIsNotANumberRaisesTheConversionError) {
  FakeEnv env;
  const auto pos = env.Use(6, "up");
  try {
    test::Run(cnv_case, env, pos, "song.mp3");
    FAIL() << "no error raised";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'up' is not a valid integer value");
  }
}

TEST(Case, UnknownModeLogsAndKeepsTheName) {
  for (const std::string mode : {"0", "4", "-1"}) {
    SCOPED_TRACE(mode);
    FakeEnv env;
    const auto pos = env.Use(6, mode);
    EXPECT_EQ(test::Run(cnv_case, env, pos, "Song.mp3"), "Song.mp3");
    EXPECT_EQ(env.log, std::vector<std::string>{"[#] cnv_case: Whoa! Got lost in space!"});
  }
}

TEST(TextFilters, ReadTheirOwnQueueEntry) {
  FakeEnv env;
  env.Use(1, "first_");
  const auto pos = env.Use(1, "second_");
  EXPECT_EQ(test::Run(cnv_prefix, env, pos, "a"), "second_a");
  env.Use(3, "a", "o");
  EXPECT_EQ(test::Run(cnv_replace, env, 2, "banana"), "bonono");
}

}  // namespace
}  // namespace jov
