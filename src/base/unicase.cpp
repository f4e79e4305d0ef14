/*
 * Maps letter case and builds keys for comparing and sorting text. The Unicode functions first
 * decode UTF-8 into code points, where an invalid byte becomes a lone surrogate that the case
 * tables leave alone, so AppendUtf8 can turn it back into the same byte. FoldKey answers whether
 * two texts are equal, while the collator's SortKey answers which comes first; the two kinds of
 * key are not interchangeable.
 */
#include "base/unicase.h"

#include <unicode/coll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "base/utf8.h"

namespace jov {

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

namespace {

template <typename Map>
std::string MapCodePoints(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  // One code point gives one code point, but the byte length may change: U+0131 takes two bytes
  // and its capital "I" one. The reserve above is therefore only a hint.
  for (char32_t c : DecodeUtf8(text)) AppendUtf8(out, static_cast<char32_t>(map(static_cast<UChar32>(c))));
  return out;
}

}  // namespace

std::string UnicodeUpper(std::string_view text) { return MapCodePoints(text, u_toupper); }
std::string UnicodeLower(std::string_view text) { return MapCodePoints(text, u_tolower); }

std::u32string UnicodeLower32(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  return out;
}

std::string FoldKey(std::string_view text) {
  std::string key(text);
  bool ascii = true;
  for (char& c : key) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Once a byte of 0x80 or more is met, the partly lowered key is dropped and the original text is
  // folded from its start. Folding joins forms that lowercasing keeps apart, such as the final
  // sigma U+03C2 and U+03C3.
  if (ascii) return key;
  return MapCodePoints(text, [](UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); });
}

struct CaseInsensitiveCollator::Impl {
  std::unique_ptr<icu::Collator> collator;
};

CaseInsensitiveCollator::CaseInsensitiveCollator() : impl_(new Impl) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU reads the C and POSIX locales as en_US_POSIX, whose collation sorts ASCII by
  // code and tells capitals from small letters at the first level: use the root one.
  icu::Locale locale = icu::Locale::getDefault();
  if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
  impl_->collator.reset(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !impl_->collator) {
    // ICU calls do nothing when handed a failed status, so it must be cleared before the second
    // try.
    status = U_ZERO_ERROR;
    impl_->collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  // Secondary strength ignores case but still tells accented letters apart.
  if (impl_->collator) impl_->collator->setStrength(icu::Collator::SECONDARY);
}

CaseInsensitiveCollator::~CaseInsensitiveCollator() { delete impl_; }

std::string CaseInsensitiveCollator::SortKey(std::string_view text) const {
  icu::UnicodeString u;
  for (char32_t c : DecodeUtf8(text)) u.append(static_cast<UChar32>(c));
  // Without a collator the order falls back to that of the raw bytes, where case counts.
  if (!impl_->collator) {
    std::string raw(text);
    return raw;
  }
  std::string key(64, '\0');
  // getSortKey returns the size it needs, terminating zero included, even when the buffer is too
  // small. If it returns 100 for the 64 bytes here, the key grows to 100, is filled by a second
  // call and ends up 99 long.
  int32_t n = impl_->collator->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  if (n > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = impl_->collator->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), n);
  }
  key.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);  // drop the terminating zero
  return key;
}

}  // namespace jov
