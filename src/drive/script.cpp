#include "drive/script.h"

namespace jov {

namespace {

// The word in double quotes whose opening quote is line[i]: \" and \\ stand for
// themselves. Leaves i after the closing quote; false when there is none.
bool ReadQuoted(const std::string& line, std::size_t& i, std::string& word) {
  ++i;
  while (i < line.size()) {
    if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
      word += line[i + 1];
      i += 2;
    } else if (line[i] == '"') {
      ++i;
      return true;
    } else {
      word += line[i++];
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<std::string>> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      if (!ReadQuoted(line, i, word)) return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string RestAfterFirstWord(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.substr(i);
}

}  // namespace jov
