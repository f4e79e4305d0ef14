// Frees what a long list held on a thread of its own, so that the caller goes on at once:
// a plan of 200,000 files, the tables and folder listings of its check, are hundreds of
// thousands of blocks to give back.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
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

  // Takes value over (moved) and frees it on the thread, after what was given before,
  // without waiting for that; the thread starts after a short pause. Several threads
  // may give at once.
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
  // The thread: frees until nothing is left, then ends, so that no memory stays in the
  // allocator's caches of a thread that waits.
  void Drain();

  std::mutex mutex_;
  std::condition_variable idle_;
  std::condition_variable wake_;
  bool hurry_ = false;  // someone waits: no pause
  std::deque<std::unique_ptr<Item>> queue_;
  bool running_ = false;
  std::thread worker_;
};

// The one every check of a run gives its working tables to.
BackgroundFree& SharedBackgroundFree();

}  // namespace jov
