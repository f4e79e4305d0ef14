#include "core/chain_all.h"

#include "core/share_out.h"

namespace jov {

bool OnlyTextFilters(const TConvQueue& queue) {
  for (std::uint16_t p = 0; p < queue.count; ++p) {
    switch (queue[p].TypeNo) {
      case 7:   // MP3: Add Comment
      case 8:   // MP3: Tag -> Filename
      case 10:  // MP3: Filename -> Tag
        return false;
      default:
        break;
    }
  }
  return true;
}

std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths) {
  const std::size_t n = paths.size();
  const unsigned shares = SharesFor(n, OnlyTextFilters(queue));
  std::vector<std::string> results;
  ResizeFaulted(results, n);
  if (shares == 1) {
    for (std::size_t i = 0; i < n; ++i) results[i] = ApplyFilters(env, queue, paths[i]);
    return results;
  }
  std::vector<KeptLog> logs(shares, KeptLog(env));
  ShareOut(n, shares, [&](unsigned t, std::size_t begin, std::size_t end) {
    KeptLog& log = logs[t];
    for (std::size_t i = begin; i < end; ++i) {
      try {
        results[i] = ApplyFilters(log, queue, paths[i]);
      } catch (...) {
        log.error = std::current_exception();
        return;
      }
    }
  });
  for (KeptLog& log : logs) {
    for (const std::string& line : log.lines) env.LogDebug(line);
    if (log.error) std::rethrow_exception(log.error);
  }
  return results;
}

}  // namespace jov
