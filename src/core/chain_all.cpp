#include "core/chain_all.h"

#include <string_view>
#include <unordered_map>

#include "core/share_out.h"
#include "filters/names.h"
#include "platform/filesystem.h"

namespace jov {

namespace {

// The place of each path: its index, and its index among the paths of its folder.
std::vector<FilePlace> PlacesOf(std::span<const std::string> paths) {
  std::vector<FilePlace> places(paths.size());
  std::unordered_map<std::string_view, std::size_t> seen;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    places[i] = {i, seen[FolderPartView(paths[i])]++};
  }
  return places;
}

}  // namespace

bool OnlyTextFilters(const TConvQueue& queue) { return !QueueHas(queue, kTouchesFiles); }

namespace {

constexpr std::size_t kCountEvery = 1024;  // files between two additions to done
// Files between two calls of progress: a tag filter may take a millisecond a file.
constexpr std::size_t kProgressEvery = 64;

// Tags read but none written, through a file system that takes calls from any thread.
bool OnlyReadsTags(ConvEnv& env, const TConvQueue& queue) {
  return !QueueHas(queue, kWritesTags) && CallsFromAnyThread(env.Fs());
}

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

std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                                           std::atomic<std::size_t>* done, const FilterProgress& progress) {
  // With progress, the calling thread's chunk tells it what every chunk has done.
  std::atomic<std::size_t> counted{0};
  if (done == nullptr && progress) done = &counted;
  const auto count = [done](std::size_t i, std::size_t begin) {
    if (done != nullptr && (i - begin + 1) % kCountEvery == 0) done->fetch_add(kCountEvery, std::memory_order_relaxed);
  };
  const std::size_t n = paths.size();
  const bool text = OnlyTextFilters(queue);
  const unsigned shares = SharesFor(n, text || OnlyReadsTags(env, queue));
  const std::vector<FilePlace> places = QueueHas(queue, kNumbersFiles) ? PlacesOf(paths) : std::vector<FilePlace>();
  const auto placeOf = [&](std::size_t i) { return places.empty() ? FilePlace{i, 0} : places[i]; };
  std::vector<std::string> results;
  ResizeFaulted(results, n);
  if (shares == 1) {
    for (std::size_t i = 0; i < n; ++i) {
      results[i] = ApplyFilters(env, queue, paths[i], placeOf(i));
      count(i, 0);
      if (progress && (i + 1) % kProgressEvery == 0) progress(i + 1, n);
    }
    return results;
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
    for (std::size_t i = begin; i < end; ++i) {
      try {
        results[i] = ApplyFilters(here, queue, paths[i], placeOf(i));
        count(i, begin);
        if (t == 0 && progress && (i + 1) % kProgressEvery == 0) progress(done->load(std::memory_order_relaxed), n);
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
  return results;
}

}  // namespace jov
