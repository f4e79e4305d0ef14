#include "dupes/read_ahead.h"

#include <algorithm>

#include "crc32/crc32.h"

namespace jov {

namespace {
// How far the helpers may run ahead of the consumer: enough to keep them busy, few
// enough that an abort leaves little read for nothing.
constexpr std::size_t kFilesAheadPerThread = 8;
constexpr std::size_t kFewest = 8;
}  // namespace

std::size_t ReadAheadThreads(FileSystem& fs, std::size_t count) {
  if (!CallsFromAnyThread(fs) || count < ThreadsFrom(kFewest)) return 0;
  return WorkerLimit();
}

ChecksumReadAhead::ChecksumReadAhead(FileSystem& fs, const std::vector<std::string>& paths, std::size_t threads,
                                     std::span<const std::size_t> which, bool unbounded)
    : fs_(fs),
      paths_(paths),
      which_(which),
      count_(which.empty() ? paths.size() : which.size()),
      results_(std::make_unique<Result[]>(count_)),
      window_(unbounded ? count_ : kFilesAheadPerThread * threads),
      batch_(std::max<std::size_t>(1, window_ / 2)) {
  helpers_.reserve(threads);
  try {
    for (std::size_t t = 0; t < threads; ++t) helpers_.emplace_back([this] { Work(); });
  } catch (...) {
    Stop();
    throw;
  }
}

ChecksumReadAhead::~ChecksumReadAhead() { Stop(); }

void ChecksumReadAhead::Stop() {
  stop_ = true;
  // Moves the window past every file, so that a helper waiting for it wakes up.
  taken_ += count_ + window_;
  taken_.notify_all();
  helpers_.clear();  // each task is joined as it goes
}

// Each file is handed to one helper, which waits until the consumer is near enough;
// the consumer waits only for the file it takes, and no one is woken for nothing.
void ChecksumReadAhead::Work() {
  for (;;) {
    const std::size_t i = next_++;
    if (i >= count_) return;
    for (std::size_t t = taken_.load(); !stop_ && i >= t + window_; t = taken_.load()) taken_.wait(t);
    if (stop_) return;
    Result& r = results_[i];
    try {
      r.sum.code = FileCRC32(paths_[which_.empty() ? i : which_[i]], r.sum.crc, r.sum.size, fs_);
    } catch (...) {
      r.error = std::current_exception();
    }
    r.ready.store(true, std::memory_order_release);
    r.ready.notify_one();
  }
}

FileSum ChecksumReadAhead::Take(std::size_t i) {
  // The helpers hear of the consumer's progress half a window at a time: a wake-up per
  // file costs more than a small file's checksum. The one waiting for file i is never
  // kept waiting by this, for the window is larger than a batch.
  if ((i + 1) % batch_ == 0) {
    taken_.store(i + 1);
    taken_.notify_all();
  }
  Result& r = results_[i];
  while (!r.ready.load(std::memory_order_acquire)) r.ready.wait(false, std::memory_order_acquire);
  if (r.error) std::rethrow_exception(r.error);
  return r.sum;
}

}  // namespace jov
