// Which files of a dupe check are reported as pairs of identical files, and in which
// order: each file takes part in at most one pair, pairs come in the order of their
// first file, and each file is paired with the next one after it of the same content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace jov {

// What the checksum pass learnt of one file.
struct FileSum {
  std::uint32_t crc = 0;
  std::int64_t size = 0;  // bytes read
  int code = 0;           // 0, or the run-time code of the failed open or read
};

struct DupePair {
  std::size_t a;
  std::size_t b;
  bool operator==(const DupePair&) const = default;
};

// Confirms that two files of equal checksum and size have the same bytes.
using SameFilesFn = std::function<bool(std::size_t a, std::size_t b)>;
// Called after the pairing has dealt with file a, for every a in order.
using PairProgressFn = std::function<void(std::size_t a)>;

// The pairs that "for a, for b: a != b, same checksum, neither already paired, same
// content" finds, in that order, without looking at every pair of files. A file whose
// checksum could not be computed (code != 0) is never paired. same must be an
// equivalence; it is asked only about files of equal checksum and size.
std::vector<DupePair> PairDuplicates(std::span<const FileSum> sums, const SameFilesFn& same,
                                     const PairProgressFn& progress = {});
// The same with the candidates in the order CandidateOrder gives, made already.
std::vector<DupePair> PairDuplicates(std::span<const FileSum> sums, std::vector<std::size_t> order,
                                     const SameFilesFn& same, const PairProgressFn& progress = {});

// The readable files ordered by (checksum, size, index): each group of candidates is a
// run of this order, its members in list order.
std::vector<std::size_t> CandidateOrder(std::span<const FileSum> sums);

}  // namespace jov
