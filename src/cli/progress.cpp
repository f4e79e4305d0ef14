#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>

namespace jov::cli {

Progress::Progress(bool enabled) : enabled_(enabled && ::isatty(STDERR_FILENO) == 1) {}

void Progress::Start(std::string what, std::size_t total) {
  Done();
  what_ = std::move(what);
  total_ = total;
  calls_ = 0;
  start_ = last_ = Clock::now();
}

void Progress::Tick(std::size_t done) {
  // The clock is read every 64 calls only: a tick costs nothing in a tight loop.
  if (!enabled_ || (++calls_ & 63) != 0) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) || (shown_ && now - last_ < std::chrono::milliseconds(100))) return;
  last_ = now;
  shown_ = true;
  if (total_ > 0) {
    std::fprintf(stderr, "\r%s: %zu/%zu (%zu%%)\033[K", what_.c_str(), done, total_, done * 100 / total_);
  } else {
    std::fprintf(stderr, "\r%s: %zu\033[K", what_.c_str(), done);
  }
  std::fflush(stderr);
}

void Progress::Done() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace jov::cli
