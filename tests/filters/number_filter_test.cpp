// Number: the template's name and number fields, starts and steps, the count in each
// folder, and the templates refused.
#include "filters/number_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_env.h"

namespace jov {
namespace {

struct Case {
  std::string templ, startStep;
  FilePlace place;
  std::string name, expected;
};

TEST(Number, PlacesTheNameAndTheNumberByTheTemplate) {
  const std::vector<Case> cases = {
      {"## - *", "1, 1", {0, 0}, "name.mp3", "01 - name.mp3"},
      {"* (#)", "", {0, 0}, "name.mp3", "name (1).mp3"},
      {"* (#)", "", {4, 0}, "name.mp3", "name (5).mp3"},
      // width is the least number of digits
      {"#", "1,1", {11, 0}, "a.txt", "12.txt"},
      {"####", "1, 1", {11, 0}, "a.txt", "0012.txt"},
      // start and step
      {"###", "5, 10", {2, 0}, "a.mp3", "025.mp3"},
      {"#", "0", {3, 0}, "a", "3"},
      {"#", " 7 ,2 ", {1, 0}, "a", "9"},
      {"#", "1, 0", {9, 0}, "a", "1"},
      // "@" counts in the file's folder, "#" over the list
      {"@@ *", "1, 1", {7, 3}, "b.mp3", "04 b.mp3"},
      {"# @", "1, 1", {7, 3}, "b.mp3", "8 4.mp3"},
      // the extension is what follows the last dot, not a leading one
      {"## - *", "", {0, 0}, "track", "01 - track"},
      {"## - *", "", {0, 0}, ".hidden", "01 - .hidden"},
      {"* #", "", {0, 0}, "a.tar.gz", "a.tar 1.gz"},
      {"Track #", "", {1, 0}, "whatever.ogg", "Track 2.ogg"},
      // escaped template characters stand for themselves
      {R"(\#\*\@\\ #)", "", {0, 0}, "a.b", R"(#*@\ 1.b)"},
      {"Νο # *", "", {0, 0}, "τραγούδι.mp3", "Νο 1 τραγούδι.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.templ + "' '" + c.startStep + "' on '" + c.name + "'");
    EXPECT_EQ(NumberName(ParseNumberTemplate(c.templ, c.startStep), c.place, c.name), c.expected);
  }
}

TEST(Number, RefusesATemplateOrCountThatCannotWork) {
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"*", ""},
      {"name", ""},
      {"", ""},
      {"#/*", ""},
      {"#", "1, -1"},
      {"#", "-1, 1"},
      {"#", "a, b"},
      {"#", "1,"},
      {"#", "1, 1, 1"},
      {"#", "1.5"},
      {"* \\", ""},
      {"#", "2000000000"},
      {"#", "1, 1000000001"},
  };
  for (const auto& [templ, startStep] : refused) {
    EXPECT_THROW(ParseNumberTemplate(templ, startStep), EFilterRefused) << templ << " / " << startStep;
  }
  try {
    ParseNumberTemplate("#", "1, -2");
  } catch (const EFilterRefused& e) {
    EXPECT_STREQ(e.what(), "Number: the step cannot be negative");
  }
  EXPECT_NO_THROW(ParseNumberTemplate("#", "1000000000, 1000000000"));
}

TEST(Number, TheRoutineAloneNumbersAsTheFirstFile) {
  test::FakeEnv env;
  const auto pos = env.Use(21, "## *", "3, 2");
  EXPECT_EQ(test::Run(cnv_number, env, pos, "x.mp3"), "03 x.mp3");
  std::string out = "x.mp3";
  cnv_number_at(env, pos, FilePlace{2, 0}, "x.mp3", out);
  EXPECT_EQ(out, "07 x.mp3");
}

}  // namespace
}  // namespace jov
