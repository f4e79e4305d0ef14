#include "dupes/dupe_finder.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "crc32/crc32.h"
#include "dupes/same_contents.h"
#include "platform/executor.h"

namespace jov {

DupeFinder::DupeFinder(FileSystem& fs, std::vector<std::string> paths) : fs_(fs), paths_(std::move(paths)) {
  sums_.reserve(paths_.size());
  if (const std::size_t threads = ReadAheadThreads(fs_, paths_.size()); threads > 0) {
    ahead_ = std::make_unique<ChecksumReadAhead>(fs_, paths_, threads);
  }
}

std::size_t DupeFinder::ChecksumNext() {
  if (ChecksumsDone()) throw std::logic_error("DupeFinder: every file has its checksum");
  const std::size_t i = sums_.size();
  FileSum sum;
  if (ahead_) {
    sum = ahead_->Take(i);
  } else {
    sum.code = FileCRC32(paths_[i], sum.crc, sum.size, fs_);
  }
  sums_.push_back(sum);
  return i;
}

namespace {

constexpr std::uint64_t KeyOf(std::size_t a, std::size_t b) { return (std::uint64_t{a} << 32) | std::uint64_t{b}; }

}  // namespace

std::unordered_map<std::uint64_t, bool> DupeFinder::CompareAhead(const std::vector<std::size_t>& order) const {
  std::unordered_map<std::uint64_t, bool> known;
  if (!CallsFromAnyThread(fs_) || paths_.size() > 0xFFFFFFFFu) return known;
  // The comparisons the pairing asks for first: each file with the next one of its
  // group in the candidate order.
  std::vector<std::pair<std::size_t, std::size_t>> likely;
  for (std::size_t p = 0; p + 1 < order.size(); ++p) {
    const FileSum& x = sums_[order[p]];
    const FileSum& y = sums_[order[p + 1]];
    if (x.crc == y.crc && x.size == y.size) likely.emplace_back(order[p], order[p + 1]);
  }
  constexpr std::size_t kFewest = 16;
  if (likely.size() < ThreadsFrom(kFewest)) return known;
  // Each is a reading of two files: several at once. A comparison that raises is left
  // to the pairing, which raises it in its turn.
  std::vector<signed char> same(likely.size(), -1);
  std::atomic<std::size_t> next = 0;
  const auto threads =
      static_cast<unsigned>(std::clamp<std::size_t>(likely.size() / ThreadsFrom(kFewest), 1, WorkerLimit()));
  // Each thread takes the next comparison not yet taken.
  ShareOut(threads, threads, [&](unsigned, std::size_t, std::size_t) {
    for (std::size_t k; (k = next++) < likely.size();) {
      try {
        same[k] = SameContents(fs_, paths_[likely[k].first], paths_[likely[k].second]) ? 1 : 0;
      } catch (...) {
      }
    }
  });
  known.reserve(likely.size());
  for (std::size_t k = 0; k < likely.size(); ++k) {
    if (same[k] >= 0) known.emplace(KeyOf(likely[k].first, likely[k].second), same[k] == 1);
  }
  return known;
}

std::vector<DupePair> DupeFinder::FindPairs(const PairProgressFn& progress) {
  if (!ChecksumsDone()) throw std::logic_error("DupeFinder: checksums are not complete");
  std::vector<std::size_t> order = CandidateOrder(sums_);
  const std::unordered_map<std::uint64_t, bool> known = CompareAhead(order);
  return PairDuplicates(
      sums_, std::move(order),
      [&](std::size_t a, std::size_t b) {
        if (const auto it = known.find(KeyOf(a, b)); it != known.end()) return it->second;
        return SameContents(fs_, paths_[a], paths_[b]);
      },
      progress);
}

}  // namespace jov
