// The program's few process-wide memory effects, each kept where an interleaved
// measurement showed it pays. On a C library other than glibc the allocator's settings
// do nothing.
#pragma once

#include <cstddef>

namespace jov {

// Freed memory goes back to the system also from the arenas of the pool threads:
// without this, the memory a preview of a long list used in them stays with the
// process after the work has ended (200,000 files with the preview filled: 74 MB held
// with it, 113 MB without). Called first thing in main.
void TuneAllocator();

// Called by a pool thread before its first share of a long list (never for short
// work: a small run reserves nothing ahead): its arena is made ready for some 24 MiB at once.
// Grown a page at a time instead, each step changes the process's mappings and stalls
// the page faults of every other thread (the preview of 200,000 files: 114 ms with it,
// 169 ms without).
void PrepareThreadHeap();

// Gives the system the whole free pages inside every arena, not only at their ends:
// after a long list's work is freed, the next step's blocks (made on another thread,
// in another arena) would not take their place.
void ReturnFreePages();

// Pre-faults the pages inside [at, at + bytes): the kernel maps them now and nothing is
// written, so that several threads can take the page faults of a fresh block of tens of
// megabytes before one thread fills it. Does nothing where the kernel cannot.
void PrefaultPages(void* at, std::size_t bytes);

}  // namespace jov
