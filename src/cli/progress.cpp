#include "cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace jov::cli {

Progress::Progress(bool enabled) : enabled_(enabled && ::isatty(STDERR_FILENO) == 1), delay_(Delay()) {}

Progress::Clock::duration Progress::Delay() {
  const char* ms = std::getenv("JOVARO_CLI_PROGRESS_MS");
  if (ms == nullptr || *ms == '\0') return std::chrono::seconds(1);
  return std::chrono::milliseconds(std::strtol(ms, nullptr, 10));
}

void Progress::Start(std::string what, std::size_t total) {
  Done();
  what_ = std::move(what);
  total_ = total;
  calls_ = 0;
  start_ = last_ = Clock::now();
}

void Progress::StartUnticked(std::string what, std::size_t total) {
  Start(std::move(what), total);
  if (!enabled_) return;
  const auto show = [this] {
    shown_ = true;
    std::fprintf(stderr, "\r%s: %zu files ...\033[K", what_.c_str(), total_);
    std::fflush(stderr);
  };
  if (delay_ <= Clock::duration::zero()) {
    show();  // shown at once: no timer
    return;
  }
  open_ = true;
  try {
    timer_ = std::thread([this, show] {
      std::unique_lock lock(mutex_);
      if (!ended_.wait_for(lock, delay_, [this] { return !open_; })) show();
    });
  } catch (const std::system_error&) {
    open_ = false;  // no thread: no line for this step
  }
}

void Progress::Tick(std::size_t done) {
  // The clock is read every 64 calls only: a tick costs nothing in a tight loop.
  if (!enabled_ || (++calls_ & 63) != 0) return;
  Show(done);
}

void Progress::Jump(std::size_t done) {
  if (enabled_) Show(done);
}

void Progress::Show(std::size_t done) {
  const Clock::time_point now = Clock::now();
  // Redrawn a few times a second; as often as ticked when shown at once (for tests).
  const Clock::duration redraw = std::min<Clock::duration>(std::chrono::milliseconds(100), delay_);
  if (now - start_ < delay_ || (shown_ && now - last_ < redraw)) return;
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
  if (timer_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      open_ = false;
    }
    ended_.notify_all();
    timer_.join();
  }
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace jov::cli
