#include "qt/qt_platform.h"

#include <QGuiApplication>

namespace jov::qt {

bool CanShowTranslucentWindows() {
  // Window opacity needs a desktop window system; the offscreen, framebuffer and
  // Wayland back ends of Qt ignore it.
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("xcb") || name == QLatin1String("windows") || name == QLatin1String("cocoa");
}

}  // namespace jov::qt
