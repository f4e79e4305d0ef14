/*
 * Splits a path at its last slash and trims blanks. The string functions copy what the view
 * functions return, so both pairs cut at the same place.
 */
#include "filters/names.h"

namespace jov {

namespace {
// Only "/" separates folders on Linux; a backslash is a character of a name.
std::size_t LastSeparator(std::string_view text) { return text.rfind('/'); }
}  // namespace

std::string_view NamePartView(std::string_view text) {
  const std::size_t sep = LastSeparator(text);
  return sep == std::string_view::npos ? text : text.substr(sep + 1);
}

std::string_view FolderPartView(std::string_view text) {
  const std::size_t sep = LastSeparator(text);
  return sep == std::string_view::npos ? std::string_view() : text.substr(0, sep + 1);
}

std::string ExtractNamePart(std::string_view text) { return std::string(NamePartView(text)); }

std::string ExtractFolderPart(std::string_view text) { return std::string(FolderPartView(text)); }

std::string TrimText(std::string_view text) {
  std::size_t a = 0;
  // The casts keep bytes of 128 and above, which form UTF-8 letters, from counting as negative and
  // being stripped where char is signed.
  std::size_t b = text.size();
  while (a < b && static_cast<unsigned char>(text[a]) <= 32) ++a;
  while (b > a && static_cast<unsigned char>(text[b - 1]) <= 32) --b;
  return std::string(text.substr(a, b - a));
}

}  // namespace jov
