#include "core/chain_all.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/share_out.h"
#include "filters/names.h"
#include "platform/filesystem.h"

namespace jov {

namespace {

// The place of each path: its index, and its index among the paths of its folder.
template <class Path>
std::vector<FilePlace> PlacesOf(std::span<const Path> paths) {
  std::vector<FilePlace> places(paths.size());
  std::unordered_map<std::string_view, std::size_t> seen;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    places[i] = {i, seen[FolderPartView(paths[i])]++};
  }
  return places;
}

}  // namespace

bool OnlyTextFilters(const TConvQueue& queue) { return !QueueHas(queue, kTouchesFiles); }

bool FiltersMayRunBeside(const TConvQueue& queue, std::size_t files, const FileSystem& fs) {
  return SharesFor(files, true) > 1 && OnlyTextFilters(queue) && CallsFromAnyThread(fs);
}

namespace {

constexpr std::size_t kCountEvery = 1024;  // files between two additions to done
constexpr std::size_t kStopEvery = 64;     // files between two looks at the stop flag

bool Stopped(const std::atomic<bool>* stop, std::size_t i) {
  return stop != nullptr && i % kStopEvery == 0 && stop->load(std::memory_order_relaxed);
}
// Files between two calls of progress: a tag filter may take a millisecond a file.
constexpr std::size_t kProgressEvery = 64;

// Tags read but none written, through a file system that takes calls from any thread.
bool OnlyReadsTags(ConvEnv& env, const TConvQueue& queue) {
  return !QueueHas(queue, kWritesTags) && CallsFromAnyThread(env.Fs());
}

// Counts the files filtered into done, a few at a time, and tells progress every few
// files of the calling thread's chunk (the first) what every chunk has done.
class FilterCount {
 public:
  FilterCount(std::atomic<std::size_t>* done, const FilterProgress& progress, std::size_t total)
      : done_(done != nullptr || !progress ? done : &counted_), progress_(progress), total_(total) {}

  // File i of the chunk that began at begin is filtered.
  void Filtered(unsigned chunk, std::size_t i, std::size_t begin) {
    if (done_ != nullptr && (i - begin + 1) % kCountEvery == 0) {
      done_->fetch_add(kCountEvery, std::memory_order_relaxed);
    }
    if (chunk != 0 || !progress_ || (i + 1) % kProgressEvery != 0) return;
    // Alone, the chunk has the exact count; beside others, done holds more.
    progress_(std::max(i + 1, done_->load(std::memory_order_relaxed)), total_);
  }

 private:
  std::atomic<std::size_t> counted_{0};
  std::atomic<std::size_t>* done_;
  const FilterProgress& progress_;
  std::size_t total_;
};

}  // namespace

void KeptLog::ReplayInto(ConvEnv& env) const {
  std::size_t f = 0;
  const auto failuresUpTo = [&](std::size_t line) {
    for (; f < failures.size() && failures[f].afterLine <= line; ++f) {
      const Failure& failure = failures[f];
      if (failure.skipped) {
        env.SkipFailedTagFile(failure.path, failure.why);
      } else {
        env.CountFailure(failure.path);
      }
    }
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    failuresUpTo(i);
    env.LogDebug(lines[i]);
  }
  failuresUpTo(lines.size());
}

namespace {

template <class Path>
void EachOf(ConvEnv& env, const TConvQueue& queue, std::span<const Path> paths, FilterResults& out,
            std::atomic<std::size_t>* done, const FilterProgress& progress, const std::atomic<bool>* stop) {
  const std::size_t n = paths.size();
  FilterCount count(done, progress, n);
  const bool text = OnlyTextFilters(queue);
  const unsigned shares = SharesFor(n, text || OnlyReadsTags(env, queue));
  const std::vector<FilePlace> places = QueueHas(queue, kNumbersFiles) ? PlacesOf(paths) : std::vector<FilePlace>();
  const auto placeOf = [&](std::size_t i) { return places.empty() ? FilePlace{i, 0} : places[i]; };
  out.Chunks(shares);
  if (shares == 1) {
    for (std::size_t i = 0; i < n && !Stopped(stop, i); ++i) {
      std::string result = ApplyFilters(env, queue, paths[i], placeOf(i));
      out.Put(0, i, result);
      count.Filtered(0, i, 0);
    }
    return;
  }
  std::vector<KeptLog> logs;
  logs.reserve(shares);
  for (unsigned t = 0; t < shares; ++t) {
    if (text) {
      logs.emplace_back();
    } else {
      logs.emplace_back(env.Fs(), env.GoesOnPastFailedTagFiles());
    }
  }
  ShareOut(n, shares, [&](unsigned t, std::size_t begin, std::size_t end) {
    KeptLog& log = logs[t];
    ConvEnv here = env.With(log);
    for (std::size_t i = begin; i < end && !Stopped(stop, i - begin); ++i) {
      try {
        std::string result = ApplyFilters(here, queue, paths[i], placeOf(i));
        out.Put(t, i, result);
        count.Filtered(t, i, begin);
      } catch (...) {
        log.error = std::current_exception();
        return;
      }
    }
  });
  for (KeptLog& log : logs) {
    log.ReplayInto(env);
    if (log.error) std::rethrow_exception(log.error);
  }
}

}  // namespace

void ApplyFiltersEach(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths, FilterResults& out,
                      std::atomic<std::size_t>* done, const FilterProgress& progress, const std::atomic<bool>* stop) {
  EachOf(env, queue, paths, out, done, progress, stop);
}

void ApplyFiltersEach(ConvEnv& env, const TConvQueue& queue, std::span<const std::string_view> paths,
                      FilterResults& out, std::atomic<std::size_t>* done, const FilterProgress& progress,
                      const std::atomic<bool>* stop) {
  EachOf(env, queue, paths, out, done, progress, stop);
}

std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                                           std::atomic<std::size_t>* done, const FilterProgress& progress) {
  class Strings : public FilterResults {
   public:
    explicit Strings(std::size_t n) { ResizeFaulted(results, n); }
    void Chunks(unsigned) override {}
    void Put(unsigned, std::size_t i, std::string& result) override { results[i] = std::move(result); }
    std::vector<std::string> results;
  } strings(paths.size());
  ApplyFiltersEach(env, queue, paths, strings, done, progress);
  return std::move(strings.results);
}

}  // namespace jov
