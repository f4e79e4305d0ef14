// Removal of track numbers from names, and spaces around glued dashes.
#pragma once

#include <string>

#include "filters/conv_env.h"

namespace jov {

void cnv_tracknum(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_addspaces(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
// The text without its characters a to b (1-based code points, both included);
// unchanged when a is 0.
std::u32string CutRange(const std::u32string& text, std::size_t a, std::size_t b);

}  // namespace jov
