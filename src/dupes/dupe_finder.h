// The work of one dupe check, split so that its caller can show progress, process
// window messages and stop between files: checksums file by file, then the pairing
// (the desktop program) or the groups of equal files (the command line).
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

struct DupeOptions {
  // Each file is looked at first, and only files whose size another file shares are
  // read; the others, and files that cannot be looked at, take no part.
  bool sharedSizesOnly = false;
  // With sharedSizesOnly: another name of a file taken already (a hard link) holds no
  // copy of it and takes no part either.
  bool skipHardLinks = false;
  // The caller takes every checksum without stopping midway: the helpers read as far
  // ahead as they can instead of a few files ahead.
  bool readsAll = false;
};

class DupeFinder {
 public:
  // Works on its own copy of the paths, so that changes to the file list while window
  // messages are processed cannot shift the indices of the check.
  DupeFinder(FileSystem& fs, std::vector<std::string> paths, DupeOptions options = {});

  std::size_t Count() const { return paths_.size(); }
  const std::string& Path(std::size_t i) const { return paths_.at(i); }

  // With sharedSizesOnly: the errno of a file that could not be looked at, or 0.
  int LookError(std::size_t i) const { return lookErrors_.empty() ? 0 : lookErrors_.at(i); }
  // The files the checksum pass reads, in list order: every file, or those of a
  // shared size.
  const std::vector<std::size_t>& Wanted() const { return wanted_; }

  // Checksum pass: one file a call, in list order; returns the index just done.
  // Raises EInOutError only when closing the file fails. On the real file system the
  // next files are read ahead by helper threads, stopped when the finder goes.
  std::size_t ChecksumNext();
  bool ChecksumsDone() const { return done_ == wanted_.size(); }
  std::size_t ChecksumsMade() const { return done_; }
  const FileSum& Sum(std::size_t i) const { return sums_.at(i); }

  // Pairing pass, after all checksums: the pairs of identical files in report order.
  // Files that could not be read take no part. progress(a) follows each index a.
  std::vector<DupePair> FindPairs(const PairProgressFn& progress = {});
  // After all checksums: the groups of two or more files with the same bytes, each in
  // list order, in the order of their first files. Each file is compared with the first
  // file of each group of its checksum and size so far. progress(i) comes before file i.
  std::vector<std::vector<std::size_t>> FindGroups(const PairProgressFn& progress = {});

 private:
  // The answers of the comparisons the pairing will most likely ask for, made on
  // several threads; keyed by the two indices (first << 32 | second). order: the
  // candidate order of the pairing.
  std::unordered_map<std::uint64_t, bool> CompareAhead(const std::vector<std::size_t>& order) const;

  FileSystem& fs_;
  std::vector<std::string> paths_;
  std::vector<FileSum> sums_;
  std::vector<std::size_t> wanted_;
  std::vector<int> lookErrors_;
  std::size_t done_ = 0;  // files of wanted_ with their checksums
  std::unique_ptr<ChecksumReadAhead> ahead_;
};

}  // namespace jov
