#include "base/codepage.h"

#include <unicode/ucnv.h>

#include <cstdlib>
#include <memory>

#include "base/utf8.h"

namespace jov {

std::string LegacyCodePageForLanguage(std::string_view language) {
  const std::string lang(language.substr(0, 2));
  if (lang == "el") return "windows-1253";
  if (lang == "ru" || lang == "uk" || lang == "bg") return "windows-1251";
  if (lang == "pl" || lang == "cs" || lang == "hu") return "windows-1250";
  return "windows-1252";
}

std::string LegacyCodePageName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return LegacyCodePageForLanguage(value);
  }
  return LegacyCodePageForLanguage("");
}

LegacyCodec::LegacyCodec(const std::string& codePage) : name_(codePage) {
  // The whole code page is a table of 256 characters: build it once, then both
  // directions are lookups.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> cnv(ucnv_open(codePage.c_str(), &status), ucnv_close);
  for (int b = 0; b < 256; ++b) {
    toUnicode_[b] = static_cast<char32_t>(b);
    if (!cnv || U_FAILURE(status)) continue;
    const char in = static_cast<char>(b);
    const char* src = &in;
    UErrorCode st = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv.get());
    const UChar32 c = ucnv_getNextUChar(cnv.get(), &src, src + 1, &st);
    // Bytes the code page leaves undefined keep their own value, as an escaped byte
    // for the high half, so nothing is lost on the way back.
    if (U_SUCCESS(st) && c != 0xFFFD && c != 0x1A) {
      toUnicode_[b] = static_cast<char32_t>(c);
    } else if (b >= 0x80) {
      toUnicode_[b] = kEscapeBase + static_cast<char32_t>(b);
    }
  }
  for (int b = 255; b >= 0; --b) fromUnicode_[toUnicode_[b]] = static_cast<char>(b);
}

std::string LegacyCodec::FromLegacy(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) AppendUtf8(out, toUnicode_[static_cast<unsigned char>(b)]);
  return out;
}

std::string LegacyCodec::ToLegacy(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : DecodeUtf8(utf8)) {
    // A byte that was not UTF-8 is already a legacy byte: keep it as it came.
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(c - kEscapeBase));
      continue;
    }
    const auto it = fromUnicode_.find(c);
    out.push_back(it != fromUnicode_.end() ? it->second : '?');
  }
  return out;
}

}  // namespace jov
