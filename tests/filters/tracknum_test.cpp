// Removal of track numbers, spaces around glued dashes, and the range cut they use.
#include "filters/tracknum.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fake_env.h"

namespace jov {
namespace {

using test::FakeEnv;

using Cases = std::vector<std::pair<std::string, std::string>>;

// Checks text routines against tables of input and expected output, compared byte for byte. The
// helper runs the given converter on each row in an environment of its own, so no state passes
// from one row to the next. The two converters go through that helper, while the range cut is
// called directly on UTF-32 text. Expected results are exact, including the spaces a removal
// leaves behind.
void ExpectTable(ConvRoutine routine, const Cases& cases) {
  for (const auto& [input, expected] : cases) {
    FakeEnv env;
    // The quotes in the message show which row failed, even when its input is empty or ends in a
    // space.
    EXPECT_EQ(test::Run(routine, env, 7, input), expected) << "'" << input << "'";  // the position is ignored
  }
}

// Only a number at the start takes the following space with it. Further in, the spaces on both
// sides stay, so 'Title ( 07 ) x' keeps two in a row.
TEST(TrackNum, RemovesEachPatternOfANumber) {
  ExpectTable(cnv_tracknum, {
                                {"01 - Artist - Title.mp3", "Artist - Title.mp3"},  // NN - at the start
                                {"01-Title.mp3", "Title.mp3"},                      // NN- at the start
                                {"01_Title.mp3", "Title.mp3"},                      // NN_
                                {"Title_01_x.mp3", "Title_x.mp3"},
                                {"(01) Title.mp3", "Title.mp3"},  // (NN) and the space after it
                                {"[05] Title.mp3", "Title.mp3"},
                                {"( 01 ) Title.mp3", "Title.mp3"},
                                {"[ 01 ] Title.mp3", "Title.mp3"},
                                {"Title (01).mp3", "Title .mp3"},
                                {"Title [ 01 ].mp3", "Title .mp3"},
                                {"Title ( 07 ) x", "Title  x"},
                                {"01 - Song_Name.mp3", "Song_Name.mp3"},
                            });
}

// The space after the cut survives here: 'Artist -' and ' Title.mp3' join with one space between
// dash and title.
TEST(TrackNum, ARangeInTheMiddleTakesNothingMore) {
  ExpectTable(cnv_tracknum, {
                                {"Artist - 01 - Title.mp3", "Artist - Title.mp3"},  // ' 01 -' goes
                                {"Artist-01-Title.mp3", "Artist-Title.mp3"},        // '01-' goes
                                {"Artist-01- Title.mp3", "Artist- Title.mp3"},
                            });
}

// Two digits followed by a plain space or a dot do not count as a track number. Empty and
// one-character names must pass the look-ahead, and bytes that are not valid UTF-8 must come back
// as they were.
TEST(TrackNum, LeavesNamesWithoutAPatternUnchanged) {
  ExpectTable(cnv_tracknum, {
                                {"2 Unlimited - Title (UK).mp3", "2 Unlimited - Title (UK).mp3"},
                                {"01 Title.mp3", "01 Title.mp3"},
                                {"01. Title.mp3", "01. Title.mp3"},
                                {"001 - Title.mp3", "001 - Title.mp3"},
                                {"Title (1).mp3", "Title (1).mp3"},  // the bracket is not two places on
                                {"Title.mp3", "Title.mp3"},
                                {"", ""},
                                {"1", "1"},
                                {"caf\xe9 01.mp3\xff", "caf\xe9 01.mp3\xff"},
                            });
}

// One call makes one cut, at the rightmost match: '01_02_x' loses '02_' and keeps '01_'.
TEST(TrackNum, OnlyTheLastNumberGoes) {
  ExpectTable(cnv_tracknum, {
                                {"01 - Artist - 02 - Title", "01 - Artist - Title"},
                                {"(01) x (02) y", "(01) x  y"},
                                {"01_02_x", "01_x"},
                            });
}

// The separator is looked for two places after the digit, as if a second digit stood between. In
// '1-x' and '1_x' it is one place on, so nothing matches.
TEST(TrackNum, ASingleDigitUsesTheSameTests) {
  ExpectTable(cnv_tracknum, {
                                {"a(1x)", "a)"},          // '(1x' goes: one character short of the brackets
                                {"1 - x", "- x"},         // the dash is two places on: '1 ' goes as 'NN' would
                                {"1x - Title", "Title"},  // 'Nx -' at the start and the space after
                                {"1-x", "1-x"},
                                {"1x-y", "-y"},
                                {"a - 1 - b", "a - 1 - b"},
                                {"1_x", "1_x"},
                            });
}

// In 'Ά(03)é' the bracket is character 2 but byte 3, so a cut by bytes would split the first
// letter. An invalid byte counts as one character.
TEST(TrackNum, CountsCharactersNotBytes) {
  ExpectTable(cnv_tracknum, {
                                {"Καλλιτέχνης - 03 - Τίτλος.mp3", "Καλλιτέχνης - Τίτλος.mp3"},
                                {"03 - Τίτλος.mp3", "Τίτλος.mp3"},
                                {"Ά(03)é.mp3", "Άé.mp3"},
                                {"\xff(03)\xfe.mp3", "\xff\xfe.mp3"},
                            });
}

// Both neighbours must qualify. In 'a--b' each dash has the other as a neighbour, so neither is
// parted.
TEST(AddSpaces, PartsDashesAndAmpersandsGluedBetweenAsciiLettersOrDigits) {
  ExpectTable(cnv_addspaces, {
                                 {"Artist-Title.mp3", "Artist - Title.mp3"},
                                 {"Rock&Roll", "Rock & Roll"},
                                 {"A-B-C", "A - B - C"},
                                 {"1-2", "1 - 2"},
                                 {"a - b", "a - b"},
                                 {"a--b", "a--b"},
                                 {"-a", "-a"},
                                 {"a-", "a-"},
                                 {"a -b", "a -b"},
                                 {"a_-b", "a_-b"},
                                 {"Α-Β", "Α-Β"},  // Greek letters are not ASCII
                                 {"é-e", "é-e"},
                                 {"e-\xff", "e-\xff"},
                                 {"Σ a-b.mp3", "Σ a - b.mp3"},
                                 {"", ""},
                             });
}

// Positions start at 1, and equal bounds remove a single character.
TEST(CutRange, RemovesCharactersAToBInclusive) {
  EXPECT_EQ(CutRange(U"abcdef", 2, 4), U"aef");
  EXPECT_EQ(CutRange(U"abcdef", 1, 1), U"bcdef");
  EXPECT_EQ(CutRange(U"abcdef", 6, 6), U"abcde");
  EXPECT_EQ(CutRange(U"abcdef", 1, 6), U"");
  EXPECT_EQ(CutRange(U"αβγ", 2, 2), U"αγ");
}

// A start of 0 is refused, not raised to 1, which would have left 'c'. Only the end is clamped: 2
// to 9 acts as 2 to 3.
TEST(CutRange, LeavesTheTextForRangesOutsideIt) {
  EXPECT_EQ(CutRange(U"abc", 0, 2), U"abc");
  EXPECT_EQ(CutRange(U"abc", 4, 5), U"abc");
  EXPECT_EQ(CutRange(U"abc", 3, 2), U"abc");
  EXPECT_EQ(CutRange(U"abc", 2, 9), U"a");  // cut at the end of the text
}

}  // namespace
}  // namespace jov
