#include "qt/jpeg_image.h"

#include <csetjmp>
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace jov::qt {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps
// back into the step that called libjpeg. Each step holds only plain C data, so the
// jump skips no destructor.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {}  // warnings about damaged data: the picture shows what it can

bool StartReading(jpeg_decompress_struct& info, ErrorManager& err, const unsigned char* data, std::size_t size) {
  if (setjmp(err.jump) != 0) return false;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  return true;
}

bool ReadRows(jpeg_decompress_struct& info, ErrorManager& err, unsigned char* bits, std::size_t bytesPerLine) {
  if (setjmp(err.jump) != 0) return false;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = bits + static_cast<std::size_t>(info.output_scanline) * bytesPerLine;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Frees libjpeg's state on every way out.
struct Decompressor {
  jpeg_decompress_struct info{};
  ErrorManager err{};
  Decompressor() {
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = OnMessage;
    jpeg_create_decompress(&info);
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

}  // namespace

QImage DecodeJpeg(const unsigned char* data, std::size_t size, std::string* error) {
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return QImage();
  };
  if (data == nullptr || size == 0) return fail("no data");
  Decompressor d;
  if (!StartReading(d.info, d.err, data, size)) return fail(d.err.message);
  QImage image(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height), QImage::Format_RGB888);
  if (image.isNull()) return fail("out of memory");
  if (!ReadRows(d.info, d.err, image.bits(), static_cast<std::size_t>(image.bytesPerLine()))) {
    return fail(d.err.message);
  }
  return image;
}

}  // namespace jov::qt
