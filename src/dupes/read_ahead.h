// Checksums of a list of files taken by tasks on the executor a little ahead of the one
// thread that consumes them in list order, so the reading of one file overlaps the
// next. Only for a file system whose calls may come from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dupes/pairing.h"
#include "platform/executor.h"
#include "platform/filesystem.h"

namespace jov {

class ChecksumReadAhead {
 public:
  // paths and which must outlive the object. which: the files to read, in the order
  // they are taken (empty: every file of paths). unbounded: the helpers do not wait for
  // the consumer, for one that reads every file.
  ChecksumReadAhead(FileSystem& fs, const std::vector<std::string>& paths, std::size_t threads,
                    std::span<const std::size_t> which = {}, bool unbounded = false);
  // Stops the helpers; each ends the file it is on.
  ~ChecksumReadAhead();
  ChecksumReadAhead(const ChecksumReadAhead&) = delete;
  ChecksumReadAhead& operator=(const ChecksumReadAhead&) = delete;

  // The checksum of the file at position i of which (of paths, without which),
  // waiting for it; i goes up by one from 0. Raises what the checksum of that file
  // raised (a failed close).
  FileSum Take(std::size_t i);

 private:
  struct Result {
    FileSum sum;
    std::exception_ptr error;
    std::atomic<bool> ready = false;  // set by the helper once sum or error is in place
  };
  void Work();
  void Stop();

  FileSystem& fs_;
  const std::vector<std::string>& paths_;
  std::span<const std::size_t> which_;
  std::size_t count_;  // files to read
  std::unique_ptr<Result[]> results_;
  std::size_t window_;                  // files the helpers may be ahead of the consumer
  std::size_t batch_;                   // files taken between two wake-ups of the helpers
  std::atomic<std::size_t> next_ = 0;   // the next file a helper takes
  std::atomic<std::size_t> taken_ = 0;  // files handed out by Take, as the helpers know
  std::atomic<bool> stop_ = false;
  std::vector<BackgroundTask> helpers_;
};

// The number of helper tasks for a check of count files on fs: none where the file
// system's calls must come from one thread, or for a handful of files.
std::size_t ReadAheadThreads(FileSystem& fs, std::size_t count);

}  // namespace jov
