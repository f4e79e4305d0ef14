#include "platform/allocator.h"

#include <malloc.h>

namespace jov {

void TuneAllocator() {
  // Small blocks freed into the fast lists are never merged back into the free end of
  // a helper thread's arena, which the allocator trims only on a large free; and a
  // fixed trim threshold keeps it from rising after large blocks come and go.
  ::mallopt(M_MXFAST, 0);
  ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

}  // namespace jov
