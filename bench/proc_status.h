// What the benchmarks read of their own process: a line of /proc/self/status in MB.
#pragma once

#include <fstream>
#include <string>

namespace jov::bench {

// key is "VmRSS" (resident now) or "VmHWM" (the peak so far); 0 when not found.
inline double StatusMB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string k;
  double kb = 0;
  while (status >> k) {
    if (k == key + ":" && status >> kb) return kb / 1024;
  }
  return 0;
}

}  // namespace jov::bench
