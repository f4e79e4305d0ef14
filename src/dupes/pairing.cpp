#include "dupes/pairing.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace jov {

namespace {

// Skips members already paired in amortised constant time (path halving).
std::size_t FindFree(std::vector<std::size_t>& nextFree, std::size_t pos) {
  while (nextFree[pos] != pos) {
    nextFree[pos] = nextFree[nextFree[pos]];
    pos = nextFree[pos];
  }
  return pos;
}

}  // namespace

std::vector<std::size_t> CandidateOrder(std::span<const FileSum> sums) {
  std::vector<std::size_t> order;
  order.reserve(sums.size());
  for (std::size_t i = 0; i < sums.size(); ++i)
    if (sums[i].code == 0) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return std::tie(sums[x].crc, sums[x].size, x) < std::tie(sums[y].crc, sums[y].size, y);
  });
  return order;
}

std::vector<DupePair> PairDuplicates(std::span<const FileSum> sums, const SameFilesFn& same,
                                     const PairProgressFn& progress) {
  return PairDuplicates(sums, CandidateOrder(sums), same, progress);
}

std::vector<DupePair> PairDuplicates(std::span<const FileSum> sums, std::vector<std::size_t> order,
                                     const SameFilesFn& same, const PairProgressFn& progress) {
  const std::size_t n = sums.size();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> posOf(n, kNone);
  std::vector<std::size_t> groupEnd(order.size());
  for (std::size_t p = order.size(); p-- > 0;) {
    posOf[order[p]] = p;
    const bool last = p + 1 == order.size() || sums[order[p + 1]].crc != sums[order[p]].crc ||
                      sums[order[p + 1]].size != sums[order[p]].size;
    groupEnd[p] = last ? p + 1 : groupEnd[p + 1];
  }
  // nextFree[p] leads to the first position at or after p whose file is not yet paired;
  // the extra slot at the end is a sentinel.
  std::vector<std::size_t> nextFree(order.size() + 1);
  std::iota(nextFree.begin(), nextFree.end(), std::size_t{0});
  std::vector<char> paired(n, 0);

  std::vector<DupePair> pairs;
  for (std::size_t a = 0; a < n; ++a) {
    // A partner before a cannot exist: it would have taken a (or an earlier file) on its
    // own turn. So the partner is the first unpaired file after a with the same content.
    if (!paired[a] && posOf[a] != kNone) {
      const std::size_t end = groupEnd[posOf[a]];
      for (std::size_t p = FindFree(nextFree, posOf[a] + 1); p < end; p = FindFree(nextFree, p + 1)) {
        const std::size_t b = order[p];
        if (!same(a, b)) continue;
        pairs.push_back({a, b});
        paired[a] = paired[b] = 1;
        nextFree[p] = p + 1;
        nextFree[posOf[a]] = posOf[a] + 1;
        break;
      }
    }
    if (progress) progress(a);
  }
  return pairs;
}

}  // namespace jov
