#include "filelist/mask.h"

#include <string_view>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "filters/names.h"

namespace jov {

namespace {

template <typename Ch>
Ch AsciiUpperChar(Ch c) {
  return c >= Ch('a') && c <= Ch('z') ? static_cast<Ch>(c - (Ch('a') - Ch('A'))) : c;
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The backtracking search, evaluated once per (name position, mask position) so that
// masks with many '*' cannot take exponential time. next[i] says whether the name
// from i matches the mask from j + 1; cur is the same for the mask from j. Both rows
// live on the stack for names of ordinary length: a scan calls this for every file.
template <typename Ch>
bool MatchRows(std::basic_string_view<Ch> name, std::basic_string_view<Ch> pat) {
  const std::size_t n = name.size();
  const std::size_t m = pat.size();
  constexpr std::size_t kOnStack = 512;
  char rowsOnStack[2 * kOnStack];
  std::vector<char> rowsOnHeap;
  char* next = rowsOnStack;
  if (n + 1 > kOnStack) {
    rowsOnHeap.resize(2 * (n + 1));
    next = rowsOnHeap.data();
  }
  char* cur = next + n + 1;
  next[n] = 1;                                      // both used up
  for (std::size_t i = 0; i < n; ++i) next[i] = 0;  // mask used up first
  for (std::size_t jj = m; jj-- > 0;) {
    const Ch c = AsciiUpperChar(pat[jj]);
    // Name used up: the rest of the mask must be wildcards only.
    cur[n] = (c == Ch('*') || c == Ch('?')) && next[n];
    if (c == Ch('*') && jj == m - 1) {
      for (std::size_t i = 0; i < n; ++i) cur[i] = 1;
    } else if (c == Ch('*')) {
      // Runs of 0 up to n - i - 1 characters: the name from i..n-1 must match the rest.
      char any = 0;
      for (std::size_t i = n; i-- > 0;) {
        if (next[i]) any = 1;
        cur[i] = any;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) cur[i] = (c == Ch('?') || c == AsciiUpperChar(name[i])) && next[i + 1];
    }
    std::swap(cur, next);
  }
  return next[0] != 0;
}

}  // namespace

bool MatchMask(std::string_view fileName, std::string_view mask) {
  // Bytes are characters when both are ASCII; otherwise code points.
  if (IsAscii(fileName) && IsAscii(mask)) return MatchRows(fileName, mask);
  const std::u32string name = DecodeUtf8(fileName);
  const std::u32string pat = DecodeUtf8(mask);
  return MatchRows(std::u32string_view(name), std::u32string_view(pat));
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
