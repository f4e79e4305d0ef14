// Fuzzes the wildcard mask against the plain backtracking definition on short inputs,
// and checks laws that hold for any length: "*" matches every name, a mask without
// wildcards matches the same name in other ASCII letter case.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "filelist/mask.h"

namespace {

char32_t Up(char32_t c) { return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c; }

// The definition: '*' any run, '?' one character or, at the end of the name, nothing.
bool Reference(std::u32string_view name, std::u32string_view mask) {
  if (mask.empty()) return name.empty();
  if (mask[0] == U'*') {
    for (std::size_t k = 0; k <= name.size(); ++k)
      if (Reference(name.substr(k), mask.substr(1))) return true;
    return false;
  }
  if (name.empty()) return mask[0] == U'?' && Reference(name, mask.substr(1));
  if (mask[0] != U'?' && Up(mask[0]) != Up(name[0])) return false;
  return Reference(name.substr(1), mask.substr(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = in.find('\0');
  const std::string_view name = in.substr(0, cut);
  const std::string_view mask = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  const bool got = jov::MatchMask(name, mask);
  const std::u32string n = jov::DecodeUtf8(name);
  const std::u32string m = jov::DecodeUtf8(mask);
  // The reference takes exponential time on many stars: keep it to short inputs.
  std::size_t stars = 0;
  for (char32_t c : m) stars += c == U'*';
  if (n.size() <= 24 && stars <= 4 && got != Reference(n, m)) std::abort();
  if (!jov::MatchMask(name, "*")) std::abort();
  if (name.find_first_of("*?") == std::string_view::npos) {
    std::string flipped(name);
    for (char& c : flipped) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      } else if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    if (!jov::MatchMask(name, flipped)) std::abort();
  }
  return 0;
}
