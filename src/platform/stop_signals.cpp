#include "platform/stop_signals.h"

#include <unistd.h>

#include <cerrno>

namespace jov {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only what is safe in a signal handler: lock-free atomics and write(2).
std::atomic<bool> stopFlag{false};
std::atomic<int> stopSignal{0};
std::atomic<int> wakeWriter{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int sig) {
  const int saved = errno;
  int none = 0;
  stopSignal.compare_exchange_strong(none, sig);
  stopFlag.store(true);
  if (const int fd = wakeWriter.load(); fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

const std::atomic<bool>& StopRequested() { return stopFlag; }

int StopSignal() { return stopSignal.load(); }

StopSignals::StopSignals(int wakeFd) {
  wakeWriter.store(wakeFd);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int sig : kSignals) sigaddset(&action.sa_mask, sig);
  // Calls under way go on: the run decides where it stops.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    // A signal the caller ignores (nohup, a background job) stays ignored.
    ::sigaction(kSignals[i], nullptr, &before_[i]);
    if (before_[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before_[i], nullptr);
  wakeWriter.store(-1);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace jov
