// The allocator's settings for a program that works on long lists with helper threads.
#pragma once

#include <cstddef>

namespace jov {

// Freed memory goes back to the system also from the arenas of the helper threads:
// without this, the memory a preview of a long list used in them stays with the
// process after the threads have ended. Called first thing in main.
void TuneAllocator();

// Called first thing in a helper thread that allocates as it goes: its arena is made
// ready for some 24 MiB at once. Grown a page at a time instead, each step changes the
// process's mappings and stalls the page faults of every other thread.
void PrepareThreadHeap();

// Makes the pages of [at, at + bytes) present and writable now, so that several threads
// can take the page faults of a fresh block of tens of megabytes before one thread
// fills it. A byte of each page is written: for storage that holds no object yet.
void FaultInPages(void* at, std::size_t bytes);

}  // namespace jov
