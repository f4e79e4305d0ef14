// The plan of a queue of text filters made while its paths still come from a scan: the
// paths are handed over a batch at a time, and a helper filters each batch beside the
// scan, so that the filters cost no time of their own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "core/convtypes.h"
#include "core/run_plan.h"
#include "platform/executor.h"

namespace jov {

class FileSystem;
namespace plan {
class ChunkTexts;
}

class PlanStream {
 public:
  // Whether the plan of queue can be made so: filters that only compute text and number
  // nothing, on a file system that takes calls from any thread.
  static bool Streams(const TConvQueue& queue, const FileSystem& fs);

  // env and queue must outlive the object.
  PlanStream(const ConvEnv& env, const TConvQueue& queue);
  // Ends the helper after the batch it is on.
  ~PlanStream();
  PlanStream(const PlanStream&) = delete;
  PlanStream& operator=(const PlanStream&) = delete;

  // The next paths of the plan, in order; texts holds what they view, and is kept until
  // the stream ends (whatever goes before it).
  void Add(std::span<const std::string_view> paths, const std::shared_ptr<const void>& texts);

  // The plan of paths, which are the paths handed over, in order, as BuildPlan makes it
  // over views with no results kept: it keeps texts. The filters' log lines go to env
  // in file order; what a filter raised is raised after the lines of the files before
  // it, as if the files had been taken one by one.
  RunPlan Finish(std::span<const std::string_view> paths, std::shared_ptr<const void> texts);

 private:
  struct Batch;
  void Work();
  void Filter(Batch& batch);
  void Close();

  ConvEnv env_;
  const TConvQueue& queue_;
  std::mutex mutex_;
  std::condition_variable added_;
  std::vector<std::unique_ptr<Batch>> batches_;  // in order; the helper takes them so
  std::size_t taken_ = 0;                        // the batches the helper took
  std::size_t handed_ = 0;                       // the paths handed over
  bool closed_ = false;
  std::atomic<bool> failed_ = false;  // a filter raised: the batches after it wait for nothing
  // Per chunk of a batch, the blocks its texts go to. The batches are filtered one after
  // another, so each is written by one thread at a time; they lie apart, as several
  // threads write them at once.
  std::vector<std::unique_ptr<plan::ChunkTexts>> slots_;
  std::vector<std::shared_ptr<const void>> viewed_;  // what the paths handed over view
  BackgroundTask helper_;                            // last: it ends first
};

}  // namespace jov
