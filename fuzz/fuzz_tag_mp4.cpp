// Fuzzes the main-tag reader and writer on a file named *.m4a.
#include "main_tag_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return jov::fuzz::MainTagOneInput("/music/Abba - Waterloo.m4a", data, size);
}
