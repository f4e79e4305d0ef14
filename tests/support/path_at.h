// The full path a seam call with a folder descriptor names, for fakes that decide by path.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace jov::test {

inline std::string PathAt(int dir, const std::string& name) {
  if (dir == AT_FDCWD || name.starts_with("/")) return name;
  char buf[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(dir)).c_str(), buf, sizeof buf);
  return n <= 0 ? name : std::string(buf, static_cast<std::size_t>(n)) + "/" + name;
}

}  // namespace jov::test
