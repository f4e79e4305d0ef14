// Number: the files numbered in list order, the name and the number placed by a
// template.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filters/conv_env.h"
#include "filters/conv_kinds.h"

namespace jov {

// Where a file stands: its index in the list the filters run over, and its index among
// the files of its own folder, in the same order (both from 0).
struct FilePlace {
  std::size_t index = 0;
  std::size_t inFolder = 0;
};

// A routine that numbers files: as a ConvRoutine, and told the file's place.
using PlacedRoutine = void (*)(ConvEnv& env, std::uint16_t position, const FilePlace& place, const std::string& input,
                               std::string& output);

// The template: "*" is the name without its extension, a run of "#" the number counted
// over the whole list, a run of "@" the number counted anew in each folder; the length
// of a run is the least number of digits (zero-padded). "\" makes the next character
// stand for itself. The extension (from the last dot, not a leading one) follows.
struct NumberTemplate {
  struct Piece {
    std::string text;       // a text, when width is 0
    std::size_t width = 0;  // a number of at least this many digits
    bool inFolder = false;  // "@": counted in each folder
    bool name = false;      // "*"
  };
  std::vector<Piece> pieces;
  std::int64_t start = 1;
  std::int64_t step = 1;
};

// Raises EFilterRefused for a template without a number, one that holds a "/", a start
// or step that is not a number, a negative one, or one above a billion. An empty
// "start, step" is "1, 1"; a start alone steps by 1.
NumberTemplate ParseNumberTemplate(const std::string& templ, const std::string& startStep);

// The new name of a file at that place.
std::string NumberName(const NumberTemplate& t, const FilePlace& place, const std::string& name);

inline void CheckNumberParams(const std::string& templ, const std::string& startStep) {
  ParseNumberTemplate(templ, startStep);
}

// Param1 the template, Param2 "start, step".
void cnv_number_at(ConvEnv& env, std::uint16_t position, const FilePlace& place, const std::string& input,
                   std::string& output);
// As the first file of the list.
void cnv_number(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);

}  // namespace jov
