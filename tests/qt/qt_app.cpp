#include "qt/qt_app.h"

namespace {
::testing::Environment* const kQtApp = ::testing::AddGlobalTestEnvironment(new jov::test::QtApp);
}  // namespace
