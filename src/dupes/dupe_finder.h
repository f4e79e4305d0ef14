// The work of one dupe check, split so that the form can show progress, process window
// messages and stop between files: checksums file by file, then the pairing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dupes/pairing.h"
#include "dupes/read_ahead.h"
#include "platform/filesystem.h"

namespace jov {

class DupeFinder {
 public:
  // Works on its own copy of the paths, so that changes to the file list while window
  // messages are processed cannot shift the indices of the check.
  DupeFinder(FileSystem& fs, std::vector<std::string> paths);

  std::size_t Count() const { return paths_.size(); }
  const std::string& Path(std::size_t i) const { return paths_.at(i); }

  // Checksum pass: one file a call, in list order; returns the index just done.
  // Raises EInOutError only when closing the file fails. On the real file system the
  // next files are read ahead by helper threads, stopped when the finder goes.
  std::size_t ChecksumNext();
  bool ChecksumsDone() const { return sums_.size() == paths_.size(); }
  const FileSum& Sum(std::size_t i) const { return sums_.at(i); }

  // Pairing pass, after all checksums: the pairs of identical files in report order.
  // Files that could not be read take no part. progress(a) follows each index a.
  std::vector<DupePair> FindPairs(const PairProgressFn& progress = {});

 private:
  // The answers of the comparisons the pairing will most likely ask for, made on
  // several threads; keyed by the two indices (first << 32 | second). order: the
  // candidate order of the pairing.
  std::unordered_map<std::uint64_t, bool> CompareAhead(const std::vector<std::size_t>& order) const;

  FileSystem& fs_;
  std::vector<std::string> paths_;
  std::vector<FileSum> sums_;
  std::unique_ptr<ChecksumReadAhead> ahead_;
};

}  // namespace jov
