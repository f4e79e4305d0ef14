// The system information component: names, versions, memory figures, drive types and
// file sizes, asked afresh from the system at every read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mounts.h"

namespace jov {

// The program's fixed version information: eleven 32-bit words.
struct FixedFileInfo {
  std::uint32_t dwSignature = 0, dwStrucVersion = 0, dwFileVersionMS = 0, dwFileVersionLS = 0, dwProductVersionMS = 0,
                dwProductVersionLS = 0, dwFileFlagsMask = 0, dwFileFlags = 0, dwFileOS = 0, dwFileType = 0,
                dwFileSubtype = 0;
};

class TtvAPIThing {
 public:
  explicit TtvAPIThing(const MountTable& mounts) : mounts_(mounts) {}

  std::string UserName() const;      // the login name; empty past 20 characters
  std::string ComputerName() const;  // the host name; empty past 15 characters
  std::string CurrentDirectory() const;
  std::string TempPath() const;
  std::string SystemTime() const;  // UTC, "YYYY-MM-DD HH:MM:SS"
  std::string LocalTime() const;
  std::string OSVersion() const;  // kernel name and release, "Linux 6.1.0"

  // Memory in kilobytes (swap stands for the page file); index 1 is the load in percent.
  std::uint32_t MemoryStatus(int index) const;
  std::uint32_t dwMemoryLoad() const { return MemoryStatus(1); }
  std::uint32_t dwTotalPhys() const { return MemoryStatus(2); }
  std::uint32_t dwAvailPhys() const { return MemoryStatus(3); }
  std::uint32_t dwTotalPageFile() const { return MemoryStatus(4); }
  std::uint32_t dwAvailPageFile() const { return MemoryStatus(5); }
  std::uint32_t dwTotalVirtual() const { return MemoryStatus(6); }
  std::uint32_t dwAvailVirtual() const { return MemoryStatus(7); }
  std::uint32_t PageSize() const;
  std::uint32_t NumberOfProcessors() const;

  // The version numbers compiled into the program.
  bool ReadVersionInfo(const std::string& fileName, FixedFileInfo& info) const;
  // The low 32 bits of the size as a signed value; -1 when the file cannot be opened or
  // is no regular file.
  std::int32_t FileSizeOf(const std::string& fileName) const;
  // The drive type of the mount that holds the path.
  int DriveTypeOf(const std::string& path) const { return mounts_.DriveTypeOf(path); }

 private:
  const MountTable& mounts_;
};

}  // namespace jov
