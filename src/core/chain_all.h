// The filter chain over a whole list of paths, as ApplyFilters one path after another;
// a long list of text filters alone is shared out among threads.
#pragma once

#include <exception>
#include <span>
#include <string>
#include <vector>

#include "core/convtypes.h"

namespace jov {

// True when every filter of the queue only computes text: none of a type that touches
// files (the tag filters, which read and write files and share a tag buffer).
bool OnlyTextFilters(const TConvQueue& queue);

// What filters of text alone see of the window on another thread: its settings as they
// are, and a log of their own whose lines are given to the window later, in order.
class KeptLog : public ConvEnv {
 public:
  explicit KeptLog(ConvEnv& env) : env_(env) {}

  const ConvRec& QueueEntry(std::uint16_t position) const override { return env_.QueueEntry(position); }
  void LogDebug(const std::string& line) override { lines.push_back(line); }
  bool CaseSensitiveReplace() const override { return env_.CaseSensitiveReplace(); }
  bool RenameChecked() const override { return env_.RenameChecked(); }
  bool AddTagIfMissing() const override { return env_.AddTagIfMissing(); }
  bool AutoFormat() const override { return env_.AutoFormat(); }
  std::string UnknownArtist() const override { return env_.UnknownArtist(); }
  std::string UnknownTitle() const override { return env_.UnknownTitle(); }
  std::string DefaultComment() const override { return env_.DefaultComment(); }
  // Only the types that touch files ask for these, and they never run here.
  ID3Rec& TagBuf() override { std::terminate(); }
  FileSystem& Fs() override { std::terminate(); }
  void CountFailure(const std::string&) override { std::terminate(); }

  std::vector<std::string> lines;
  std::exception_ptr error;  // what a routine raised; it ends the share

 private:
  ConvEnv& env_;
};

// results[i] = ApplyFilters(env, queue, paths[i]), in list order; a numbering filter is
// told the index of paths[i] and its index among the paths of its folder. When every filter of
// the queue only computes text (no tag filter), a long list runs on several threads:
// those routines touch nothing but their text and the log, whose lines are kept and
// given to env in file order afterwards. A routine that raises raises here, after the
// lines of the files before it, as if the files had been taken one by one.
std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths);

}  // namespace jov
