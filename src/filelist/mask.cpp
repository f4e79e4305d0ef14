#include "filelist/mask.h"

#include <utility>
#include <vector>

#include "base/utf8.h"
#include "filters/names.h"

namespace jov {

namespace {

std::u32string AsciiUpper32(std::string_view text) {
  std::u32string out = DecodeUtf8(text);
  for (char32_t& c : out)
    if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
  return out;
}

}  // namespace

bool MatchMask(std::string_view fileName, std::string_view mask) {
  const std::u32string name = AsciiUpper32(fileName);
  const std::u32string pat = AsciiUpper32(mask);
  const std::size_t n = name.size();
  const std::size_t m = pat.size();

  // The backtracking search, evaluated once per (name position, mask position) so that
  // masks with many '*' cannot take exponential time. next[i] says whether the name
  // from i matches the mask from j + 1; cur is the same for the mask from j.
  std::vector<char> next(n + 1), cur(n + 1);
  next[n] = 1;                                      // both used up
  for (std::size_t i = 0; i < n; ++i) next[i] = 0;  // mask used up first
  for (std::size_t jj = m; jj-- > 0;) {
    const char32_t c = pat[jj];
    // Name used up: the rest of the mask must be wildcards only.
    cur[n] = (c == U'*' || c == U'?') && next[n];
    if (c == U'*' && jj == m - 1) {
      for (std::size_t i = 0; i < n; ++i) cur[i] = 1;
    } else if (c == U'*') {
      // Runs of 0 up to n - i - 1 characters: the name from i..n-1 must match the rest.
      char any = 0;
      for (std::size_t i = n; i-- > 0;) {
        any = any || next[i];
        cur[i] = any;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) cur[i] = (c == U'?' || c == name[i]) && next[i + 1];
    }
    std::swap(cur, next);
  }
  return next[0] != 0;
}

bool FileMatchesMask(std::string_view fileName, std::string_view mask,
                     const std::function<void(const std::string&)>& logDebug) {
  std::string m = TrimText(mask);
  if (m.empty()) m = "*.*";
  if (m.find(';') != std::string::npos && m.find_first_of("\\/") != std::string::npos) {
    if (logDebug) logDebug(std::string(kMaskErrorLine));
    return true;
  }
  return MatchMask(fileName, m);
}

}  // namespace jov
