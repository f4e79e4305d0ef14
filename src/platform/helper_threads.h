// Threads kept for the shared-out work of runs: starting and ending a thread costs tens
// of microseconds, and a run shares out its loops a dozen times.
#pragma once

namespace jov {

// Calls task(context, s) for s = 0 .. count-1 at once: 0 on the calling thread, each of
// the others on a kept thread that is free (one more is started when none is), and
// returns once every call has returned. task must not throw, nor wait for another share.
// Safe to call from several threads at once, also from within a task.
void RunOnHelpers(unsigned count, void (*task)(void* context, unsigned share), void* context);

// Ends the kept threads that are free now; later shares start new ones. A thread keeps
// memory freed by its work for itself until it ends: this gives it back.
void RetireHelpers();

}  // namespace jov
