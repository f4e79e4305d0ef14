// The conversion routines that edit a file name as plain text: Prefix, Suffix,
// Replace, MultiReplace, Case and Remove.
#pragma once

#include <string>

#include "filters/conv_env.h"

namespace jov {

void cnv_prefix(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_suffix(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_replace(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_multireplace(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_case(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);
void cnv_remove(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);

// The repeated single replacement that Replace and Remove share.
std::string ReplaceRepeatedly(const std::string& text, const std::string& find, const std::string& replacement,
                              bool caseSensitive);

}  // namespace jov
