// The About window's picture: JPEG bytes painted at build time by about_picture_gen.
#pragma once

#include <cstddef>

namespace jov::qt {
extern const unsigned char kAboutPicture[];
extern const std::size_t kAboutPictureSize;
}  // namespace jov::qt
