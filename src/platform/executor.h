// The one executor of the program's own threads: a thread pool that runs the chunks of
// a loop split over the CPUs (ShareOut), and tasks that run beside the caller until it
// joins them (BackgroundTask). Starting and ending a thread costs tens of microseconds,
// and a run splits its loops a dozen times: the pool keeps its threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace jov {

// The CPUs this process may run on: its affinity mask (taskset, cgroups), at least 1.
unsigned CpuCount();

// The tests' switch (JOV_TEST_SHARE_ALL=1 in the environment): lists of any length are
// split into chunks and read ahead on the pool, so that the threaded paths run at the
// sizes of a test.
bool ShareAll();

// How many threads the work of a run may use at once: CpuCount(), at most 8; at least
// 2 under the tests' switch.
unsigned WorkerLimit();

// The smallest list worth threads: usual, or 1 under the tests' switch.
inline std::size_t ThreadsFrom(std::size_t usual) { return ShareAll() ? 1 : usual; }

// Calls task(context, c) for c = 0 .. count-1 at once: 0 on the calling thread, each of
// the others on a pool thread that is free (one more is started when none is), and
// returns once every call has returned. task must not throw, nor wait for another chunk.
// Safe to call from several threads at once, also from within a task. With longWork
// (the chunks of a long list) each pool thread taking part, the caller too when it is
// one, first makes its heap ready for a chunk's memory (PrepareThreadHeap); a pool
// thread that only ever does short work reserves nothing ahead.
void RunOnHelpers(unsigned count, void (*task)(void* context, unsigned chunk), void* context, bool longWork);

// How many pool threads, in the life of the process, made their heap ready for long
// work (for the tests and the benchmarks).
unsigned ReadyHeaps();

// Ends the pool threads that are free now; later work starts new ones. A thread keeps
// memory freed by its work for itself until it ends: this gives it back.
void RetireHelpers();

// A task that runs on a pool thread beside its caller, joined by Wait or the destructor.
// It may wait for its caller (a read-ahead waits for its consumer): the pool starts a
// thread when none is free.
class BackgroundTask {
 public:
  BackgroundTask() noexcept;
  // Starts work, which must not throw. Raises std::system_error when no thread can be had.
  explicit BackgroundTask(std::function<void()> work);
  BackgroundTask(BackgroundTask&& other) noexcept;
  BackgroundTask& operator=(BackgroundTask&& other) noexcept;
  ~BackgroundTask();

  // Returns once the task has ended; at once when there is none.
  void Wait();
  bool Joinable() const { return state_ != nullptr; }

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// How many chunks a list of n items gets: one unless it is long and threads may be used.
inline unsigned SharesFor(std::size_t n, bool threadsAllowed) {
  constexpr std::size_t kPerChunk = 2048;
  if (!threadsAllowed) return 1;
  if (ShareAll()) return static_cast<unsigned>(std::clamp<std::size_t>(n, 1, WorkerLimit()));
  return static_cast<unsigned>(std::clamp<std::size_t>(n / kPerChunk, 1, WorkerLimit()));
}

// work(chunk, begin, end) for consecutive ranges that cover [0, n), chunk 0 first; with
// more than one chunk they run at once on the pool (chunk 0 on the caller's thread).
// All have ended on return; what a chunk raised is raised then, the first chunk's first.
// work must not wait for another chunk. A chunk that fills an object of its own (a
// counter, a vector, a table) builds it in a local and moves it in at the end: objects
// side by side in one array would put the threads' writes on the same cache lines
// (false sharing).
namespace detail {
template <class Work>
void ShareOut(std::size_t n, unsigned chunks, bool longWork, Work&& work) {
  if (chunks <= 1) {
    work(0U, std::size_t{0}, n);
    return;
  }
  const std::size_t per = (n + chunks - 1) / chunks;
  std::vector<std::exception_ptr> raised(chunks);
  auto run = [&work, &raised, per, n](unsigned t) {
    try {
      work(t, std::min(n, t * per), std::min(n, (t + 1) * per));
    } catch (...) {
      raised[t] = std::current_exception();
    }
  };
  RunOnHelpers(
      chunks, [](void* context, unsigned t) { (*static_cast<decltype(run)*>(context))(t); }, &run, longWork);
  for (const std::exception_ptr& e : raised) {
    if (e) std::rethrow_exception(e);
  }
}
}  // namespace detail

// The chunks of a list are long work: its callers split only long lists.
template <class Work>
void ShareOut(std::size_t n, unsigned chunks, Work&& work) {
  detail::ShareOut(n, chunks, true, std::forward<Work>(work));
}

// Runs here() on this thread and beside() on a pool thread at once; returns when both
// have returned, raising what here() raised, else what beside() raised. It runs for
// short work as for long (a chunk of a long list inside either readies its thread).
template <class Here, class Beside>
void RunBoth(Here&& here, Beside&& beside) {
  detail::ShareOut(2, 2, false, [&](unsigned t, std::size_t, std::size_t) {
    if (t == 0) {
      here();
    } else {
      beside();
    }
  });
}

}  // namespace jov
