/*
 * Reads and writes a small text file of which one key, any-drive, is understood. Loading gathers
 * the text first and then splits it into lines; what is not that key goes into otherLines, comment
 * lines included. Saving puts the known key first and the other lines after it in their order.
 */
#include "config/settings_file.h"

#include <string_view>

#include "platform/filesystem.h"

namespace jov {

namespace {

constexpr std::string_view kAnyDrive = "any-drive";
// A settings file is a few lines; a larger one is not ours.
constexpr std::size_t kMostBytes = 65536;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

SettingsFile LoadSettingsFile(FileSystem& fs, const std::string& path) {
  SettingsFile settings;
  if (!fs.FileExists(path)) return settings;
  std::string text;
  {
    FileHandle file(fs, path, OpenMode::kRead);
    char buffer[4096];
    // The limit is tested before each read, so the text can pass it by less than one buffer.
    for (std::size_t n; text.size() < kMostBytes && (n = file.ReadSome(buffer, sizeof buffer)) > 0;) {
      text.append(buffer, n);
    }
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline.
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    const std::string_view body = Trimmed(line);
    const std::size_t eq = body.find('=');
    if (eq != std::string_view::npos && Trimmed(body.substr(0, eq)) == kAnyDrive) {
      const std::string_view value = Trimmed(body.substr(eq + 1));
      if (value == "1" || value == "true") settings.anyDrive = true;
      if (value == "0" || value == "false") settings.anyDrive = false;
      // The line is used up even when its value is not recognised; otherwise saving would write
      // the key twice. Of several such lines, the last with a recognised value wins.
      continue;
    }
    if (!body.empty()) settings.otherLines.emplace_back(Trimmed(line));
  }
  return settings;
}

void SaveSettingsFile(FileSystem& fs, const std::string& path, const SettingsFile& settings) {
  std::string text;
  text += kAnyDrive;
  text += settings.anyDrive ? "=1\n" : "=0\n";
  for (const std::string& line : settings.otherLines) text += line + "\n";
  WriteFileReplacing(fs, path, text);
}

}  // namespace jov
