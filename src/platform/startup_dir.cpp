#include "platform/startup_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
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

bool IsSystemFolder(const std::string& dir) {
  const std::string path = WithSlash(dir);
  // A folder of programs, wherever its prefix lies (/usr/local/bin, ~/.local/bin).
  const std::string_view name = std::string_view(path).substr(0, path.size() - 1);
  const std::string_view last = name.substr(name.rfind('/') + 1);
  if (last == "bin" || last == "sbin" || last == "libexec") return true;
  // The trees the system's packages own; root can write there, nobody should.
  for (const char* tree :
       {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/", "/libx32/", "/opt/", "/etc/", "/boot/"}) {
    if (path.starts_with(tree)) return true;
  }
  return false;
}

std::string ChooseStartupDir(const std::string& programDir) {
  const std::string own = WithSlash(programDir);
  // The writable test alone would pass for root in /usr/bin.
  if (!IsSystemFolder(own) && ::access(own.c_str(), W_OK) == 0) return own;
  const std::string user = UserDataDir();
  if (user.empty()) return own;
  std::error_code ec;
  std::filesystem::create_directories(user, ec);
  return ec ? own : user;
}

}  // namespace jov
