// Letter case and comparison of texts: ASCII-only upper case, Unicode simple case
// mapping (the "code-page case" of the Case filter), case folding for comparisons that
// ignore letter case, and the locale's collation for sorting.
#pragma once

#include <string>
#include <string_view>

namespace jov {

// Only "a".."z" become "A".."Z"; every other byte stays.
std::string AsciiUpper(std::string_view text);
// Unicode simple case mapping of every code point (escaped bytes stay).
std::string UnicodeUpper(std::string_view text);
std::string UnicodeLower(std::string_view text);
std::u32string UnicodeLower32(std::u32string_view text);

// A key that is equal for two texts exactly when they are equal ignoring letter case
// (Unicode simple case folding; bytes that are not UTF-8 stay as they are).
std::string FoldKey(std::string_view text);

// Sorting in the user's locale, ignoring letter case.
class CaseInsensitiveCollator {
 public:
  CaseInsensitiveCollator();
  ~CaseInsensitiveCollator();
  CaseInsensitiveCollator(const CaseInsensitiveCollator&) = delete;
  CaseInsensitiveCollator& operator=(const CaseInsensitiveCollator&) = delete;

  // A byte string whose order is the collation order of the text.
  std::string SortKey(std::string_view text) const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace jov
