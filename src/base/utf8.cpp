/*
 * Converts between UTF-8 and code points without losing bytes that are not valid UTF-8. SequenceAt
 * is the single judge of validity; decoding, validating, counting and cutting all step through the
 * text with it, so they agree on where characters begin. A byte it rejects counts as one unit, and
 * AppendUtf8 reverses the escape that DecodeUtf8 gives such a byte.
 */
#include "base/utf8.h"

namespace jov {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte there starts none.
std::size_t SequenceAt(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so none of them
  // is a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    // cp may already be partly built when 0 is returned; callers must use it only with a non-zero
    // length.
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms and encoded surrogates: E0 80 80 passes the byte checks but gives 0,
  // below the minimum 0x800. Refusing surrogates keeps U+DC80..U+DCFF free for escaped bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  // No byte yields more than one code point, so text.size() slots are enough; the unused tail is
  // cut off at the end.
  std::u32string out(text.size(), U'\0');
  char32_t* o = out.data();
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      *o++ = b;
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t len = SequenceAt(text, i, cp);
    // Only the one byte is escaped, and decoding resumes right after it: E2 82 41 becomes U+DCE2,
    // U+DC82, "A".
    if (len == 0) {
      *o++ = kEscapeBase + b;
      ++i;
    } else {
      *o++ = cp;
      i += len;
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // This must be tested before the surrogate range below, which contains these values and would
  // turn them into "?".
  if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
    out.push_back(static_cast<char>(c - kEscapeBase));
  } else if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    out.push_back('?');
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const std::size_t len = SequenceAt(text, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    char32_t cp;
    const std::size_t len = SequenceAt(text, i, cp);
    // Advances as DecodeUtf8 does, so the count equals the length of its result.
    i += len == 0 ? 1 : len;
  }
  return n;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    std::size_t len = SequenceAt(text, i, cp);
    if (len == 0) len = 1;
    // With "a" and U+00E9 (61 C3 A9) and maxBytes 2, the second character would end at 3, so only
    // "a" is kept. The result is a view into text and must not outlive its bytes.
    if (i + len > maxBytes) break;
    i += len;
    end = i;
  }
  return text.substr(0, end);
}

}  // namespace jov
