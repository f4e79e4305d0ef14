#include "platform/helper_threads.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

#include "platform/allocator.h"

namespace jov {

namespace {

// A kept thread: it waits for one share at a time.
struct Helper {
  std::binary_semaphore go{0};
  void (*task)(void*, unsigned) = nullptr;
  void* context = nullptr;
  unsigned share = 0;
  std::uint64_t given = 0;               // shares handed to it; by whoever took it from the free ones
  std::atomic<std::uint64_t> ended = 0;  // shares it has ended
  std::thread thread;
};

class Pool {
 public:
  // Hands the share to a free helper, or to a new one; returns it with the count its
  // ended shares reach when this one has ended. Raises when no thread can be had.
  std::pair<Helper*, std::uint64_t> Give(void (*task)(void*, unsigned), void* context, unsigned share) {
    Helper* h = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        h = free_.back();
        free_.pop_back();
      }
    }
    if (h == nullptr) h = Start();
    h->task = task;
    h->context = context;
    h->share = share;
    const std::uint64_t ticket = ++h->given;
    h->go.release();
    return {h, ticket};
  }

  void Retire() {
    std::vector<Helper*> going;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      going.assign(free_.begin(), free_.end());
      free_.clear();  // its room stays: a helper never allocates to come back
    }
    for (Helper* h : going) {
      h->task = nullptr;
      h->go.release();
      h->thread.join();
      // The helper itself stays: a caller may still be reading the count of its last share.
    }
  }

 private:
  Helper* Start() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      all_.reserve(all_.size() + 1);
      free_.reserve(all_.size() + 1);
    }
    auto* h = new Helper;
    try {
      h->thread = std::thread([this, h] { Loop(*h); });
    } catch (...) {
      delete h;
      throw;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    all_.push_back(h);
    return h;
  }

  void Loop(Helper& h) {
    PrepareThreadHeap();
    for (;;) {
      h.go.acquire();
      if (h.task == nullptr) return;  // retired
      h.task(h.context, h.share);
      {
        // Free again before the share counts as ended, so that the caller's next
        // shares find it; room for it was made when it started.
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(&h);
      }
      h.ended.fetch_add(1, std::memory_order_release);
      h.ended.notify_all();
    }
  }

  std::mutex mutex_;
  std::vector<Helper*> all_;  // they live as long as the process, retired ones too
  std::vector<Helper*> free_;
};

// Never destroyed: a helper may still be waiting for work when the process ends.
Pool& ThePool() {
  static Pool* const pool = new Pool;
  return *pool;
}

}  // namespace

void RetireHelpers() { ThePool().Retire(); }

void RunOnHelpers(unsigned count, void (*task)(void* context, unsigned share), void* context) {
  std::vector<std::pair<Helper*, std::uint64_t>> given;
  if (count > 1) given.reserve(count - 1);
  for (unsigned s = 1; s < count; ++s) {
    try {
      given.push_back(ThePool().Give(task, context, s));
    } catch (const std::exception&) {
      task(context, s);  // no thread (or no room for one) to be had: done here
    }
  }
  task(context, 0);
  for (const auto& [h, ticket] : given) {
    for (std::uint64_t now = h->ended.load(std::memory_order_acquire); now < ticket;
         now = h->ended.load(std::memory_order_acquire)) {
      h->ended.wait(now, std::memory_order_acquire);
    }
  }
}

}  // namespace jov
