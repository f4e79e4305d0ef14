/*
 * Filters paths in batches on a helper thread while the caller is still adding more, then joins
 * the results into one plan. Add queues a batch, Work takes batches in order, and Filter splits
 * each over threads, keeping log lines and an exception per chunk. Finish closes the queue,
 * filters what is left, replays the logs in file order and builds the steps. mutex_ guards the
 * queue and closed_, while a batch's contents are worked on outside it.
 */
#include "core/plan_stream.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "core/chain_all.h"
#include "core/plan_paths.h"
#include "core/share_out.h"
#include "platform/filesystem.h"

namespace jov {

struct PlanStream::Batch {
  std::size_t first = 0;  // the index of its first path in the plan
  std::size_t count = 0;
  std::vector<std::string_view> paths;  // until it is filtered
  std::vector<PlanText> results;
  std::vector<KeptLog> logs;  // one a chunk, in order
};

bool PlanStream::Streams(const TConvQueue& queue, const FileSystem& fs) {
  return OnlyTextFilters(queue) && !QueueHas(queue, kNumbersFiles) && CallsFromAnyThread(fs);
}

PlanStream::PlanStream(const ConvEnv& env, const TConvQueue& queue) : env_(env), queue_(queue) {
  for (unsigned t = 0; t < WorkerLimit(); ++t) slots_.push_back(std::make_unique<plan::ChunkTexts>());
  try {
    helper_ = BackgroundTask([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had: Finish filters the batches itself.
  }
}

PlanStream::~PlanStream() {
  // Set before Close, so that Work runs through the waiting batches without filtering them.
  failed_ = true;  // what is left is not filtered
  Close();
}

void PlanStream::Close() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so the helper cannot miss it between testing its condition and going to
    // sleep.
    closed_ = true;
  }
  added_.notify_all();
  helper_.Wait();
}

void PlanStream::Add(std::span<const std::string_view> paths, const std::shared_ptr<const void>& texts) {
  if (paths.empty()) return;
  if (texts != nullptr && (viewed_.empty() || viewed_.back() != texts)) viewed_.push_back(texts);
  auto batch = std::make_unique<Batch>();
  // Batches of 3 and then 2 paths start at 0 and 3, which gives each file its index in the whole
  // plan.
  batch->first = handed_;
  batch->count = paths.size();
  batch->paths.assign(paths.begin(), paths.end());
  handed_ += paths.size();
  {
    const std::lock_guard lock(mutex_);
    batches_.push_back(std::move(batch));
  }
  added_.notify_one();
}

void PlanStream::Work() {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock lock(mutex_);
      added_.wait(lock, [&] { return closed_ || taken_ < batches_.size(); });
      // Closing alone does not end the loop: batches still queued are taken first.
      if (taken_ == batches_.size()) return;
      // The pointer stays good after unlocking, as a growing batches_ moves the owners and not the
      // batches.
      batch = batches_[taken_++].get();
    }
    if (!failed_) Filter(*batch);
  }
}

void PlanStream::Filter(Batch& batch) {
  const std::size_t n = batch.paths.size();
  const unsigned chunks = std::min<unsigned>(SharesFor(n, true), static_cast<unsigned>(slots_.size()));
  batch.results.resize(n);
  batch.logs.resize(chunks);
  ShareOut(n, chunks, [&](unsigned t, std::size_t begin, std::size_t end) {
    KeptLog& log = batch.logs[t];
    ConvEnv here = env_.With(log);
    plan::ChunkTexts& texts = *slots_[t];
    for (std::size_t i = begin; i < end; ++i) {
      const std::string_view path = batch.paths[i];
      try {
        const std::string result = ApplyFilters(here, queue_, path, FilePlace{batch.first + i, 0});
        batch.results[i] = texts.PutStep(path, result, true, end - begin);
      } catch (...) {
        // Only this chunk stops. The others of the batch run on, so the lines of earlier files are
        // there for Finish to replay.
        log.error = std::current_exception();
        failed_ = true;
        return;
      }
    }
  });
  std::vector<std::string_view>().swap(batch.paths);
}

RunPlan PlanStream::Finish(std::span<const std::string_view> paths, std::shared_ptr<const void> texts) {
  Close();
  // Runs on the caller's thread and cannot wait, since closed_ is set.
  Work();  // what no helper took
  if (paths.size() != handed_) throw std::logic_error("a plan's paths are not the ones handed over");
  for (const std::unique_ptr<Batch>& batch : batches_) {
    for (KeptLog& log : batch->logs) {
      log.ReplayInto(env_);
      // Thrown after this chunk's own lines; those of later chunks are not replayed.
      if (log.error) std::rethrow_exception(log.error);
    }
  }
  RunPlan plan;
  ResizeFaulted(plan.steps, paths.size());
  const auto count = static_cast<unsigned>(std::min<std::size_t>(batches_.size(), WorkerLimit()));
  ShareOut(batches_.size(), std::max(1U, count), [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; ++b) {
      const Batch& batch = *batches_[b];
      for (std::size_t i = 0; i < batch.count; ++i) {
        const std::size_t at = batch.first + i;
        plan::StepViewsOf(plan.steps[at], paths[at], batch.results[i], true);
      }
    }
  });
  // The blocks change owner but not address, so the views just made stay valid.
  for (const std::unique_ptr<plan::ChunkTexts>& slot : slots_) slot->MoveInto(plan.texts);
  plan.texts.Keep(std::move(texts));
  batches_.clear();
  return plan;
}

}  // namespace jov
