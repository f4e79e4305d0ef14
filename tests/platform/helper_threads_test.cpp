// The kept threads of shared-out work: every share runs once and has ended when the call
// returns, also when calls come from several threads at once, from within a share, and
// while the free threads are being ended.
#include "platform/helper_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/share_out.h"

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

TEST(HelperThreads, EachShareRunsOnceAndHasEndedOnReturn) {
  for (const unsigned count : {1U, 2U, 8U, 20U}) {
    for (int round = 0; round < 50; ++round) {
      Shares shares(count);
      RunOnHelpers(count, &Shares::Run, &shares);
      for (unsigned s = 0; s < count; ++s) ASSERT_EQ(shares.runs[s].load(), 1) << "share " << s << " of " << count;
      EXPECT_EQ(shares.on[0], std::this_thread::get_id());
    }
  }
}

TEST(HelperThreads, CallsFromSeveralThreadsAndFromWithinAShareAllEnd) {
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

TEST(HelperThreads, RetiringTheFreeOnesBesideCallsLosesNoShare) {
  std::atomic<bool> stop = false;
  std::jthread retirer([&stop] {
    while (!stop) RetireHelpers();
  });
  for (int round = 0; round < 300; ++round) {
    Shares shares(8);
    RunOnHelpers(8, &Shares::Run, &shares);
    for (unsigned s = 0; s < 8; ++s) ASSERT_EQ(shares.runs[s].load(), 1) << "share " << s << ", round " << round;
  }
  stop = true;
  retirer.join();
  RetireHelpers();
  Shares after(4);
  RunOnHelpers(4, &Shares::Run, &after);
  for (unsigned s = 0; s < 4; ++s) EXPECT_EQ(after.runs[s].load(), 1);
}

TEST(HelperThreads, AShareThatRaisesIsRaisedOnceAllHaveEnded) {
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

}  // namespace
}  // namespace jov::test
