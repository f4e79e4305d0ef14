// Filter list files: the writer's exact bytes, the reader's line rules and its errors.
#include "queue/filter_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/filesystem.h"
#include "support/failing_fs.h"
#include "support/scratch_dir.h"

namespace jov {

// Sits outside the unnamed namespace, beside the record's own scope, so that argument-dependent
// lookup finds it when gtest or std::vector compares records from inside their own namespaces.
bool operator==(const ConvRec& a, const ConvRec& b) {
  return a.TypeNo == b.TypeNo && a.Param1 == b.Param1 && a.Param2 == b.Param2;
}

// gtest calls this to show a record in a failure message. The widening to int matters because a
// byte-sized type number would otherwise print as a character.
void PrintTo(const ConvRec& r, std::ostream* os) { *os << int{r.TypeNo} << "|" << r.Param1 << "|" << r.Param2; }

namespace {

namespace stdfs = std::filesystem;

// Built on first use and then shared by the readers here. It decides what a line that is not UTF-8
// turns into, such as byte E9 becoming é.
const LegacyCodec& Codec() {
  static const LegacyCodec codec("windows-1252");
  return codec;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the loader ends with: refused by the count, or the filters read before the first
// conversion error and that error's message.
struct Outcome {
  // Set only when the count is turned down; filters and error then stay empty.
  bool refused = false;
  std::vector<ConvRec> filters;
  std::string error;
};

// Declaring the result outside the try block keeps the filters gathered before an exception, so a
// test can check both how far the load came and why it stopped.
Outcome Load(FilterListReader& reader) {
  Outcome out;
  try {
    const std::int32_t n = reader.ReadCount();
    // Zero and 513 are refused here, but -1 passes: the loop below then runs no times and the
    // outcome is an empty list without an error.
    if (!FilterListCountAccepted(n)) {
      out.refused = true;
      return out;
    }
    for (std::int32_t k = 0; k < n; ++k) {
      const FilterListEntry e = reader.ReadFilter();
      // Checked before it is added, so a filter whose parameters are rejected is not among the
      // kept ones.
      CheckFilterParams(e.Filter);
      out.filters.push_back(e.Filter);
    }
  } catch (const EConvertError& e) {
    out.error = e.what();
  } catch (const EFilterRefused& e) {
    out.error = e.what();
  }
  return out;
}

Outcome Load(std::string_view text) {
  FilterListReader reader(text, Codec());
  return Load(reader);
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The count, then three lines for each filter: type, first parameter, second parameter. Two
// filters make 1 + 2 * 3 = 7 lines, and the empty second parameter of the first still takes a
// line.
const std::string kExample = "2\r\n1\r\nx_\r\n\r\n3\r\na\r\nb\r\n";
const std::vector<ConvRec> kExampleQueue = {{1, "x_", ""}, {3, "a", "b"}};

TEST(FilterFile, WritesTheSevenLinesOfTheExample) {
  EXPECT_EQ(FormatFilterList(kExampleQueue), kExample);
  // Type numbers outside 0..12 are written as 13.
  EXPECT_EQ(FormatFilterList(std::vector<ConvRec>{{0, "", ""}, {12, "é", ""}, {99, "", ""}}),
            "3\r\n0\r\n\r\n\r\n12\r\né\r\n\r\n13\r\n\r\n\r\n");
}

// The new types keep their numbers both ways; every number of no type still goes as 13,
// which an older copy writes too and which loads as a filter that changes nothing.
TEST(FilterFile, NewTypesKeepTheirNumbersAndOthersGoAs13) {
  const std::vector<ConvRec> queue = {
      {20, "^(\\d+) - (.*)$", "$2 ($1)"}, {21, "## - *", "5, 2"}, {20, "x", ""}, {21, "@ *", ""}};
  const std::string text = FormatFilterList(queue);
  EXPECT_EQ(text, "4\r\n20\r\n^(\\d+) - (.*)$\r\n$2 ($1)\r\n21\r\n## - *\r\n5, 2\r\n20\r\nx\r\n\r\n21\r\n@ *\r\n\r\n");
  // The parameters hold spaces, commas, dollar signs and backslashes, and must come back unchanged
  // since the format has no quoting.
  const Outcome out = Load(text);
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.filters, queue);
  // 19 and 22 lie just outside the kept pair 20 and 21, and 255 is the largest byte. Only the
  // number is replaced: the parameter "a" stays.
  EXPECT_EQ(FormatFilterList(std::vector<ConvRec>{{13, "a", ""}, {19, "", ""}, {22, "", ""}, {255, "", ""}}),
            "4\r\n13\r\na\r\n\r\n13\r\n\r\n\r\n13\r\n\r\n\r\n13\r\n\r\n\r\n");
  // A lone "(" would not compile as a pattern, yet type 13 loads with it, so its parameters are
  // not checked as a regex.
  EXPECT_EQ(Load("1\n13\n(\n\n").filters, (std::vector<ConvRec>{{13, "(", ""}}));
}

TEST(FilterFile, ReadsTheExampleBack) {
  FilterListReader reader(kExample, Codec());
  ASSERT_EQ(reader.ReadCount(), 2);
  const FilterListEntry first = reader.ReadFilter();
  EXPECT_EQ(first.TypeLine, "1");
  EXPECT_EQ(first.Filter, kExampleQueue[0]);
  EXPECT_EQ(reader.ReadFilter().Filter, kExampleQueue[1]);
}

TEST(FilterFile, LineRules) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ConvRec> filters;
  };
  // Types wrap to a byte: 300 - 256 = 44, -1 gives 255, and $10A is hexadecimal 266, giving 10.
  // The encoding is chosen for a whole line: C3 A9 alone would be é, but the stray E9 later in
  // that line makes it all legacy, hence Ã©. The 1A literal is split in two because the letters c
  // and d would otherwise be read as more hex digits of the escape.
  const Case cases[] = {
      {"LF alone ends a line", "1\n12\nab\ncd\n", {{12, "ab", "cd"}}},
      {"CR dropped anywhere", "1\r\n1\r\na\rb\r\r\n\r", {{1, "ab", ""}}},
      {"1A ends the file",
       "1\n1\nab\x1A"
       "cd\nnot read\n",
       {{1, "ab", ""}}},
      {"missing lines are empty", "1\n3", {{3, "", ""}}},
      {"groups after N ignored", "1\n1\na\nb\nrubbish\n", {{1, "a", "b"}}},
      {"low 8 bits of the type", "3\n300\n\n\n-1\n\n\n$10A\n\n\n", {{44, "", ""}, {255, "", ""}, {10, "", ""}}},
      {"a line not UTF-8 is legacy", "1\n1\ncaf\xE9\n\xC3\xA9t\xE9\n", {{1, "café", "Ã©té"}}},
      {"a UTF-8 line stays UTF-8", "1\n1\ncafé\n\n", {{1, "café", ""}}},
      {"512 is accepted", "512\n" + Repeat("5\n\n\n", 512), std::vector<ConvRec>(512, ConvRec{5, "", ""})},
  };
  for (const Case& c : cases) {
    const Outcome out = Load(c.text);
    EXPECT_FALSE(out.refused) << c.name;
    EXPECT_EQ(out.error, "") << c.name;
    EXPECT_EQ(out.filters, c.filters) << c.name;
  }
}

TEST(FilterFile, BadInput) {
  struct Case {
    const char* name;
    std::string text;
    bool refused;
    // How many filters were accepted before the load stopped.
    std::size_t kept;
    std::string error;
  };
  // Missing parameter lines read as empty, but a missing type line is an error, because an empty
  // string is no number. That is why "cut short" keeps one filter and then fails. In "Case with a
  // word" the number is read from the first parameter of type 6, so the failure comes from the
  // parameter check, not from reading the lines.
  const Case cases[] = {
      {"count 0", "0\n1\na\n\n", true, 0, ""},
      {"count 513", "513\n", true, 0, ""},
      {"count -1", "-1\n1\na\n\n", false, 0, ""},
      {"count abc", "abc\n", false, 0, "'abc' is not a valid integer value"},
      {"empty file", "", false, 0, "'' is not a valid integer value"},
      {"CR-only line", "\r\n", false, 0, "'' is not a valid integer value"},
      {"type x", "3\n1\na\n\nx\n\n\n1\nb\n\n", false, 1, "'x' is not a valid integer value"},
      {"Case with a word", "2\n6\n2\n\n6\nup\n\n", false, 1, "'up' is not a valid integer value"},
      {"cut short", "3\n1\na\n\n", false, 1, "'' is not a valid integer value"},
      {"a pattern that does not compile", "2\n1\na\n\n20\n[a\nb\n", false, 1,
       "Regex replace: the pattern \"[a\" does not compile: missing close bracket (U_REGEX_MISSING_CLOSE_BRACKET), "
       "found after character 2"},
      {"a template without a number", "1\n21\n*\n\n", false, 0,
       "Number: the template \"*\" holds no number: \"#\" for the number (\"##\" for 01, 02...), \"@\" for one "
       "counted in each folder, \"*\" for the name"},
      {"a negative step", "1\n21\n#\n1,-1\n", false, 0, "Number: the step cannot be negative"},
  };
  // Messages are compared in full, so a change of wording in the program has to be made in the
  // table too.
  for (const Case& c : cases) {
    const Outcome out = Load(c.text);
    EXPECT_EQ(out.refused, c.refused) << c.name;
    EXPECT_EQ(out.filters.size(), c.kept) << c.name;
    EXPECT_EQ(out.error, c.error) << c.name;
  }
}

class FilterFileOnDisk : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const { return scratch_.Names(); }
  test::ScratchDir scratch_;
  // Initialised from scratch_, which must therefore stay declared above it.
  const std::string dir_ = scratch_.Path();
};

TEST_F(FilterFileOnDisk, SaveAndLoadGiveTheSameQueue) {
  const std::string path = dir_ + "/Default.jvx";
  // The temporary stream closes at the end of this statement, so the old contents are on file
  // before the writer runs. Being longer, they would leave a tail if the file were overwritten
  // without being cut.
  std::ofstream(path) << "old contents that are longer than the new ones";
  // The single space as a parameter shows that lines are not trimmed on the way out or back.
  const std::vector<ConvRec> queue = {{6, "2", ""}, {4, "ä;ö", "ae;oe"}, {12, " ", ""}};
  WriteFilterListFile(RealFileSystem(), path, queue);
  EXPECT_EQ(Slurp(path), FormatFilterList(queue));
  // No helper file may be left in the folder after a save.
  EXPECT_EQ(Names(), std::vector<std::string>{"Default.jvx"});

  FilterListReader reader(RealFileSystem(), path, Codec());
  const Outcome out = Load(reader);
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.filters, queue);
}

// Lines up to the bound are read whole across buffer refills (carriage returns do not
// count); one byte more is refused with its line number, before the rest is read.
TEST_F(FilterFileOnDisk, LinesAreReadUpToTheBound) {
  const std::string path = dir_ + "/long.jvx";
  // Two bytes short of the bound, leaving room for the two-byte é, which fills the second long
  // line exactly. The carriage return after it would take that line over the bound if it counted.
  const std::string big(kMaxFilterListLine - 2, 'z');
  std::ofstream(path, std::ios::binary) << "2\r\n3\r\n" << big << "\r\r\n\r\n1\r\n" << big << "é\r\n\r\n";
  FilterListReader reader(RealFileSystem(), path, Codec());
  const Outcome out = Load(reader);
  ASSERT_EQ(out.filters.size(), 2u);
  EXPECT_EQ(out.filters[0].Param1, big);
  EXPECT_EQ(out.filters[1].Param1, big + "é");

  std::ofstream(path, std::ios::binary) << "1\r\n3\r\n" << big << "zzz\r\n\r\n";
  FilterListReader again(RealFileSystem(), path, Codec());
  EXPECT_EQ(again.ReadCount(), 1);
  EXPECT_EQ(again.ReadLine(), "3");
  try {
    again.ReadLine();
    ADD_FAILURE() << "an overlong line was read";
  } catch (const EFilterListRefused& e) {
    EXPECT_STREQ(e.what(), "Line 3 is longer than 65536 bytes!");
  }
}

// A bad number quotes only the start of its line.
TEST(FilterFile, ConversionErrorsQuoteAnExcerpt) {
  // Forty characters are shown whole; longer text is cut and gets three dots. In the last case the
  // cut falls after the first é, whose two bytes stay together.
  const struct {
    std::string line;
    std::string shown;
  } cases[] = {
      {"x", "x"},
      {std::string(40, 'y'), std::string(40, 'y')},
      {std::string(39, 'y') + "éé" + std::string(5000, 'w'), std::string(39, 'y') + "é..."},
  };
  for (const auto& c : cases) {
    FilterListReader count(c.line + "\n", Codec());
    try {
      count.ReadCount();
      ADD_FAILURE() << c.line;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + c.shown + "' is not a valid integer value");
    }
    try {
      // Type 6 takes a number as its first parameter, so the same text fails here with the same
      // message as in the count.
      CheckFilterParams(ConvRec{6, c.line, ""});
      ADD_FAILURE() << c.line;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + c.shown + "' is not a valid integer value");
    }
  }
}

TEST_F(FilterFileOnDisk, UnopenableFileRaises) {
  try {
    // The constructor itself opens the file, so the exception comes before anything is read.
    FilterListReader reader(RealFileSystem(), dir_ + "/none.jvx", Codec());
    ADD_FAILURE();
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

TEST_F(FilterFileOnDisk, FailedSaveKeepsTheOldFile) {
  test::FailingFs fs;
  // Every sync fails from the first one on, as on a full disk, so the save cannot complete.
  fs.FailFrom(test::FsOp::kFsync, 1, ENOSPC);
  const std::string path = dir_ + "/keep.jvx";
  std::ofstream(path) << kExample;
  EXPECT_THROW(WriteFilterListFile(fs, path, std::vector<ConvRec>{{2, "y", ""}}), EInOutError);
  EXPECT_EQ(Slurp(path), kExample);
  // The failed save must also clear away anything it created beside the old file.
  EXPECT_EQ(Names(), std::vector<std::string>{"keep.jvx"});
}

TEST(FilterFile, RefusesWhatItCannotWrite) {
  // The reader ends a line at a line feed, drops carriage returns and stops at 1A, so a parameter
  // holding one of them could not be read back. The bad value sits in the second filter, after a
  // good one.
  for (const char* bad : {"a\nb", "a\rb", "a\x1A"}) {
    EXPECT_THROW(FormatFilterList(std::vector<ConvRec>{{1, "ok", ""}, {3, "x", bad}}), EFilterListRefused) << bad;
  }
  // One more than the 512 filters that the reader accepts.
  EXPECT_THROW(FormatFilterList(std::vector<ConvRec>(513, ConvRec{1, "p", ""})), EFilterListRefused);
}

}  // namespace
}  // namespace jov
