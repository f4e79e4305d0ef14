#include "platform/allocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace jov {

void TuneAllocator() {
#ifdef __GLIBC__
  // Small blocks freed into the fast lists are never merged back into the free end of
  // a pool thread's arena, which the allocator trims only on a large free; fixed
  // thresholds keep the trim threshold from rising after large blocks come and go.
  // Blocks of up to a few MiB (a chunk's texts of a plan, its tables) stay below the
  // mapping threshold: mapped afresh each time they would cost a page fault a page.
  ::mallopt(M_MXFAST, 0);
  // No capacity kept at the free end of each arena once it is trimmed.
  ::mallopt(M_TOP_PAD, 0);
  ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
  ::mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void PrepareThreadHeap() {
#ifdef __GLIBC__
  // Each block is below the mapping threshold, so it comes from the thread's arena,
  // which stays ready for that much once they are given back (their pages go back to
  // the system). A chunk of a long list takes tens of MiB; the stores keep the calls
  // from being optimised away.
  constexpr std::size_t kBlock = 3 * 1024 * 1024;
  constexpr int kBlocks = 8;
  std::array<volatile char*, kBlocks> blocks{};
  for (auto& block : blocks) {
    block = static_cast<volatile char*>(std::malloc(kBlock));
    if (block != nullptr) block[0] = 0;
  }
  for (auto* block : blocks) std::free(const_cast<char*>(block));
#endif
}

void ReturnFreePages() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

void PrefaultPages(void* at, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(at) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(page - 1);
  // A hint: a kernel without it (EINVAL) leaves the faults to the first writes.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  static_cast<void>(at);
  static_cast<void>(bytes);
#endif
}

}  // namespace jov
