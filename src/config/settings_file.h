// The settings jov.cfg has no byte for, in a text file of their own beside it
// (jovaro.ini), so that the 96 bytes of jov.cfg stay what every version reads.
#pragma once

#include <string>
#include <vector>

namespace jov {

class FileSystem;

inline constexpr const char* kSettingsFileName = "jovaro.ini";

struct SettingsFile {
  // Files on removable, network and optical drives and other mounts that are not a
  // fixed disk are processed too.
  bool anyDrive = false;
  // Lines this version does not know, kept as they are for the version that wrote them.
  std::vector<std::string> otherLines;
};

// "key=value" lines; "#" starts a comment line. A missing file gives the defaults;
// an unreadable one raises EInOutError. A value other than 0/1/true/false keeps the
// default.
SettingsFile LoadSettingsFile(FileSystem& fs, const std::string& path);
// Written whole beside the old file and put in its place; raises EInOutError.
void SaveSettingsFile(FileSystem& fs, const std::string& path, const SettingsFile& settings);

}  // namespace jov
