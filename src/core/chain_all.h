// The filter chain over a whole list of paths, as ApplyFilters one path after another;
// a long list of text filters alone is shared out among threads.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/convtypes.h"

namespace jov {

// results[i] = ApplyFilters(env, queue, paths[i]), in list order. When every filter of
// the queue only computes text (no tag filter), a long list runs on several threads:
// those routines touch nothing but their text and the log, whose lines are kept and
// given to env in file order afterwards. A routine that raises raises here, after the
// lines of the files before it, as if the files had been taken one by one.
std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths);

}  // namespace jov
