#include "platform/executor.h"

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <semaphore>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/allocator.h"

namespace jov {

namespace {

thread_local bool onPoolThread = false;
thread_local bool heapReady = false;
std::atomic<unsigned> readyHeaps = 0;
void ReadyHeap();

// A pool thread: it waits for one task at a time.
struct Helper {
  std::binary_semaphore go{0};
  void (*task)(void*, unsigned) = nullptr;
  void* context = nullptr;
  unsigned chunk = 0;
  bool longWork = false;
  std::uint64_t given = 0;               // tasks handed to it; by whoever took it from the free ones
  std::atomic<std::uint64_t> ended = 0;  // tasks it has ended
  std::thread thread;
};

class Pool {
 public:
  // Hands the task to a free thread, or to a new one; returns it with the count its
  // ended tasks reach when this one has ended. Raises when no thread can be had.
  std::pair<Helper*, std::uint64_t> Give(void (*task)(void*, unsigned), void* context, unsigned chunk, bool longWork) {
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
    h->chunk = chunk;
    h->longWork = longWork;
    const std::uint64_t ticket = ++h->given;
    h->go.release();
    return {h, ticket};
  }

  void Retire() {
    std::vector<Helper*> going;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      going.assign(free_.begin(), free_.end());
      free_.clear();  // its capacity stays: a thread never allocates to come back
    }
    for (Helper* h : going) {
      h->task = nullptr;
      h->go.release();
      h->thread.join();
      // The Helper itself stays: a caller may still be reading the count of its last task.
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
    onPoolThread = true;
    for (;;) {
      h.go.acquire();
      if (h.task == nullptr) return;  // retired
      if (h.longWork) ReadyHeap();
      h.task(h.context, h.chunk);
      {
        // Free again before the task counts as ended, so that the caller's next
        // chunks find it; capacity for it was reserved when it started.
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

// Makes a pool thread's heap ready for long work, once in the thread's life: a thread
// that never takes a share of a long list (a read-ahead, a small run) keeps none.
void ReadyHeap() {
  if (!onPoolThread || heapReady) return;
  PrepareThreadHeap();
  heapReady = true;
  readyHeaps.fetch_add(1, std::memory_order_relaxed);
}

// Never destroyed: a thread may still be waiting for work when the process ends.
Pool& ThePool() {
  static Pool* const pool = new Pool;
  return *pool;
}

void WaitFor(const Helper& h, std::uint64_t ticket) {
  for (std::uint64_t now = h.ended.load(std::memory_order_acquire); now < ticket;
       now = h.ended.load(std::memory_order_acquire)) {
    h.ended.wait(now, std::memory_order_acquire);
  }
}

}  // namespace

unsigned CpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  // More CPUs than a cpu_set_t holds: all of them, as far as this count goes.
  return std::max(1U, std::thread::hardware_concurrency());
}

unsigned WorkerLimit() {
  constexpr unsigned kMaxWorkers = 8;
  return std::max(std::min(CpuCount(), kMaxWorkers), ShareAll() ? 2U : 1U);
}

bool ShareAll() {
  static const bool on = [] {
    const char* v = std::getenv("JOV_TEST_SHARE_ALL");
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();
  return on;
}

struct BackgroundTask::State {
  std::function<void()> work;
  Helper* helper = nullptr;
  std::uint64_t ticket = 0;
};

BackgroundTask::BackgroundTask(std::function<void()> work) : state_(std::make_unique<State>()) {
  state_->work = std::move(work);
  std::tie(state_->helper, state_->ticket) =
      ThePool().Give([](void* context, unsigned) { static_cast<State*>(context)->work(); }, state_.get(), 0, false);
}

BackgroundTask::BackgroundTask() noexcept = default;
BackgroundTask::~BackgroundTask() { Wait(); }

BackgroundTask::BackgroundTask(BackgroundTask&& other) noexcept : state_(std::move(other.state_)) {}

BackgroundTask& BackgroundTask::operator=(BackgroundTask&& other) noexcept {
  if (this != &other) {
    Wait();
    state_ = std::move(other.state_);
  }
  return *this;
}

void BackgroundTask::Wait() {
  if (!state_) return;
  WaitFor(*state_->helper, state_->ticket);
  state_.reset();
}

void RetireHelpers() { ThePool().Retire(); }

unsigned ReadyHeaps() { return readyHeaps.load(std::memory_order_relaxed); }

void RunOnHelpers(unsigned count, void (*task)(void* context, unsigned chunk), void* context, bool longWork) {
  std::vector<std::pair<Helper*, std::uint64_t>> given;
  if (count > 1) given.reserve(count - 1);
  if (longWork && count > 1) ReadyHeap();
  for (unsigned s = 1; s < count; ++s) {
    try {
      given.push_back(ThePool().Give(task, context, s, longWork));
    } catch (const std::exception&) {
      task(context, s);  // no thread (or no memory for one) to be had: done here
    }
  }
  task(context, 0);
  for (const auto& [h, ticket] : given) WaitFor(*h, ticket);
}

}  // namespace jov
