// Fuzzes Regex replace: a pattern, a replacement and a name, split at NUL bytes. A
// pattern is refused or compiles; a compiled one replaces, or stops on a match that
// runs past its budget; with no match the name comes back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filters/regex_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t a = text.find('\0');
  if (a == std::string_view::npos) return 0;
  const std::size_t b = text.find('\0', a + 1);
  if (b == std::string_view::npos) return 0;
  const std::string pattern(text.substr(0, a));
  const std::string replacement(text.substr(a + 1, b - a - 1));
  const std::string name(text.substr(b + 1));
  try {
    jov::RegexReplacer r(pattern, replacement);
    const std::string once = r.Apply(name, 50);
    // The replacer holds no state from one name to the next.
    if (r.Apply(name, 50) != once) std::abort();
    if (replacement.empty() && once.size() > name.size()) std::abort();
  } catch (const jov::EFilterRefused&) {
  } catch (const jov::EFilterFailed&) {
  }
  return 0;
}
