#include "platform/startup_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace jov {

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

}  // namespace jov
