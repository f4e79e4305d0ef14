// The tag routines on the main tag ("Prefer ID3v2 tag"): tags mutagen writes name the
// files, and the tags the routines write are what mutagen reads, in every format, with
// the audio untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "filters/names.h"
#include "filters/tag/tag_filters.h"
#include "filters/tag/tag_text.h"
#include "media_fixture.h"
#include "tag_fixture.h"

namespace jov::test {
namespace {

using nlohmann::json;

struct Format {
  const char* make;     // media_tool.py's format
  const char* ext;      // the name the test gives the file
  const char* version;  // the ID3v2 version mutagen writes
};
const Format kFormats[] = {{"mp3", ".mp3", "V23"}, {"mp3", ".MP3", "V24"}, {"flac", ".flac", "-"},
                           {"ogg", ".ogg", "-"},   {"opus", ".opus", "-"}, {"m4a", ".m4a", "-"}};

void Overwrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

class MainTagTest : public ::testing::Test {
 protected:
  MainTagTest() { env.id3v2 = true; }
  std::string Make(const Format& f, const std::string& name) {
    const std::string path = dir.Path(name + f.ext);
    MakeMedia(f.make, path);
    return path;
  }
  void Write(const Format& f, const std::string& path, const std::vector<std::string>& fields) {
    std::vector<std::string> args{"write", path, f.version};
    args.insert(args.end(), fields.begin(), fields.end());
    MediaTool(args);
  }
  ScratchDir dir;
  TagEnv env;
};

TEST_F(MainTagTest, TagsOfAnotherLibraryNameTheFile) {
  const std::string artist = "Μίκης Θεοδωράκης";
  const std::string title = "東京の夜 / Café";
  const std::string longTitle = "Ça" + std::string(197, 'x') + "é";  // 200 characters
  std::string greek;
  for (int i = 0; i < 200; ++i) greek += "λ";
  for (const Format& f : kFormats) {
    SCOPED_TRACE(std::string(f.make) + f.ext);
    const std::string ext = Lower(f.ext);
    const std::string path = Make(f, "track");
    Write(f, path,
          {"artist=" + artist, "title=" + title, "album=Ἀλκίνοος", "date=1964", "genre=Λαϊκό", "comment=ça va"});
    env.log.clear();
    EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, path), artist + " - 東京の夜 _ Café" + ext);
    ASSERT_EQ(env.log.size(), 3u);
    EXPECT_EQ(env.log[0], "[T] track" + std::string(f.ext) + " /  " + artist + " - " + title);
    EXPECT_EQ(env.log[1], "[T] track" + std::string(f.ext) + " |  Album: Ἀλκίνοος, year 1964");
    EXPECT_EQ(env.log[2], "[T] track" + std::string(f.ext) + " \\  Comment: ça va, Genre Λαϊκό");

    // Switched off, the routine reads the ID3v1 tag alone, which these files lack.
    env.id3v2 = false;
    EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, path), path);
    env.id3v2 = true;

    Write(f, path, {"artist=Zoë", "title=" + longTitle});
    EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, path), "Zoë - " + longTitle + ext);
    // A name holds 255 bytes: the title gives way, never in the middle of a character.
    Write(f, path, {"title=" + greek});
    const std::string cut = test::Run(cnv_tagtofile, env, 0, path);
    const std::size_t head = std::string("Zoë - ").size();
    ASSERT_GT(cut.size(), head + ext.size());
    const std::string kept = cut.substr(head, cut.size() - head - ext.size());
    EXPECT_LE(cut.size(), 255u);
    EXPECT_GE(cut.size(), 254u);
    EXPECT_EQ(greek.substr(0, kept.size()), kept);
    EXPECT_TRUE(cut.ends_with(ext));
  }
}

TEST_F(MainTagTest, WrittenTagsReadBackByAnotherLibrary) {
  env.rename = true;
  env.defComment = "Ελληνικά 日本 ç";
  for (const Format& f : kFormats) {
    SCOPED_TRACE(std::string(f.make) + f.ext);
    const std::string untagged = Make(f, "plain");
    const std::string path = Make(f, "Σταύρος Ξαρχάκος - 夜来香 été");
    Write(f, path, {"artist=old", "title=old", "album=Ἀλκίνοος"});
    const std::string audio = AudioDigest(path);

    test::Run(cnv_filetotag, env, 0, path);
    json tags = MutagenTags(path);
    EXPECT_EQ(tags["artist"], json({"Σταύρος Ξαρχάκος"}));
    EXPECT_EQ(tags["title"], json({"夜来香 été"}));
    EXPECT_EQ(tags["album"], json({"Ἀλκίνοος"}));
    if (std::string(f.make) == "mp3") {
      EXPECT_EQ(tags["version"], "2.4");
    }
    EXPECT_EQ(AudioDigest(path), audio);

    test::Run(cnv_addcomment, env, 0, path);
    tags = MutagenTags(path);
    if (std::string(f.make) == "mp3") {
      EXPECT_EQ(tags["COMM"], json::parse(R"([["eng", "", ["Ελληνικά 日本 ç"]]])"));
    } else {
      EXPECT_EQ(tags["comment"], json({"Ελληνικά 日本 ç"}));
    }
    EXPECT_EQ(tags["artist"], json({"Σταύρος Ξαρχάκος"}));
    EXPECT_EQ(AudioDigest(path), audio);
    env.log.clear();
    test::Run(cnv_addcomment, env, 0, path);
    EXPECT_EQ(env.log.back(), "[!] " + ExtractNamePart(path) + " Comment found, not rewriting!");

    // A file without a tag gets one only with "Insert ID3 Tag".
    const std::string before = ReadAll(untagged);
    const std::string named = dir.Path("A - B" + std::string(f.ext));
    std::filesystem::rename(untagged, named);
    test::Run(cnv_filetotag, env, 0, named);
    EXPECT_EQ(ReadAll(named), before);
    env.addTag = true;
    test::Run(cnv_filetotag, env, 0, named);
    env.addTag = false;
    tags = MutagenTags(named);
    EXPECT_EQ(tags["artist"], json({"A"}));
    EXPECT_EQ(tags["title"], json({"B"}));
    EXPECT_EQ(AudioDigest(named), AudioDigest(path));
  }
}

// The ID3v1 tag of an MP3 file keeps step with the ID3v2 tag, within its 30 bytes; a
// file with an ID3v1 tag alone is named after it and gains an ID3v2 tag.
TEST_F(MainTagTest, Id3v1TagKeepsStepWithTheMainTag) {
  env.rename = true;
  const Format mp3 = kFormats[1];
  const std::string path = Make(mp3, "x");
  const std::string v1 = TagBytes({.title = "Old", .artist = "Old", .album = "Album", .year = "1999", .genre = 7});
  { std::ofstream(path, std::ios::binary | std::ios::app) << v1; }
  EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, path), "Old - Old.mp3");
  EXPECT_EQ(env.log.front(), "[T] x.MP3 /  Old - Old");

  const std::string named = dir.Path("Nana Mouskouri - A Song For You And Me And All Of Us Tonight.MP3");
  std::filesystem::rename(path, named);
  test::Run(cnv_filetotag, env, 0, named);
  const json tags = MutagenTags(named);
  EXPECT_EQ(tags["title"], json({"A Song For You And Me And All Of Us Tonight"}));
  EXPECT_EQ(LastBytes(named, 128), TagBytes({.title = "A Song For You And Me And All",
                                             .artist = "Nana Mouskouri",
                                             .album = "Album",
                                             .year = "1999",
                                             .genre = 7}));
  env.log.clear();
  EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, named),
            "Nana Mouskouri - A Song For You And Me And All Of Us Tonight.mp3");
}

// ID3v2.2, which no current writer makes: three-letter frames, 24-bit sizes, UTF-16.
// It is read, and rewritten as 2.4 with its other frames kept.
TEST_F(MainTagTest, Id3v22TagIsReadAndRewritten) {
  env.rename = true;
  const auto frame = [](const char* id, const std::string& body) {
    const std::size_t n = body.size();
    return std::string(id, 3) + static_cast<char>(n >> 16) + static_cast<char>((n >> 8) & 0xff) +
           static_cast<char>(n & 0xff) + body;
  };
  // "Μίκης" in UTF-16 with a byte order mark.
  const std::string greek = std::string("\x01\xff\xfe\x9c\x03\xaf\x03\xba\x03\xb7\x03\xc2\x03", 13);
  const std::string body =
      frame("TP1", greek) + frame("TT2", std::string("\0Waterloo", 9)) + frame("TAL", std::string("\0Arrival", 8));
  const std::string size = {0, 0, static_cast<char>(body.size() >> 7), static_cast<char>(body.size() & 0x7f)};
  const std::string path = dir.Path("x.mp3");
  MakeMedia("mp3", path);
  const std::string audio = ReadAll(path);
  Overwrite(path, std::string("ID3\x02\0\0", 6) + size + body + audio);
  EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, path), "Μίκης - Waterloo.mp3");

  const std::string named = dir.Path("Abba - Waterloo.mp3");
  std::filesystem::rename(path, named);
  test::Run(cnv_filetotag, env, 0, named);
  const json tags = MutagenTags(named);
  EXPECT_EQ(tags["version"], "2.4");
  EXPECT_EQ(tags["artist"], json({"Abba"}));
  EXPECT_EQ(tags["album"], json({"Arrival"}));
  EXPECT_TRUE(ReadAll(named).ends_with(audio));
}

// Several values of a field and zero bytes inside one come out as the separator; a
// slash never makes a folder.
TEST_F(MainTagTest, ValuesAndSlashesBecomeCharactersOfAName) {
  const Format flac = kFormats[2];
  const std::string path = Make(flac, "x");
  Write(flac, path, {"artist=AC/DC", "artist=..", "title=../../etc"});
  EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, path), "AC_DC;.. - .._.._etc.flac");
  const std::string mp3 = Make(kFormats[1], "y");
  Write(kFormats[1], mp3, {"artist=A\xC3\xA9", "artist=B", "title=T"});
  EXPECT_EQ(test::Run(cnv_tagtofile, env, 0, mp3), "Aé;B - T.mp3");
}

}  // namespace
}  // namespace jov::test
