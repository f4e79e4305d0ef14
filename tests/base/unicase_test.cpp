// Letter case: ASCII-only, Unicode simple case mapping, case folding and sorting.
#include "base/unicase.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <string>

#include "base/utf8.h"

namespace jov {
namespace {

TEST(AsciiUpper, ChangesOnlyAToZ) {
  EXPECT_EQ(AsciiUpper("azAZ09 _é ά ß"), "AZAZ09 _é ά ß");
  EXPECT_EQ(AsciiUpper("caf\xe9"), "CAF\xe9");
}

TEST(UnicodeCase, MapsGreekAndAccentedLatinLetters) {
  EXPECT_EQ(UnicodeUpper("αβγ άέήίόύώ σς"), "ΑΒΓ ΆΈΉΊΌΎΏ ΣΣ");
  EXPECT_EQ(UnicodeLower("ΑΒΓ ΆΈΉΊΌΎΏ Σ"), "αβγ άέήίόύώ σ");
  EXPECT_EQ(UnicodeUpper("àéîõüçñ"), "ÀÉÎÕÜÇÑ");
  EXPECT_EQ(UnicodeLower("ÀÉÎÕÜÇÑ"), "àéîõüçñ");
  EXPECT_EQ(UnicodeUpper("straße ǆ"), "STRAßE Ǆ");  // simple mapping: one code point each
  EXPECT_EQ(UnicodeLower32(U"ΑΘΉΝΑ É"), U"αθήνα é");
}

TEST(UnicodeCase, KeepsEscapedBytes) {
  EXPECT_EQ(UnicodeUpper("caf\xe9\xff"), "CAF\xe9\xff");
  EXPECT_EQ(UnicodeLower("CAF\xc3"), "caf\xc3");
}

TEST(FoldKey, IsEqualExactlyWhenTextsDifferOnlyInCase) {
  EXPECT_EQ(FoldKey("C:\\Music\\A.mp3"), FoldKey("c:\\music\\a.MP3"));
  EXPECT_EQ(FoldKey("ΑΘΉΝΑ ΣΟΦΟΣ"), FoldKey("αθήνα σοφος"));
  EXPECT_EQ(FoldKey("Σ"), FoldKey("ς"));
  EXPECT_EQ(FoldKey("ÉCOLE"), FoldKey("école"));
  EXPECT_NE(FoldKey("école"), FoldKey("ecole"));
  EXPECT_NE(FoldKey("a.mp3"), FoldKey("b.mp3"));
  EXPECT_NE(FoldKey("caf\xe9"), FoldKey("caf\xc9"));  // escaped bytes are not letters
  EXPECT_EQ(FoldKey("ABC\xff"), "abc\xff");
}

// Puts ICU's default locale back after a test that changes it.
class DefaultLocale {
 public:
  explicit DefaultLocale(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
  }
  ~DefaultLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }
  DefaultLocale(const DefaultLocale&) = delete;
  DefaultLocale& operator=(const DefaultLocale&) = delete;

 private:
  icu::Locale saved_ = icu::Locale::getDefault();
};

TEST(CaseInsensitiveCollator, IgnoresCaseAndOrdersLetters) {
  // The C and POSIX locales, as in most services and build machines, and two others.
  for (const char* locale : {"en_US_POSIX", "de_DE", "el_GR"}) {
    SCOPED_TRACE(locale);
    const DefaultLocale guard(locale);
    const CaseInsensitiveCollator collator;
    EXPECT_EQ(collator.SortKey("Song.MP3"), collator.SortKey("song.mp3"));
    EXPECT_EQ(collator.SortKey("ΣΟΦΌΣ"), collator.SortKey("σοφός"));
    EXPECT_LT(collator.SortKey("apple"), collator.SortKey("Banana"));
    EXPECT_LT(collator.SortKey("Banana"), collator.SortKey("cherry"));
    EXPECT_LT(collator.SortKey("École"), collator.SortKey("Fin"));
    EXPECT_NE(collator.SortKey("a\xff"), collator.SortKey("a\xfe"));
  }
}

}  // namespace
}  // namespace jov
