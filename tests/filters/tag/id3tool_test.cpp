// Tags written by us and read by Debian's id3 tool, and the other way round.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <optional>

#include "filters/tag/id3rec.h"
#include "filters/tag/tag_filters.h"
#include "filters/tag/tag_text.h"
#include "tag_fixture.h"

namespace jov::test {
namespace {

// Checks the tag code against the command-line id3 tool in both directions: the tool lists tags
// written here, and tags written by the tool are read and changed here. Commands go through Shell,
// ToolFields turns a listing into a map, and Compared cuts that map down to the six fields
// Expected builds. Paths pass through Quote, which closes the quotes around each inner single
// quote, because a shell allows no escape inside them. Without the tool the tests are skipped.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; returns its standard output, or nullopt when it failed.
std::optional<std::string> Shell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  // The output is read to its end first, since a child still writing to a closed pipe would be
  // stopped by a signal and counted as failed.
  const int status = ::pclose(pipe);
  // WEXITSTATUS means something only after a normal exit, so that is tested first; death by a
  // signal counts as failure too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// The command prints nothing when it succeeds, so the test is whether there is a value, not
// whether it has text.
bool HaveTool() { return Shell("command -v id3 >/dev/null 2>&1").has_value(); }

// The tool's "Key: value" listing, values without their padding.
std::map<std::string, std::string> ToolFields(const std::string& path) {
  std::map<std::string, std::string> fields;
  const auto out = Shell("LC_ALL=C id3 -R -l " + Quote(path));
  if (!out) {
    ADD_FAILURE() << "id3 -l failed on " << path;
    // The empty map makes the caller's comparison fail as well.
    return fields;
  }
  std::size_t start = 0;
  while (start < out->size()) {
    std::size_t end = out->find('\n', start);
    if (end == std::string::npos) end = out->size();
    const std::string line = out->substr(start, end - start);
    start = end + 1;
    // The split is at the first ": ", so a value may contain another one.
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 2);
    // For a value of spaces alone the search gives npos, and npos + 1 is 0, so the whole value is
    // erased.
    value.erase(value.find_last_not_of(' ') + 1);
    fields[line.substr(0, colon)] = value;
  }
  return fields;
}

// args reaches the shell as it stands, so a value with blanks needs its own quotes. A failed
// assertion leaves only this helper, and the calling test goes on.
void ToolWrites(const std::string& args, const std::string& path) {
  ASSERT_TRUE(Shell("LC_ALL=C id3 " + args + " " + Quote(path) + " >/dev/null").has_value()) << args;
}

std::map<std::string, std::string> Expected(const std::string& title, const std::string& artist,
                                            const std::string& album, const std::string& year,
                                            const std::string& comment, const std::string& genre) {
  return {{"Title", title}, {"Artist", artist},   {"Album", album},
          {"Year", year},   {"Comment", comment}, {"Genre", genre}};
}

// Whole maps are compared, so the two keys that Expected lacks have to go.
std::map<std::string, std::string> Compared(std::map<std::string, std::string> fields) {
  std::erase_if(fields, [](const auto& kv) { return kv.first == "Filename" || kv.first == "Track"; });
  return fields;
}

class Id3Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool()) GTEST_SKIP() << "the id3 tool is not installed (scripts/setup.sh installs it)";
  }
  TempDir dir;
  TagEnv env;
};

TEST_F(Id3Tool, ReadsTheTagsWeWrite) {
  const std::string path = dir.Write("ours.mp3", Audio(2000));
  ID3Rec tag;
  NewTag(tag);
  SetFieldBytes(tag.Title, "Waterloo");
  SetFieldBytes(tag.Artist, "Abba");
  SetFieldBytes(tag.Album, "Gold");
  SetFieldBytes(tag.Year, "1974");
  SetFieldBytes(tag.Comment, "written by jovaro");
  tag.Genre = 17;
  {
    // The block ends the handle's life before the tool opens the file.
    FileHandle file(RealFileSystem(), path, OpenMode::kReadWrite);
    AppendTag(file, tag);
  }
  EXPECT_EQ(Compared(ToolFields(path)), Expected("Waterloo", "Abba", "Gold", "1974", "written by jovaro", "Rock (17)"));

  // The routines' own tags: artist and title from the name, then the comment.
  env.rename = true;
  env.addTag = true;
  env.defComment = "www.jovaro.org";
  const std::string song = dir.Write("Queen - Bohemian Rhapsody.mp3", Audio(2000));
  // Inside a fixture a bare Run would find the member of ::testing::Test, hence the test:: in
  // front. This call appends the tag that the next one then puts its comment in.
  test::Run(cnv_filetotag, env, 0, song);
  test::Run(cnv_addcomment, env, 0, song);
  // The new tag's genre byte is 0, which the tool names Blues, while LogTagLines shows it as "?".
  EXPECT_EQ(Compared(ToolFields(song)), Expected("Bohemian Rhapsody", "Queen", "", "", "www.jovaro.org", "Blues (0)"));
}

TEST_F(Id3Tool, WeReadTheTagsItWrites) {
  // The name differs from the tag written next, so it shows which of the two each routine took its
  // texts from.
  const std::string path = dir.Write("New Artist - New Title.mp3", Audio(2000));
  ToolWrites("-t Waterloo -a Abba -A Gold -y 1974 -c 'Tool comment' -g 17", path);
  {
    FileHandle file(RealFileSystem(), path, OpenMode::kRead);
    ReadTag(file, env.buf);
  }
  ASSERT_TRUE(TagPresent(env.buf));
  EXPECT_EQ(TagFieldText(FieldBytes(env.buf.Title), ""), "Waterloo");
  EXPECT_EQ(TagFieldText(FieldBytes(env.buf.Artist), ""), "Abba");
  EXPECT_EQ(TagFieldText(FieldBytes(env.buf.Album), ""), "Gold");
  EXPECT_EQ(TagFieldText(FieldBytes(env.buf.Year), ""), "1974");
  EXPECT_EQ(TagFieldText(FieldBytes(env.buf.Comment), ""), "Tool comment");
  EXPECT_EQ(env.buf.Genre, 17);
  // The result is a bare new name, but the file keeps its old one, so path still works below.
  EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, path), "Abba - Waterloo.mp3");

  // Our writes keep what the tool wrote besides the fields they set.
  env.rename = true;
  test::Run(cnv_filetotag, env, 0, path);
  EXPECT_EQ(Compared(ToolFields(path)),
            Expected("New Title", "New Artist", "Gold", "1974", "Tool comment", "Rock (17)"));
  env.defComment = "Our comment";
  test::Run(cnv_addcomment, env, 0, path);
  EXPECT_EQ(Compared(ToolFields(path)),
            Expected("New Title", "New Artist", "Gold", "1974", "Our comment", "Rock (17)"));
}

}  // namespace
}  // namespace jov::test
