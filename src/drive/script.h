// Splitting a driver script line into words: blanks separate, a word may be
// double-quoted with \" and \\ inside.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jov {

// Nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitWords(const std::string& line);
// The line after its first word and the blanks that follow it.
std::string RestAfterFirstWord(const std::string& line);

}  // namespace jov
