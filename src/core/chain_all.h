// The filter chain over a whole list of paths, as ApplyFilters one path after another;
// a long list of text filters alone is shared out among threads.
#pragma once

#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/convtypes.h"

namespace jov {

// True when every filter of the queue only computes text: none of a type that touches
// files (the tag filters, which read and write files and share a tag buffer).
bool OnlyTextFilters(const TConvQueue& queue);

// The effects filters of text alone have on another thread: a log of their own whose
// lines are given to the window later, in order.
class KeptLog : public ConvEffects {
 public:
  void LogDebug(const std::string& line) override { lines.push_back(line); }
  // Only the types that touch files ask for these, and they never run here: a type
  // classed wrongly in the table ends the run with an error, not the program.
  ID3Rec& TagBuf() override { throw Misclassed(); }
  FileSystem& Fs() override { throw Misclassed(); }
  void CountFailure(const std::string&) override { throw Misclassed(); }

  std::vector<std::string> lines;
  std::exception_ptr error;  // what a routine raised; it ends the share

 private:
  static std::logic_error Misclassed() {
    return std::logic_error("a conversion type that touches files ran on a worker thread");
  }
};

// results[i] = ApplyFilters(env, queue, paths[i]), in list order; a numbering filter is
// told the index of paths[i] and its index among the paths of its folder. When every filter of
// the queue only computes text (no tag filter), a long list runs on several threads:
// those routines touch nothing but their text and the log, whose lines are kept and
// given to env in file order afterwards. A routine that raises raises here, after the
// lines of the files before it, as if the files had been taken one by one.
std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths);

}  // namespace jov
