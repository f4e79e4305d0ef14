// The progress line on standard error: shown only on a terminal, only once a step has
// taken about a second, redrawn a few times a second and wiped when the step ends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace jov::cli {

class Progress {
 public:
  // Shown only when enabled and standard error is a terminal.
  explicit Progress(bool enabled);
  ~Progress() { Done(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // A new step: "WHAT: DONE/TOTAL" (or "WHAT: DONE" with no total).
  void Start(std::string what, std::size_t total = 0);
  // A new step that is not ticked (the filters, the check): "WHAT: TOTAL files ...",
  // shown by a timer once the step has taken about a second.
  void StartUnticked(std::string what, std::size_t total);
  void Tick(std::size_t done);
  // A tick that stands for many (a whole folder's files): the clock is read at once.
  void Jump(std::size_t done);
  void Done();

 private:
  using Clock = std::chrono::steady_clock;
  // How long a step runs before its line is shown; JOVARO_CLI_PROGRESS_MS sets it, for tests.
  static Clock::duration Delay();
  void Show(std::size_t done);

  bool enabled_;
  Clock::duration delay_;
  std::mutex mutex_;  // the line, between the timer and the step's end
  std::condition_variable ended_;
  bool open_ = false;  // an unticked step runs
  // Its own thread, not the executor's: a timer that sleeps through the step it shows,
  // and must fire while the step keeps every pool thread busy.
  std::thread timer_;
  bool shown_ = false;
  std::string what_;
  std::size_t total_ = 0;
  std::size_t calls_ = 0;
  Clock::time_point start_{}, last_{};
};

}  // namespace jov::cli
