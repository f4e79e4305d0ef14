#include "qt/qt_platform.h"

#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace jov::qt {

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string UserDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative value.
  if (xdg != nullptr && xdg[0] == '/') return WithSlash(xdg) + "jovaro/";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return WithSlash(home) + ".local/share/jovaro/";
}

}  // namespace

std::string ChooseStartupDir(const std::string& programDir) {
  const std::string own = WithSlash(programDir);
  if (::access(own.c_str(), W_OK) == 0) return own;
  const std::string user = UserDataDir();
  if (user.empty()) return own;
  std::error_code ec;
  std::filesystem::create_directories(user, ec);
  return ec ? own : user;
}

bool CanShowTranslucentWindows() {
  // Window opacity needs a desktop window system; the offscreen, framebuffer and
  // Wayland back ends of Qt ignore it.
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("xcb") || name == QLatin1String("windows") || name == QLatin1String("cocoa");
}

}  // namespace jov::qt
