// Frees what a long list held on the executor, so that the caller goes on at once: a
// plan of 200,000 files, the tables and folder listings of its check, are hundreds of
// thousands of blocks to give back.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/executor.h"

namespace jov {

// Owned by whoever makes the garbage (the window's run state, the caller of a check):
// everything given is freed by the time it is waited for or goes.
class DeferredFree {
 public:
  DeferredFree() = default;
  ~DeferredFree() { Wait(); }
  // One that never frees what it is given, for a program that ends soon after: the
  // system takes the memory back at once at the end. It lives as long as the process.
  static DeferredFree& KeptToExit();
  DeferredFree(const DeferredFree&) = delete;
  DeferredFree& operator=(const DeferredFree&) = delete;

  // Takes value over (moved) and frees it on a task of its own, after what was given
  // before, without waiting for that; the task starts after a short pause. Several
  // threads may give at once.
  template <class T>
  void Give(T&& value) {
    Push(std::make_unique<Held<std::decay_t<T>>>(std::forward<T>(value)));
  }
  // Returns once everything given is freed.
  void Wait();

 private:
  struct Item {
    virtual ~Item() = default;
  };
  template <class T>
  struct Held : Item {
    explicit Held(T&& v) : value(std::move(v)) {}
    T value;
  };

  void Push(std::unique_ptr<Item> item);
  // The task: frees until nothing is left, then ends.
  void Drain();

  struct Keeps {};
  explicit DeferredFree(Keeps) : keeps_(true) {}

  bool keeps_ = false;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::condition_variable wake_;
  bool hurry_ = false;  // someone waits: no pause
  std::deque<std::unique_ptr<Item>> queue_;
  bool running_ = false;
  BackgroundTask task_;  // last: ends before the queue goes
};

}  // namespace jov
