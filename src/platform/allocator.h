// The allocator's settings for a program that works on long lists with helper threads.
#pragma once

namespace jov {

// Freed memory goes back to the system also from the arenas of the helper threads:
// without this, the memory a preview of a long list used in them stays with the
// process after the threads have ended. Called first thing in main.
void TuneAllocator();

}  // namespace jov
