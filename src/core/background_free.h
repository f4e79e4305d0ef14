// Frees what a long list held on a thread of its own, so that the caller goes on at once:
// a plan of 200,000 files is a million strings to give back.
#pragma once

#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace jov {

class BackgroundFree {
 public:
  BackgroundFree() = default;
  ~BackgroundFree() { Wait(); }
  BackgroundFree(const BackgroundFree&) = delete;
  BackgroundFree& operator=(const BackgroundFree&) = delete;

  // Takes value over (moved) and frees it on a thread, after what was given before.
  template <class T>
  void Give(T&& value) {
    Wait();
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    try {
      worker_ = std::thread([held = std::move(held)]() mutable { held.reset(); });
    } catch (const std::system_error&) {
      // No thread to be had: freed here, as it would have been.
    }
  }
  // Returns once everything given is freed.
  void Wait() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  std::thread worker_;
};

}  // namespace jov
