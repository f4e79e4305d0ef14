#include "dupes/dupe_finder.h"

#include <stdexcept>
#include <utility>

#include "crc32/crc32.h"
#include "dupes/same_contents.h"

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

std::vector<DupePair> DupeFinder::FindPairs(const PairProgressFn& progress) {
  if (!ChecksumsDone()) throw std::logic_error("DupeFinder: checksums are not complete");
  return PairDuplicates(
      sums_, [this](std::size_t a, std::size_t b) { return SameContents(fs_, paths_[a], paths_[b]); }, progress);
}

}  // namespace jov
