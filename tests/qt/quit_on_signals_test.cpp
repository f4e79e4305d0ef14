#include "qt/quit_on_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QTimer>

namespace jov::qt {
namespace {

// A logout's SIGTERM: the flag a run looks at is set, and the message loop ends with
// 128 + 15 instead of the process dying where it stands.
TEST(QuitOnSignals, SigtermAsksTheRunToStopAndEndsTheLoop) {
  QuitOnSignals quit;
  QTimer::singleShot(0, [] { ::raise(SIGTERM); });
  QTimer guard;  // the signal never got through; gone with the test
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 128 + SIGTERM);
  EXPECT_TRUE(StopRequested().load());
  EXPECT_EQ(QuitOnSignals::ExitCode(), 128 + SIGTERM);
}

}  // namespace
}  // namespace jov::qt
