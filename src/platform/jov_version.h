// The program's version numbers: major, minor, release and build.
#pragma once

#include <cstdint>

namespace jov {
constexpr std::uint32_t kVersionMajor = 1;
constexpr std::uint32_t kVersionMinor = 2;
constexpr std::uint32_t kVersionRelease = 1;
constexpr std::uint32_t kVersionBuild = 167;
}  // namespace jov
