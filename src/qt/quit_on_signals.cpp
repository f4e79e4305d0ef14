#include "qt/quit_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace jov::qt {

QuitOnSignals::QuitOnSignals() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    // No pipe: the run still stops at the flag; the loop ends at the next event.
    pipe_[0] = pipe_[1] = -1;
  }
  signals_.emplace(pipe_[1]);
  if (pipe_[0] < 0) return;
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::exit(ExitCode());
  });
}

QuitOnSignals::~QuitOnSignals() {
  signals_.reset();  // no handler writes to the pipe from here on
  delete notifier_;
  for (const int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

int QuitOnSignals::ExitCode() { return StopRequested() ? 128 + StopSignal() : 0; }

}  // namespace jov::qt
