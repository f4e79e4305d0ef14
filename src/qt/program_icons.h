// The program's icon in every size, as PNG files carried inside the program.
#pragma once

#include <cstddef>
#include <vector>

namespace jov::qt {

struct ProgramIconPng {
  int size;
  const unsigned char* data;
  std::size_t length;
};

const std::vector<ProgramIconPng>& ProgramIconPngs();

}  // namespace jov::qt
