// The signals that ask a program to end (an interrupt from the terminal, a hang-up, a
// logout, a plain kill) turned into a request: a long run looks at the flag between its
// steps, finishes the step in flight and stops where it can say how far it got.
#pragma once

#include <signal.h>

#include <atomic>

namespace jov {

// Set by the first stop signal that came while StopSignals were installed.
const std::atomic<bool>& StopRequested();
// That signal's number; 0 before one came.
int StopSignal();

// While it lives, SIGINT, SIGTERM and SIGHUP set the flag (and write a byte to wakeFd,
// when given, for an event loop to notice) instead of ending the process; the handlers
// before it come back when it goes. One at a time.
class StopSignals {
 public:
  explicit StopSignals(int wakeFd = -1);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction before_[3] = {};
};

// The name of a signal as a user knows it ("SIGTERM").
const char* SignalName(int sig);

}  // namespace jov
