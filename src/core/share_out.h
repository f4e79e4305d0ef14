// The executor's chunked loops, for the work of a run that is the same for each file and
// touches nothing shared, and vectors whose pages are faulted in by several threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/allocator.h"
#include "platform/executor.h"

namespace jov {

// v.reserve(n) with the new capacity's pages faulted in by several threads at once: a
// long plan is tens of megabytes, and one thread faulting them in page by page as it
// fills them is a good part of the time it takes to make (the preview of 200,000
// files: 114 ms with it, 128 ms without). The kernel is asked to fault them; nothing
// is written to storage the vector has not constructed.
template <class T>
void ReserveFaulted(std::vector<T>& v, std::size_t n) {
  if (n <= v.capacity()) return;
  v.reserve(n);
  auto* capacity = reinterpret_cast<char*>(v.data() + v.size());
  const std::size_t bytes = (v.capacity() - v.size()) * sizeof(T);
  constexpr std::size_t kBlock = 1024 * 1024;
  const std::size_t blocks = (bytes + kBlock - 1) / kBlock;
  ShareOut(blocks, static_cast<unsigned>(std::clamp<std::size_t>(blocks, 1, WorkerLimit())),
           [&](unsigned, std::size_t begin, std::size_t end) {
             PrefaultPages(capacity + begin * kBlock, std::min(bytes, end * kBlock) - begin * kBlock);
           });
}

// v.resize(n) of a vector made for it, its capacity faulted in by several threads
// first: the values are then written in memory that is there already.
template <class T>
void ResizeFaulted(std::vector<T>& v, std::size_t n) {
  ReserveFaulted(v, n);
  v.resize(n);
}

}  // namespace jov
