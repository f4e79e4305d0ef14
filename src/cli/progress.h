// The progress line on standard error: shown only on a terminal, only once a step has
// taken about a second, redrawn a few times a second and wiped when the step ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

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
  void Tick(std::size_t done);
  void Done();

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool shown_ = false;
  std::string what_;
  std::size_t total_ = 0;
  std::size_t calls_ = 0;
  Clock::time_point start_{}, last_{};
};

}  // namespace jov::cli
