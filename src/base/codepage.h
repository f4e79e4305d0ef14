// The legacy 8-bit code page of the user's locale language, for ID3v1 tag fields, the
// texts of the configuration file and filter list lines that are not UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace jov {

// "windows-1253" for el, "windows-1251" for ru/uk/bg, "windows-1250" for pl/cs/hu,
// otherwise "windows-1252". The language comes from LC_ALL, LC_CTYPE or LANG.
std::string LegacyCodePageName();
std::string LegacyCodePageForLanguage(std::string_view language);

class LegacyCodec {
 public:
  explicit LegacyCodec(const std::string& codePage = LegacyCodePageName());

  // UTF-8 to single bytes; a character the code page cannot hold becomes "?", a
  // byte escaped by the UTF-8 decoder goes back to itself.
  std::string ToLegacy(std::string_view utf8) const;
  std::string FromLegacy(std::string_view bytes) const;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  char32_t toUnicode_[256];
  std::unordered_map<char32_t, char> fromUnicode_;
};

}  // namespace jov
