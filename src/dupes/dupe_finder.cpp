#include "dupes/dupe_finder.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>
#include <utility>

#include "crc32/crc32.h"
#include "dupes/same_contents.h"
#include "platform/executor.h"

namespace jov {

namespace {

// The size of each file, -1 for one that could not be looked at (its error goes to
// lookErrors) or that is another link of a file looked at before; bySize counts them.
std::vector<std::int64_t> LookAtSizes(FileSystem& fs, const std::vector<std::string>& paths, bool skipHardLinks,
                                      std::vector<int>& lookErrors,
                                      std::unordered_map<std::int64_t, std::size_t>& bySize) {
  std::vector<std::int64_t> sizes(paths.size(), -1);
  std::set<std::pair<dev_t, ino_t>> seen;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    struct stat st {};
    if (const int rc = fs.Stat(paths[i], st); rc != 0) {
      lookErrors[i] = -rc;
      continue;
    }
    if (skipHardLinks && !seen.insert({st.st_dev, st.st_ino}).second) continue;
    sizes[i] = st.st_size;
    ++bySize[st.st_size];
  }
  return sizes;
}

}  // namespace

DupeFinder::DupeFinder(FileSystem& fs, std::vector<std::string> paths, DupeOptions options)
    : fs_(fs), paths_(std::move(paths)), sums_(paths_.size()) {
  if (!options.sharedSizesOnly) {
    wanted_.resize(paths_.size());
    std::iota(wanted_.begin(), wanted_.end(), std::size_t{0});
  } else {
    // A file whose size no other file has cannot have a copy: it is never read.
    lookErrors_.assign(paths_.size(), 0);
    std::unordered_map<std::int64_t, std::size_t> bySize;
    const std::vector<std::int64_t> sizes = LookAtSizes(fs_, paths_, options.skipHardLinks, lookErrors_, bySize);
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      const bool wanted = sizes[i] >= 0 && bySize[sizes[i]] > 1;
      // Never paired: a unique size, or a file that could not be looked at.
      FileSum& sum = sums_[i];
      sum.size = wanted ? sizes[i] : -1 - static_cast<std::int64_t>(i);
      sum.code = sizes[i] < 0 ? 2 : 0;
      sum.crc = static_cast<std::uint32_t>(i);
      if (wanted) wanted_.push_back(i);
    }
  }
  if (const std::size_t threads = ReadAheadThreads(fs_, wanted_.size()); threads > 0) {
    ahead_ = std::make_unique<ChecksumReadAhead>(
        fs_, paths_, threads,
        options.sharedSizesOnly ? std::span<const std::size_t>(wanted_) : std::span<const std::size_t>(),
        options.readsAll);
  }
}

std::size_t DupeFinder::ChecksumNext() {
  if (ChecksumsDone()) throw std::logic_error("DupeFinder: every file has its checksum");
  const std::size_t i = wanted_[done_];
  FileSum sum;
  if (ahead_) {
    sum = ahead_->Take(done_);
  } else {
    sum.code = FileCRC32(paths_[i], sum.crc, sum.size, fs_);
  }
  sums_[i] = sum;
  ++done_;
  return i;
}

std::vector<std::vector<std::size_t>> DupeFinder::FindGroups(const PairProgressFn& progress) {
  if (!ChecksumsDone()) throw std::logic_error("DupeFinder: checksums are not complete");
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> group(paths_.size(), kNone);  // the first file of the group
  std::map<std::pair<std::int64_t, std::uint32_t>, std::vector<std::size_t>> firsts;
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (progress) progress(i);
    // Files not read, or that could not be read.
    if (sums_[i].code != 0 || sums_[i].size < 0) continue;
    std::vector<std::size_t>& reps = firsts[{sums_[i].size, sums_[i].crc}];
    for (const std::size_t r : reps) {
      if (SameContents(fs_, paths_[r], paths_[i])) {
        group[i] = r;
        break;
      }
    }
    if (group[i] == kNone) {
      group[i] = i;
      reps.push_back(i);
    }
  }
  std::map<std::size_t, std::vector<std::size_t>> byFirst;
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (group[i] != kNone) byFirst[group[i]].push_back(i);
  }
  std::vector<std::vector<std::size_t>> groups;
  for (auto& [first, members] : byFirst) {
    if (members.size() >= 2) groups.push_back(std::move(members));
  }
  return groups;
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
