// Fuzzes the driver's word splitting: every word that comes out, quoted again, splits
// back to itself, and the rest after the first word is a suffix of the line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drive/script.h"

namespace {

std::string Quote(const std::string& word) {
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::string rest = jov::RestAfterFirstWord(line);
  if (rest.size() > line.size() || line.compare(line.size() - rest.size(), rest.size(), rest) != 0) std::abort();
  const auto words = jov::SplitWords(line);
  if (!words) return 0;
  std::string again;
  for (const std::string& w : *words) again += Quote(w) + " ";
  const auto back = jov::SplitWords(again);
  if (!back || *back != *words) std::abort();
  return 0;
}
