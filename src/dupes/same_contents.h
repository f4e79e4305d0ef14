// Byte-for-byte comparison of two files, the proof behind a reported duplicate.
#pragma once

#include <string>

#include "platform/filesystem.h"

namespace jov {

// True when both files can be read to the end and hold the same bytes. Sizes are
// compared first; a file that cannot be opened or read is never the same as another.
bool SameContents(FileSystem& fs, const std::string& a, const std::string& b);

}  // namespace jov
