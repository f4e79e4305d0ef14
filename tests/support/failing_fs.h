// A file system for tests that refuses to open the paths ending in failSuffix.
#pragma once

#include <cerrno>
#include <string>

#include "platform/filesystem.h"

namespace jov::test {

class FailingOpenFs : public FileSystem {
 public:
  std::string failSuffix;
  int failErrno = EACCES;
  int Open(const std::string& path, int flags, mode_t mode) override {
    if (!failSuffix.empty() && path.ends_with(failSuffix)) return -failErrno;
    return FileSystem::Open(path, flags, mode);
  }
};

}  // namespace jov::test
