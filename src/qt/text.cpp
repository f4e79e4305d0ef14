/*
 * Converts text between UTF-8 and QString through code points, so that lone surrogates survive
 * both ways.
 */
#include "qt/text.h"

#include "base/utf8.h"

namespace jov::qt {

QString ToQt(std::string_view text) {
  // The common case costs one conversion.
  if (IsValidUtf8(text)) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const std::u32string cps = DecodeUtf8(text);
  QString out;
  out.reserve(static_cast<qsizetype>(cps.size()));
  for (const char32_t c : cps) {
    // Above U+FFFF a code point needs two UTF-16 units: U+1F600 becomes D83D DE00.
    if (c >= 0x10000) {
      out += QChar(QChar::highSurrogate(c));
      out += QChar(QChar::lowSurrogate(c));
    } else {
      out += QChar(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string FromQt(const QString& text) {
  std::u32string cps;
  cps.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // Joined only when both halves are there; a high surrogate at the end of the text is kept by
    // itself.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cps.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
      // The low half is already used.
      ++i;
    } else {
      cps.push_back(c.unicode());  // a lone surrogate stays one: an escaped byte
    }
  }
  return EncodeUtf8(cps);
}

}  // namespace jov::qt
