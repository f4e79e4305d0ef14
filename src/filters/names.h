// Small text helpers of the filter chain: the file-name part of a path, and a text
// without blanks and control characters at both ends.
#pragma once

#include <string>
#include <string_view>

namespace jov {

// The text after the last "/"; the whole text when it holds none. A backslash is an
// ordinary character of a name.
std::string ExtractNamePart(std::string_view text);
// The text up to and including its last "/"; empty when it holds none.
std::string ExtractFolderPart(std::string_view text);
// The same two parts without a copy.
std::string_view NamePartView(std::string_view text);
std::string_view FolderPartView(std::string_view text);
// Strips the characters 0 to 32 at both ends.
std::string TrimText(std::string_view text);

}  // namespace jov
