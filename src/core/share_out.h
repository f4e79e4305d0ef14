// Runs a loop over a long list in consecutive shares on several threads, for the work of
// a run that is the same for each file and touches nothing shared.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "platform/allocator.h"
#include "platform/helper_threads.h"

namespace jov {

// How many threads the work of a run may use at most.
inline unsigned HelperThreads() {
  constexpr unsigned kMaxThreads = 8;
  return std::max(1U, std::min(std::thread::hardware_concurrency(), kMaxThreads));
}

// How many shares a list of n items gets: one unless it is long and threads may be used.
inline unsigned SharesFor(std::size_t n, bool threadsAllowed) {
  constexpr std::size_t kPerShare = 2048;
  if (!threadsAllowed) return 1;
  return static_cast<unsigned>(std::clamp<std::size_t>(n / kPerShare, 1, HelperThreads()));
}

// work(share, begin, end) for consecutive ranges that cover [0, n), share 0 first; with
// more than one share they run at once on kept threads (share 0 on the caller's). All
// have ended on return; what a share raised is raised then, the first share's first.
// work must not wait for another share.
template <class Work>
void ShareOut(std::size_t n, unsigned shares, Work&& work) {
  if (shares <= 1) {
    work(0U, std::size_t{0}, n);
    return;
  }
  const std::size_t per = (n + shares - 1) / shares;
  std::vector<std::exception_ptr> raised(shares);
  auto run = [&work, &raised, per, n](unsigned t) {
    try {
      work(t, std::min(n, t * per), std::min(n, (t + 1) * per));
    } catch (...) {
      raised[t] = std::current_exception();
    }
  };
  RunOnHelpers(
      shares, [](void* context, unsigned t) { (*static_cast<decltype(run)*>(context))(t); }, &run);
  for (const std::exception_ptr& e : raised) {
    if (e) std::rethrow_exception(e);
  }
}

// Runs here() on this thread and beside() on a kept one at once; returns when both have
// returned, raising what here() raised, else what beside() raised.
template <class Here, class Beside>
void RunBoth(Here&& here, Beside&& beside) {
  ShareOut(2, 2, [&](unsigned t, std::size_t, std::size_t) {
    if (t == 0) {
      here();
    } else {
      beside();
    }
  });
}

// v.reserve(n) with the new room's pages made present by several threads at once: a
// long plan is tens of megabytes, and one thread faulting them in page by page before
// it can fill them is most of the time it takes to make.
template <class T>
void ReserveFaulted(std::vector<T>& v, std::size_t n) {
  if (n <= v.capacity()) return;
  v.reserve(n);
  auto* room = reinterpret_cast<char*>(v.data() + v.size());
  const std::size_t bytes = (v.capacity() - v.size()) * sizeof(T);
  constexpr std::size_t kBlock = 1024 * 1024;
  const std::size_t blocks = (bytes + kBlock - 1) / kBlock;
  ShareOut(blocks, static_cast<unsigned>(std::clamp<std::size_t>(blocks, 1, HelperThreads())),
           [&](unsigned, std::size_t begin, std::size_t end) {
             FaultInPages(room + begin * kBlock, std::min(bytes, end * kBlock) - begin * kBlock);
           });
}

// v.resize(n) of a vector made for it, its room made present by several threads first:
// the values are then written in memory that is there already.
template <class T>
void ResizeFaulted(std::vector<T>& v, std::size_t n) {
  ReserveFaulted(v, n);
  v.resize(n);
}

}  // namespace jov
