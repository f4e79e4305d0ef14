// Greek letters of a name written in Latin letters (Greeklish).
#pragma once

#include <string>

#include "filters/conv_env.h"

namespace jov {

void cnv_greek(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);

}  // namespace jov
