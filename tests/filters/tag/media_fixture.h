// Real music files for the main-tag tests: made by Debian's encoders (or written out
// whole for MPEG audio and MP4) and tagged or read back by mutagen, an independent tag
// library, through media_tool.py.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace jov::test {

// Runs media_tool.py with these arguments (each quoted); fails the test and returns ""
// when it fails.
std::string MediaTool(const std::vector<std::string>& args);
void MakeMedia(const std::string& format, const std::string& path);
// mutagen's view of the tags of path.
nlohmann::json MutagenTags(const std::string& path);
// The digest of the audio payload: what a tag write must never change.
std::string AudioDigest(const std::string& path);

}  // namespace jov::test
