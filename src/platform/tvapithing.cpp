/*
 * Reads names, times, memory figures and file sizes from the system with a direct call per query
 * and caches none of them. Failures come back as plain values, such as an empty string, 0 or -1,
 * rather than as exceptions. The version information is the exception: it is packed from the
 * constants in jov_version.h.
 */
#include "platform/tvapithing.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "jov_version.h"

namespace jov {

namespace {

std::string FormatTime(bool utc) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (utc) {
    gmtime_r(&now, &tm);
  } else {
    localtime_r(&now, &tm);
  }
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

std::string TtvAPIThing::UserName() const {
  std::string name;
  // The account database comes first, by effective user; USER is asked only when it has no entry.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) {
    name = pw->pw_name;
  } else if (const char* env = std::getenv("USER"); env != nullptr) {
    name = env;
  }
  return name.size() > 20 ? std::string() : name;
}

std::string TtvAPIThing::ComputerName() const {
  // The zeroed array is one byte longer than the length passed on, so the name ends with a null
  // even if it was cut.
  char buf[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string name(buf);
  return name.size() > 15 ? std::string() : name;
}

std::string TtvAPIThing::CurrentDirectory() const {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string TtvAPIThing::TempPath() const {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so path has a last character to test below.
  std::string path = tmp && *tmp ? tmp : "/tmp";
  if (path.back() != '/') path += '/';
  return path;
}

std::string TtvAPIThing::SystemTime() const { return FormatTime(true); }
std::string TtvAPIThing::LocalTime() const { return FormatTime(false); }

std::string TtvAPIThing::OSVersion() const {
  utsname u{};
  if (::uname(&u) != 0) return {};
  std::string release(u.release);
  // "6.1.0-13-amd64" names the kernel 6.1.0.
  const auto cut = release.find_first_not_of("0123456789.");
  if (cut != std::string::npos) release.resize(cut);
  return std::string(u.sysname) + " " + release;
}

std::uint32_t TtvAPIThing::MemoryStatus(int index) const {
  struct sysinfo si {};
  if (::sysinfo(&si) != 0) return 0;
  const auto kb = [&](unsigned long v) {
    // The counts are in units of mem_unit bytes; the product is widened to 64 bits before it is
    // divided down to kilobytes.
    return static_cast<std::uint32_t>((static_cast<unsigned long long>(v) * si.mem_unit) >> 10);
  };
  switch (index) {
    case 1:
      // With 1000 units in total, 200 free and 50 in buffers, 250 * 100 / 1000 is 25 and the load
      // is 75.
      return si.totalram == 0 ? 0 : static_cast<std::uint32_t>(100 - (si.freeram + si.bufferram) * 100 / si.totalram);
    case 2:
      return kb(si.totalram);
    case 3:
      return kb(si.freeram + si.bufferram);
    case 4:
      return kb(si.totalswap);
    case 5:
      return kb(si.freeswap);
    case 6:
      return 0xFFFFFFFFu;
    case 7:
      return 0xFFFFFFFFu;
    default:
      return 0;
  }
}

std::uint32_t TtvAPIThing::PageSize() const { return static_cast<std::uint32_t>(::sysconf(_SC_PAGESIZE)); }
std::uint32_t TtvAPIThing::NumberOfProcessors() const {
  return static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN));
}

bool TtvAPIThing::ReadVersionInfo(const std::string& /*fileName*/, FixedFileInfo& info) const {
  info.dwSignature = 0xFEEF04BD;
  info.dwStrucVersion = 0x00010000;
  // Two 16-bit halves to a word: version 1.2 gives 0x00010002, release 1 build 167 gives
  // 0x000100A7.
  info.dwFileVersionMS = (kVersionMajor << 16) | kVersionMinor;
  info.dwFileVersionLS = (kVersionRelease << 16) | kVersionBuild;
  info.dwProductVersionMS = info.dwFileVersionMS;
  info.dwProductVersionLS = info.dwFileVersionLS;
  return true;
}

std::int32_t TtvAPIThing::FileSizeOf(const std::string& fileName) const {
  // Non-blocking: a FIFO would hold the open until a writer came. Only a regular file
  // has a size to tell.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  // Asks the open descriptor, not the name again, so type and size belong to the file that was
  // opened.
  const int rc = ::fstat(fd, &st);
  ::close(fd);
  if (rc != 0 || !S_ISREG(st.st_mode)) return -1;
  // Sizes from 2 GiB up to 4 GiB come out negative: 3221225472 bytes read as -1073741824.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size & 0xFFFFFFFF));
}

}  // namespace jov
