// Fuzzes the readers of the other formats TagLib knows, which the routines only read:
// the first byte picks the name, the rest is the file.
#include "main_tag_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"/m/a.wav", "/m/a.aiff", "/m/a.ape", "/m/a.wv",  "/m/a.wma",
                                       "/m/a.mpc", "/m/a.tta",  "/m/a.spx", "/m/a.xyz", "/m/a.oga"};
  if (size == 0) return 0;
  return jov::fuzz::MainTagOneInput(kNames[data[0] % 10], data + 1, size - 1);
}
