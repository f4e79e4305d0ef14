// undo and records: the undo folder shared with the desktop program.
#include <fcntl.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "cli/commands.h"
#include "cli/run_report.h"
#include "core/undo_plan.h"
#include "platform/ioerror.h"
#include "undodb/undo_record.h"

namespace jov::cli {

namespace {

// The record files of the folder by name, which is the order of the runs; nothing for
// a missing folder.
std::vector<std::string> RecordNames(FileSystem& fs, const std::string& folder) {
  std::vector<std::string> names;
  const int fd = fs.OpenAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  fs.ReadDir(fd, [&](const DirEntry& e) {
    if (IsUndoRecordName(e.name)) names.emplace_back(e.name);
  });
  fs.Close(fd);
  std::sort(names.begin(), names.end());
  return names;
}

// An OLE date (days since 30 December 1899, the fraction the time of day) as a date and
// time text: the locale's short date and long time, ISO 8601 in the C locale, as the
// Undo page shows it. Empty for a stamp outside the years 100 to 9999.
std::string StampText(double stamp) {
  if (!std::isfinite(stamp) || stamp < -657434.0 || stamp >= 2958466.0) return {};
  using namespace std::chrono;
  const double day = std::trunc(stamp);
  const auto ms = milliseconds(std::llround(std::fabs(stamp - day) * 86400000.0));
  const sys_time<milliseconds> when = sys_days{days{static_cast<long long>(day) - 25569}} + ms;
  const sys_days date = floor<days>(when);
  const year_month_day ymd{date};
  const hh_mm_ss<milliseconds> tod{when - date};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_wday = static_cast<int>(weekday{date}.c_encoding());
  tm.tm_hour = static_cast<int>(tod.hours().count());
  tm.tm_min = static_cast<int>(tod.minutes().count());
  tm.tm_sec = static_cast<int>(tod.seconds().count());
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    if (const char* v = std::getenv(var); v != nullptr && *v != '\0') {
      name = v;
      break;
    }
  }
  char buf[128];
  const std::string locale = name == nullptr ? "C" : name;
  if (locale != "C" && locale != "POSIX" && locale.rfind("C.", 0) != 0) {
    if (const locale_t loc = ::newlocale(LC_TIME_MASK, locale.c_str(), static_cast<locale_t>(0))) {
      const std::size_t n = ::strftime_l(buf, sizeof buf, "%x %X", &tm, loc);
      ::freelocale(loc);
      if (n > 0) return std::string(buf, n);
    }
  }
  return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm));
}

const char* SkipReason(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::kAlreadyOld:
      return "the file has its old name already";
    case UndoOutcome::kBothExist:
      return "both the new and the old name exist: left alone";
    case UndoOutcome::kNeitherExists:
      return "neither the new nor the old name exists";
    case UndoOutcome::kCut:
      return "the record cut the name at 255 bytes";
    case UndoOutcome::kFailed:
      return "the rename back failed";
    default:
      return nullptr;
  }
}

void PrintItems(const Common& common, const UndoPlan& plan, bool done) {
  for (const UndoItem& item : plan.items) {
    if (item.outcome == UndoOutcome::kBack) {
      PrintChange(common.form, kUndoKeys, item.from, item.to, false, done ? "undone" : "back");
      continue;
    }
    const char* reason = SkipReason(item.outcome);
    if (reason == nullptr) continue;
    const std::string& path = item.from.empty() ? item.to : item.from;
    Message("skip: " + path + ": " + reason);
    if (common.form == Form::kJson) {
      JsonLine json;
      json.Add("from", item.from).Add("to", item.to).Add("status", "skip").Add("reason", reason);
      Out(json.Line());
    }
  }
}

}  // namespace

int RunRecords(Common& common) {
  FileSystem& fs = *common.fs;
  const std::string folder = UndoFolder(common.programFolder);
  if (!fs.DirectoryExists(folder)) {
    Message("no undo folder " + folder);
    return kExitDone;
  }
  int rc = kExitDone;
  int number = 1;
  for (const std::string& name : RecordNames(fs, folder)) {
    UndoHeader header;
    try {
      header = ReadUndoHeader(fs, folder + "/" + name);
    } catch (const std::exception& e) {
      Message(folder + "/" + name + ": " + e.what());
      rc = kExitRefused;
      continue;
    }
    if (common.form == Form::kJson) {
      JsonLine json;
      json.Add("number", std::int64_t{number}).Add("record", folder + "/" + name);
      json.Add("time", StampText(header.Stamp)).Add("files", std::int64_t{header.Count});
      Out(json.Line());
    } else {
      Out(std::to_string(number) + "\t" + StampText(header.Stamp) + "\t" + std::to_string(header.Count) + "\t" + name +
          "\n");
    }
    ++number;
  }
  return rc;
}

int RunUndo(Common& common, const std::string& record) {
  FileSystem& fs = *common.fs;
  const std::string folder = UndoFolder(common.programFolder);
  std::string path;
  if (record.find('/') != std::string::npos) {
    path = record;
  } else if (!record.empty()) {
    path = folder + "/" + record;
  } else {
    const std::vector<std::string> names = RecordNames(fs, folder);
    if (names.empty()) {
      Message("no undo records in " + folder);
      return kExitRefused;
    }
    path = folder + "/" + names.back();
  }
  UndoPlan plan;
  try {
    plan = PlanUndo(fs, path, RunSeed());
  } catch (const std::exception& e) {
    Message(path + ": " + e.what() + "; nothing renamed");
    return kExitRefused;
  }
  if (plan.testRun) {
    if (!common.quiet) Message(path + ": a run in test mode renamed nothing: nothing to undo");
    return kExitDone;
  }
  ShownRun shown;
  for (const PlanStep& s : plan.plan.steps) {
    shown.shownOld.push_back(s.OldPath());
    shown.shownNew.push_back(s.NewPath());
  }
  shown.plan = plan.plan;
  if (ReportConflicts(shown)) {
    PrintItems(common, plan, false);
    if (!common.quiet) Message(Plural(plan.plan.conflicts, "conflict") + ": nothing renamed");
    return kExitRefused;
  }
  std::size_t back = 0;
  for (const UndoItem& item : plan.items) back += item.outcome == UndoOutcome::kBack;
  if (!common.apply) {
    PrintItems(common, plan, false);
    if (!common.quiet) {
      Message(Files(back) +
              " would be renamed back; dry run, nothing renamed (--apply "
              "renames)");
    }
    return kExitDone;
  }
  std::vector<std::string> log;
  const UndoResult result = CommitUndo(plan, fs, folder, LocalTimeOf(std::chrono::system_clock::now()),
                                       [&](const std::string& line) { log.push_back(line); });
  PrintItems(common, plan, true);
  for (const std::string& line : log) Message(OneLine(line));
  const bool failed = result.commit.stoppedAt != kNoStep || result.commit.errors > 0;
  if (!common.quiet) {
    Message(Files(result.back) + " renamed back, " + std::to_string(result.leftAlone) + " left alone" +
            (result.records.empty() ? "" : "; undo record " + result.records.front()));
  }
  return failed ? kExitRefused : kExitDone;
}

}  // namespace jov::cli
