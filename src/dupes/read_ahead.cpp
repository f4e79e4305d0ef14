#include "dupes/read_ahead.h"

#include <algorithm>

#include "crc32/crc32.h"

namespace jov {

namespace {
// How far the helpers may run ahead of the consumer: enough to keep them busy, few
// enough that an abort leaves little read for nothing.
constexpr std::size_t kFilesAheadPerThread = 8;
constexpr std::size_t kMaxThreads = 4;
}  // namespace

std::size_t ReadAheadThreads(FileSystem& fs, std::size_t count) {
  if (!CallsFromAnyThread(fs) || count < 8) return 0;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min(kMaxThreads, cores);
}

ChecksumReadAhead::ChecksumReadAhead(FileSystem& fs, const std::vector<std::string>& paths, std::size_t threads)
    : fs_(fs), paths_(paths), results_(paths.size()), window_(kFilesAheadPerThread * threads) {
  for (std::size_t t = 0; t < threads; ++t) helpers_.emplace_back([this] { Work(); });
}

ChecksumReadAhead::~ChecksumReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void ChecksumReadAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || (next_ < paths_.size() && next_ < taken_ + window_); });
    if (stop_) return;
    const std::size_t i = next_++;
    lock.unlock();
    Result r;
    try {
      r.sum.code = FileCRC32(paths_[i], r.sum.crc, r.sum.size, fs_);
    } catch (...) {
      r.error = std::current_exception();
    }
    r.ready = true;
    lock.lock();
    results_[i] = std::move(r);
    changed_.notify_all();
  }
}

FileSum ChecksumReadAhead::Take(std::size_t i) {
  std::unique_lock lock(mutex_);
  taken_ = i + 1;
  changed_.notify_all();
  changed_.wait(lock, [&] { return results_[i].ready; });
  Result r = std::move(results_[i]);
  if (r.error) std::rethrow_exception(r.error);
  return r.sum;
}

}  // namespace jov
