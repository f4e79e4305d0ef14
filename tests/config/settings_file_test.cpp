// The settings file beside jov.cfg: what it reads, and what a save keeps.
#include "config/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/filesystem.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SettingsFile, ReadsItsSwitchAndKeepsOtherLines) {
  test::ScratchDir dir;
  const std::string path = dir.Path() + "/jovaro.ini";
  EXPECT_FALSE(LoadSettingsFile(RealFileSystem(), path).anyDrive);  // no file: the default
  struct Case {
    const char* text;
    bool anyDrive;
  };
  // Blanks and the carriage return around key and value are ignored, and the last of two lines
  // wins. A value such as yes, or a key without an equals sign, leaves the switch off.
  for (const Case& c : {Case{"any-drive=1\n", true}, Case{" any-drive = true \r\n", true},
                        Case{"any-drive=1\nany-drive=false\n", false}, Case{"any-drive=yes\n", false},
                        Case{"any-drive\n", false}, Case{"", false}}) {
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(LoadSettingsFile(RealFileSystem(), path).anyDrive, c.anyDrive) << c.text;
  }
  std::ofstream(path, std::ios::binary) << "# mine\nany-drive=0\nnext=1\r\n";
  SettingsFile settings = LoadSettingsFile(RealFileSystem(), path);
  settings.anyDrive = true;
  SaveSettingsFile(RealFileSystem(), path, settings);
  // The switch moves to the first line and its old line goes; the other lines keep their order,
  // and the CRLF after next=1 becomes a plain LF.
  EXPECT_EQ(Slurp(path), "any-drive=1\n# mine\nnext=1\n");
}

}  // namespace
}  // namespace jov
