#include "platform/allocator.h"

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace jov {

void TuneAllocator() {
  // Small blocks freed into the fast lists are never merged back into the free end of
  // a helper thread's arena, which the allocator trims only on a large free; fixed
  // thresholds keep the trim threshold from rising after large blocks come and go.
  // Blocks of up to a few MiB (a share's texts of a plan, its tables) stay below the
  // mapping threshold: mapped afresh each time they would cost a page fault a page.
  ::mallopt(M_MXFAST, 0);
  // No room kept at the free end of each arena once it is trimmed.
  ::mallopt(M_TOP_PAD, 0);
  ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
  ::mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
}

void PrepareThreadHeap() {
  // Each block is below the mapping threshold, so it comes from the thread's arena,
  // which stays ready for that much once they are given back (their pages go back to
  // the system). A share of a long list takes tens of MiB; the stores keep the calls
  // from being optimised away.
  constexpr std::size_t kBlock = 3 * 1024 * 1024;
  constexpr int kBlocks = 8;
  std::array<volatile char*, kBlocks> blocks{};
  for (auto& block : blocks) {
    block = static_cast<volatile char*>(std::malloc(kBlock));
    if (block != nullptr) block[0] = 0;
  }
  for (auto* block : blocks) std::free(const_cast<char*>(block));
}

void FaultInPages(void* at, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(at) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(page - 1);
  // A write a page, a fault at a time: about as fast as asking the kernel for the whole
  // range in one call, which holds the process's mappings while it works and stalls
  // every other thread that maps or grows memory meanwhile.
  for (auto p = begin; p < end; p += page) *reinterpret_cast<volatile char*>(p) = 0;
}

}  // namespace jov
