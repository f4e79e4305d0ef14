// The Tag to filename step of the rename commit: after the undo record is written and
// before any file is renamed, every "MP3: Tag -> Filename" filter reads the tags of the
// listed files once more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filters/conv_env.h"

namespace jov {

// For each non-empty entry of fileList (full paths) and each filter of type 8 among
// the queue positions 0 to queueCount - 1, in queue order, runs cnv_tagtofile on the
// entry: the same tag lines are logged and the same I/O errors raised as in the chain.
// The entries are left as they are, so the list keeps naming files that exist; the
// renaming works from the run's own records, and "Update file list" brings in the new
// names of the files that were renamed. progress, when given, is told every few files
// (entries passed, of all) while there is such a filter.
void TagToFilenameStep(ConvEnv& env, std::uint16_t queueCount, const std::vector<std::string>& fileList,
                       const std::function<void(std::size_t done, std::size_t total)>& progress = {});

}  // namespace jov
