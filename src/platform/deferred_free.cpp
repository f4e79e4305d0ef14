#include "platform/deferred_free.h"

#include <chrono>
#include <system_error>

#include "platform/allocator.h"

namespace jov {

DeferredFree& DeferredFree::KeptToExit() {
  static DeferredFree* const kept = new DeferredFree(Keeps{});  // reachable to the end
  return *kept;
}

void DeferredFree::Push(std::unique_ptr<Item> item) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(item));
  if (running_ || keeps_) return;
  try {
    hurry_ = false;
    // The last task has said it is done; it only has to return.
    task_ = BackgroundTask([this] { Drain(); });
    running_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: freed here, as it would have been.
    std::deque<std::unique_ptr<Item>> now = std::move(queue_);
    queue_.clear();
    lock.unlock();
  }
}

void DeferredFree::Drain() {
  std::unique_lock lock(mutex_);
  // What a long step gives is mostly followed at once by the window's repaint, which
  // wants the allocator these frees would lock: they wait that long, unless someone
  // waits for them.
  constexpr auto kPause = std::chrono::milliseconds(50);
  wake_.wait_for(lock, kPause, [this] { return hurry_; });
  while (!queue_.empty()) {
    std::unique_ptr<Item> item = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    item.reset();
    lock.lock();
    if (queue_.empty()) {
      // Most of what was freed lies inside the arenas of the threads that made it,
      // where the next step's blocks (made on other threads) would not take its place.
      lock.unlock();
      ReturnFreePages();
      lock.lock();
    }
  }
  running_ = false;
  idle_.notify_all();
}

void DeferredFree::Wait() {
  std::unique_lock lock(mutex_);
  hurry_ = true;
  wake_.notify_all();
  idle_.wait(lock, [this] { return !running_; });
  task_.Wait();
}

}  // namespace jov
