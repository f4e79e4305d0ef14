// The desktop program asked to end by a signal (SIGTERM at a logout, SIGHUP, SIGINT):
// a run under way stops after the rename in flight, as the core sees StopRequested(),
// and the message loop ends with 128 + the signal as soon as it runs again.
#pragma once

#include <QObject>
#include <optional>

#include "platform/stop_signals.h"

class QSocketNotifier;

namespace jov::qt {

class QuitOnSignals : public QObject {
 public:
  QuitOnSignals();
  ~QuitOnSignals() override;
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  // 128 + the signal once one came, else 0: for a signal that came before the message
  // loop started, when there was no loop to end.
  static int ExitCode();

 private:
  int pipe_[2] = {-1, -1};  // the handler writes, the message loop reads
  std::optional<StopSignals> signals_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace jov::qt
