// The executor: every chunk runs once and has ended when the call returns, also when
// calls come from several threads at once, from within a chunk, and while the free
// threads are being ended; background tasks are joined; the CPU count follows the
// affinity mask.
#include "platform/executor.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace jov::test {
namespace {

// Each share counts itself in its slot after a little work, so that a call that returns
// early is seen.
struct Shares {
  explicit Shares(unsigned n) : runs(n) {}
  std::vector<std::atomic<int>> runs;
  std::vector<std::thread::id> on = std::vector<std::thread::id>(runs.size());
  static void Run(void* context, unsigned s) {
    auto& self = *static_cast<Shares*>(context);
    volatile unsigned spin = 0;
    for (unsigned k = 0; k < 20000; ++k) spin = spin + k;
    self.on[s] = std::this_thread::get_id();
    self.runs[s].fetch_add(1, std::memory_order_relaxed);
  }
};

TEST(Executor, EachShareRunsOnceAndHasEndedOnReturn) {
  for (const unsigned count : {1U, 2U, 8U, 20U}) {
    for (int round = 0; round < 50; ++round) {
      Shares shares(count);
      RunOnHelpers(count, &Shares::Run, &shares, round % 2 == 0);
      for (unsigned s = 0; s < count; ++s) ASSERT_EQ(shares.runs[s].load(), 1) << "share " << s << " of " << count;
      EXPECT_EQ(shares.on[0], std::this_thread::get_id());
    }
  }
}

TEST(Executor, CallsFromSeveralThreadsAndFromWithinAShareAllEnd) {
  std::atomic<long> total = 0;
  std::vector<std::jthread> callers;
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&total] {
      for (int round = 0; round < 100; ++round) {
        // Each share of the outer call shares out again.
        ShareOut(6, 3, [&total](unsigned, std::size_t begin, std::size_t end) {
          for (std::size_t i = begin; i < end; ++i) {
            std::vector<int> seen(8, 0);
            ShareOut(8, 8, [&seen](unsigned, std::size_t b, std::size_t e) {
              for (std::size_t k = b; k < e; ++k) ++seen[k];
            });
            for (const int v : seen) total += v;
          }
        });
      }
    });
  }
  callers.clear();
  EXPECT_EQ(total.load(), 4L * 100 * 6 * 8);
}

TEST(Executor, RetiringTheFreeOnesBesideCallsLosesNoShare) {
  std::atomic<bool> stop = false;
  std::jthread retirer([&stop] {
    while (!stop) RetireHelpers();
  });
  for (int round = 0; round < 300; ++round) {
    Shares shares(8);
    RunOnHelpers(8, &Shares::Run, &shares, true);
    for (unsigned s = 0; s < 8; ++s) ASSERT_EQ(shares.runs[s].load(), 1) << "share " << s << ", round " << round;
  }
  stop = true;
  retirer.join();
  RetireHelpers();
  Shares after(4);
  RunOnHelpers(4, &Shares::Run, &after, false);
  for (unsigned s = 0; s < 4; ++s) EXPECT_EQ(after.runs[s].load(), 1);
}

// Memory is set aside ahead only for the shares of a long list, once a thread: a
// read-ahead or a small run's work beside the caller reserves nothing.
TEST(Executor, OnlyLongWorkMakesAThreadsHeapReadyAndOnce) {
  RetireHelpers();
  const unsigned before = ReadyHeaps();
  {
    BackgroundTask task([] {});
  }
  RunBoth([] {}, [] {});
  Shares shortWork(4);
  RunOnHelpers(4, &Shares::Run, &shortWork, false);
  EXPECT_EQ(ReadyHeaps(), before);

  // Each pool thread that took a share readies its heap once, however many it takes
  // (a quick share may free its thread for the next one); the caller is no pool thread.
  RetireHelpers();
  std::set<std::thread::id> helpers;
  for (int round = 0; round < 3; ++round) {
    Shares longWork(4);
    RunOnHelpers(4, &Shares::Run, &longWork, true);
    for (unsigned s = 1; s < 4; ++s) helpers.insert(longWork.on[s]);
    EXPECT_EQ(helpers.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(ReadyHeaps(), before + helpers.size()) << "round " << round;
  }

  // A long list shared out from a task readies the task's own thread as well as the
  // helper it takes (a new one: the task's thread is busy).
  RetireHelpers();
  const unsigned atTask = ReadyHeaps();
  {
    BackgroundTask task([] { ShareOut(2, 2, [](unsigned, std::size_t, std::size_t) {}); });
  }
  EXPECT_EQ(ReadyHeaps(), atTask + 2);
}

TEST(Executor, AShareThatRaisesIsRaisedOnceAllHaveEnded) {
  std::vector<std::atomic<int>> ran(6);
  try {
    ShareOut(6, 6, [&ran](unsigned t, std::size_t, std::size_t) {
      ran[t] = 1;
      if (t == 3 || t == 1) throw std::runtime_error("share " + std::to_string(t));
    });
    ADD_FAILURE() << "nothing raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "share 1");
  }
  for (const auto& r : ran) EXPECT_EQ(r.load(), 1);
}

// Under taskset -c 0 a long list is one chunk, and a read-ahead uses one thread.
TEST(Executor, TheCpuCountIsTheAffinityMasks) {
  cpu_set_t was;
  ASSERT_EQ(::sched_getaffinity(0, sizeof was, &was), 0);
  const unsigned before = CpuCount();
  EXPECT_EQ(before, static_cast<unsigned>(CPU_COUNT(&was)));
  cpu_set_t one;
  CPU_ZERO(&one);
  for (std::size_t c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &was)) {
      CPU_SET(c, &one);
      break;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);  // this thread only
  const unsigned cpus = CpuCount(), workers = WorkerLimit(), shares = SharesFor(100000, true);
  ASSERT_EQ(::sched_setaffinity(0, sizeof was, &was), 0);
  EXPECT_EQ(cpus, 1u);
  EXPECT_EQ(workers, ShareAll() ? 2u : 1u);
  if (!ShareAll()) {
    EXPECT_EQ(shares, 1u);
    if (before >= 8) {
      EXPECT_EQ(SharesFor(100000, true), 8u);
    }
  }
  EXPECT_EQ(SharesFor(100000, false), 1u);
}

// A task runs beside its caller, may wait for it, and has ended once waited for, moved
// over or gone; one task waits for another's start on the same pool.
TEST(Executor, BackgroundTasksAreJoinedAndMayWaitForTheirCaller) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> step = 0;
    std::atomic<bool> ended = false;
    {
      BackgroundTask waiting([&] {
        while (step.load() == 0) step.wait(0);
        ended = true;
      });
      BackgroundTask other([&] {
        step = 1;
        step.notify_all();
      });
      BackgroundTask moved = std::move(waiting);
      EXPECT_FALSE(waiting.Joinable());
      EXPECT_TRUE(moved.Joinable());
      other.Wait();
      EXPECT_FALSE(other.Joinable());
    }
    EXPECT_TRUE(ended.load());
  }
  std::atomic<int> count = 0;
  BackgroundTask task([&] { ++count; });
  task = BackgroundTask([&] { count += 10; });  // the first has ended before it goes
  task.Wait();
  EXPECT_EQ(count.load(), 11);
}

}  // namespace
}  // namespace jov::test
