#include "undodb/undo_listing.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <tuple>

#include "platform/filesystem.h"
#include "undodb/undo_record.h"

namespace jov {

std::vector<std::string> UndoRecordNames(FileSystem& fs, const std::string& folder) {
  std::vector<std::string> names;
  const int fd = fs.OpenAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return names;
  fs.ReadDir(fd, [&](const DirEntry& e) {
    if (IsUndoRecordName(e.name)) names.emplace_back(e.name);
  });
  fs.Close(fd);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> UndoRecordNamesByAge(FileSystem& fs, const std::string& folder) {
  struct Named {
    std::int64_t sec, nsec;
    std::string name;
    bool operator<(const Named& o) const { return std::tie(sec, nsec, name) < std::tie(o.sec, o.nsec, o.name); }
  };
  std::vector<Named> found;
  const int fd = fs.OpenAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return {};
  fs.ReadDir(fd, [&](const DirEntry& e) {
    if (!IsUndoRecordName(e.name)) return;
    std::string name(e.name);
    struct stat st {};
    // One that cannot be looked at goes first: it is named, and not taken for the newest.
    if (fs.StatAt(fd, name, st, AT_SYMLINK_NOFOLLOW) != 0) st = {};
    found.push_back({st.st_mtim.tv_sec, st.st_mtim.tv_nsec, std::move(name)});
  });
  fs.Close(fd);
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (Named& n : found) names.push_back(std::move(n.name));
  return names;
}

namespace {

// The broken-down date and time of an OLE date; nothing for a value outside the years
// 100 to 9999 (a file that is not a record can hold anything in those bytes).
std::optional<std::tm> BrokenDownOleDate(double stamp) {
  constexpr double kFirst = -657434.0;  // 1 January 100
  constexpr double kEnd = 2958466.0;    // 1 January 10000
  constexpr long long kDayMs = 86400000;
  if (!std::isfinite(stamp) || stamp < kFirst || stamp >= kEnd) return std::nullopt;
  const double whole = std::trunc(stamp);
  long long day = static_cast<long long>(whole);
  // Before 1899-12-30 the fraction still counts forward from midnight of its day.
  long long ms = std::llround(std::fabs(stamp - whole) * static_cast<double>(kDayMs));
  if (ms >= kDayMs) {
    ms -= kDayMs;
    day += stamp < 0 ? -1 : 1;
  }
  using namespace std::chrono;
  const sys_days date{days{day - 25569}};  // day 25569 is 1 January 1970
  const year_month_day ymd{date};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_wday = static_cast<int>(weekday{date}.c_encoding());
  tm.tm_yday = static_cast<int>((date - sys_days{ymd.year() / January / 1}).count());
  tm.tm_hour = static_cast<int>(ms / 3600000);
  tm.tm_min = static_cast<int>(ms / 60000 % 60);
  tm.tm_sec = static_cast<int>(ms / 1000 % 60);
  return tm;
}

// The locale that decides date and time texts, as the C library resolves it.
std::string TimeLocaleName() {
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

std::string UndoStampText(double stamp) {
  const std::optional<std::tm> tm = BrokenDownOleDate(stamp);
  if (!tm) return {};
  char buf[128];
  const std::string name = TimeLocaleName();
  if (name != "C" && name != "POSIX" && name.rfind("C.", 0) != 0) {
    if (const locale_t loc = ::newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0))) {
      const std::size_t n = ::strftime_l(buf, sizeof buf, "%x %X", &*tm, loc);
      ::freelocale(loc);
      if (n > 0) return std::string(buf, n);
    }
  }
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &*tm);
  return std::string(buf, n);
}

}  // namespace jov
