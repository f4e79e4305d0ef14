// The 96-byte configuration file: its layout, the alpha table, loading and saving.
#include "config/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/errors.h"
#include "platform/filesystem.h"
#include "support/failing_fs.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

namespace stdfs = std::filesystem;

// One codec serves all the tests: the static is built on the first call, and later calls return
// the same object.
const LegacyCodec& Codec() {
  static const LegacyCodec codec("windows-1252");
  return codec;
}

const std::string kArtist30 = "The Thirty Character Artist 30";

// Written out by hand from the table: switches 0..11, alpha, artist, title, zeros.
std::string HandFixture() {
  // Starting from 96 zero bytes means whatever is not written below stays zero: the title's last
  // 25 bytes and the tail from 73 to 95.
  std::string b(96, '\0');
  // 2, 255 and 7 stand where FixtureRec has true, so decoding must take any non-zero byte as on,
  // not just 1.
  const unsigned char switches[12] = {2, 255, 0, 1, 0, 1, 0, 0, 1, 0, 0, 7};
  for (int i = 0; i < 12; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(switches[i]);
  b[12] = static_cast<char>(128);
  // The text must be exactly 30 bytes, or this replace would change the length and shift the
  // title; DecodesTheHandFixture asserts that length.
  b.replace(13, 30, kArtist30);
  b.replace(43, 5, "Titl\xE9");
  return b;
}

ConfigRec FixtureRec() {
  ConfigRec c;
  c.cfgDebug = true;
  c.cfgRemoveRO = true;
  c.cfgCaseSens = false;
  c.cfgUndo = true;
  c.cfgAddtag = false;
  c.cfgAutoSort = true;
  c.cfgAutoFormat = false;
  c.cfgTagv2 = false;
  c.cfgUpdateFList = true;
  c.cfgAddDupePrefix = false;
  c.cfgAutoSaveConfig = false;
  c.cfgFolderRecurse = true;
  c.alphaValue = 128;
  c.unknownArtist = kArtist30;
  c.unknownTitle = "Titlé";
  return c;
}

TEST(ConfigFile, DecodesTheHandFixture) {
  ASSERT_EQ(kArtist30.size(), 30u);
  const auto c = DecodeConfig(HandFixture(), Codec());
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(*c, FixtureRec());
}

TEST(ConfigFile, EncodesSwitchesAsOneAndZero) {
  std::string expected = HandFixture();
  // Only the bytes that held 2, 255 and 7 differ from the fixture: a switch that was read as on is
  // written back as 1.
  expected[0] = 1;
  expected[1] = 1;
  expected[11] = 1;
  const ConfigBytes bytes = EncodeConfig(FixtureRec(), Codec());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(ConfigFile, TextsAreCutToThirtyCharactersInTheLegacyCodePage) {
  ConfigRec c;
  // In UTF-8 the first 30 characters take 31 bytes, so a cut made before the conversion would
  // split é.
  c.unknownArtist = std::string(29, 'a') + "éxyz";  // é is one legacy byte: 30 characters kept
  // Six UTF-8 bytes but two characters, so two question marks come out, one for each character.
  c.unknownTitle = "日本";                          // not in windows-1252
  const ConfigBytes bytes = EncodeConfig(c, Codec());
  const std::string s(bytes.begin(), bytes.end());
  EXPECT_EQ(s.substr(13, 30), std::string(29, 'a') + "\xE9");
  EXPECT_EQ(s.substr(43, 30), std::string("??") + std::string(28, '\0'));
  EXPECT_EQ(s.substr(73), std::string(23, '\0'));
  EXPECT_EQ(DecodeConfig(s, Codec())->unknownArtist, std::string(29, 'a') + "é");
}

TEST(ConfigFile, AlphaTable) {
  const int positions[] = {25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
  // The values fit position * 255 / 100 rounded to the nearest, with halves going to the even
  // number: 30 gives 76.5 and so 76, while 50 gives 127.5 and so 128. Plain truncation or rounding
  // halves up would fail here.
  const int values[] = {64, 76, 89, 102, 115, 128, 140, 153, 166, 178, 191, 204, 217, 230, 242, 255};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(AlphaValueForPosition(positions[i]), values[i]) << positions[i];
}

class ConfigFileOnDisk : public ::testing::Test {
 protected:
  void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  test::ScratchDir scratch_;
  // Members are initialised in the order they are declared, so scratch_ must stay above dir_, and
  // dir_ above path_.
  const std::string dir_ = scratch_.Path();
  const std::string path_ = dir_ + "/jov.cfg";
};

TEST_F(ConfigFileOnDisk, SaveThenLoadGivesEverySettingBack) {
  // The old file is longer than 96 bytes, so a save that only overwrote its start would leave a
  // tail and fail the size check.
  Put(std::string(200, 'x'));
  SaveConfigFile(RealFileSystem(), path_, FixtureRec(), Codec());
  EXPECT_EQ(Get().size(), 96u);
  const ConfigLoadResult r = LoadConfigFile(RealFileSystem(), path_, Codec());
  EXPECT_EQ(r.Status, ConfigLoadStatus::kLoaded);
  EXPECT_EQ(r.Config, FixtureRec());
  // A single entry in the folder shows that the save left no helper file beside jov.cfg.
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir_), stdfs::directory_iterator()), 1);
}

TEST_F(ConfigFileOnDisk, OtherSizesAreAMismatch) {
  for (std::size_t size : {0u, 95u, 97u}) {
    Put(std::string(size, '\1'));
    EXPECT_EQ(LoadConfigFile(RealFileSystem(), path_, Codec()).Status, ConfigLoadStatus::kSizeMismatch) << size;
  }
}

// A read-only file: any open that asks for write access is denied.
TEST_F(ConfigFileOnDisk, ReadOnlyFileLoads) {
  Put(HandFixture());
  test::FailingFs fs;
  fs.FailWrites("", EACCES);
  EXPECT_EQ(LoadConfigFile(fs, path_, Codec()).Config, FixtureRec());
  EXPECT_THROW(SaveConfigFile(fs, path_, FixtureRec(), Codec()), EInOutError);
}

TEST_F(ConfigFileOnDisk, MissingFileRaises) {
  try {
    LoadConfigFile(RealFileSystem(), path_, Codec());
    ADD_FAILURE();
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

TEST_F(ConfigFileOnDisk, FailedSaveKeepsTheOldFile) {
  struct Case {
    const char* name;
    test::FsOp op;
    int err;
    const char* message;
  };
  // Each case fails one step of the save from its first call on. EXDEV is 18 on Linux and is
  // reported by its number, while ENOSPC gives the same text from the write and the sync.
  for (const Case& c :
       {Case{"create", test::FsOp::kOpenAt, EACCES, "File access denied"},
        Case{"write", test::FsOp::kPWrite, ENOSPC, "Disk full"}, Case{"sync", test::FsOp::kFsync, ENOSPC, "Disk full"},
        Case{"replace", test::FsOp::kReplace, EXDEV, "I/O error 18"}}) {
    Put(HandFixture());
    test::FailingFs fs;
    fs.FailFrom(c.op, 1, c.err);
    try {
      // The default record differs from the fixture, so new bytes reaching the old file would show
      // in the comparison below.
      SaveConfigFile(fs, path_, ConfigRec{}, Codec());
      ADD_FAILURE() << c.name;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    EXPECT_EQ(Get(), HandFixture()) << c.name;
    EXPECT_EQ(std::distance(stdfs::directory_iterator(dir_), stdfs::directory_iterator()), 1) << c.name;
  }
}

}  // namespace
}  // namespace jov
