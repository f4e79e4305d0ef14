// The three conversion routines that read or write the ID3v1 tag of a file.
#pragma once

#include <string>

#include "filters/conv_env.h"

namespace jov {

void cnv_addcomment(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_tagtofile(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_filetotag(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);

}  // namespace jov
