// Decodes JPEG bytes with libjpeg into a Qt image.
#pragma once

#include <QImage>
#include <cstddef>
#include <string>

namespace jov::qt {

// A null image when the bytes are not a JPEG that libjpeg can read; error, when given,
// receives libjpeg's message.
QImage DecodeJpeg(const unsigned char* data, std::size_t size, std::string* error = nullptr);

}  // namespace jov::qt
