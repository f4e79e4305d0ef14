// The legacy 8-bit code pages of tag fields and configuration texts.
#include "base/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jov {
namespace {

TEST(LegacyCodePageForLanguage, PicksTheWindowsCodePageOfTheLanguage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"el", "windows-1253"},    {"el_GR.UTF-8", "windows-1253"}, {"ru_RU.UTF-8", "windows-1251"},
      {"uk_UA", "windows-1251"}, {"bg_BG", "windows-1251"},       {"pl_PL.UTF-8", "windows-1250"},
      {"cs_CZ", "windows-1250"}, {"hu_HU", "windows-1250"},       {"en_US.UTF-8", "windows-1252"},
      {"de_DE", "windows-1252"}, {"C", "windows-1252"},           {"", "windows-1252"},
      {"e", "windows-1252"},
  };
  for (const auto& [language, codePage] : cases) EXPECT_EQ(LegacyCodePageForLanguage(language), codePage) << language;
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleVariables {
 public:
  LocaleVariables() {
    for (const char* var : kVars) {
      const char* value = std::getenv(var);
      saved_.emplace_back(var, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(var);
    }
  }
  ~LocaleVariables() {
    for (const auto& [var, value] : saved_) {
      if (value) {
        setenv(var.c_str(), value->c_str(), 1);
      } else {
        unsetenv(var.c_str());
      }
    }
  }
  LocaleVariables(const LocaleVariables&) = delete;
  LocaleVariables& operator=(const LocaleVariables&) = delete;

 private:
  static constexpr const char* kVars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(LegacyCodePageName, FollowsLcAllThenLcCtypeThenLang) {
  const LocaleVariables guard;
  EXPECT_EQ(LegacyCodePageName(), "windows-1252");
  setenv("LANG", "el_GR.UTF-8", 1);
  EXPECT_EQ(LegacyCodePageName(), "windows-1253");
  setenv("LC_CTYPE", "ru_RU.UTF-8", 1);
  EXPECT_EQ(LegacyCodePageName(), "windows-1251");
  setenv("LC_ALL", "", 1);  // empty counts as unset
  EXPECT_EQ(LegacyCodePageName(), "windows-1251");
  setenv("LC_ALL", "pl_PL", 1);
  EXPECT_EQ(LegacyCodePageName(), "windows-1250");
}

TEST(LegacyCodec, Windows1252RoundTrip) {
  const LegacyCodec codec("windows-1252");
  EXPECT_EQ(codec.Name(), "windows-1252");
  EXPECT_EQ(codec.ToLegacy("Café €5 ÿ"),
            "Caf\xe9 \x80"
            "5 \xff");
  EXPECT_EQ(codec.FromLegacy("Caf\xe9 \x80"
                             "5 \xff"),
            "Café €5 ÿ");
  EXPECT_EQ(codec.ToLegacy("Αθήνα ж 😀"), "????? ? ?");
}

TEST(LegacyCodec, Windows1253RoundTrip) {
  const LegacyCodec codec("windows-1253");
  EXPECT_EQ(codec.ToLegacy("Αθήνα ς Ά"), "\xc1\xe8\xde\xed\xe1 \xf2 \xa2");
  EXPECT_EQ(codec.FromLegacy("\xc1\xe8\xde\xed\xe1 \xf2 \xa2"), "Αθήνα ς Ά");
  EXPECT_EQ(codec.ToLegacy("café"), "caf?");
}

TEST(LegacyCodec, EveryByteComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (const char* name : {"windows-1250", "windows-1251", "windows-1252", "windows-1253"}) {
    const LegacyCodec codec(name);
    EXPECT_EQ(codec.ToLegacy(codec.FromLegacy(all)), all) << name;
  }
}

TEST(LegacyCodec, BuiltInPagesDecodeAsIcuDoes) {
  // The four pages the program picks are tables of its own; an alias of each goes
  // through ICU's converter, which must agree on every byte.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::pair<const char*, const char*> pages[] = {
      {"windows-1250", "cp1250"}, {"windows-1251", "cp1251"}, {"windows-1252", "cp1252"}, {"windows-1253", "cp1253"}};
  for (const auto& [name, alias] : pages) {
    const LegacyCodec own(name);
    const LegacyCodec icu(alias);
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      EXPECT_EQ(own.FromLegacy(byte), icu.FromLegacy(byte)) << name << " byte " << b;
    }
    EXPECT_EQ(own.ToLegacy(icu.FromLegacy(all)), all) << name;
  }
  // A page that ICU does not know leaves every byte as it is.
  EXPECT_EQ(LegacyCodec("no-such-page").FromLegacy("a\x41"), "aA");
}

TEST(LegacyCodec, KeepsBytesThatAreNotUtf8) {
  // Already legacy bytes: written back as they are, whatever the code page holds there.
  const LegacyCodec latin("windows-1252");
  EXPECT_EQ(latin.ToLegacy("caf\xe9 \xff"), "caf\xe9 \xff");
  const LegacyCodec greek("windows-1253");
  EXPECT_EQ(greek.ToLegacy("\xc1\xe8 é"), "\xc1\xe8 ?");
}

}  // namespace
}  // namespace jov
