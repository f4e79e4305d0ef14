// The undo record files: the record written by every processing run, and the Undo
// page that lists the records of the undo folder.
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "base/strconv.h"
#include "core/run_record.h"
#include "core/undo_plan.h"
#include "mainwindow/frm_main.h"
#include "undodb/undo_record.h"

namespace jov {

namespace {

constexpr const char* kUndoFolder = "JOV-Undo";

// The record files of the folder, by name: the names are the run's date and time, so
// this is the order of the runs. A missing or unreadable folder lists nothing.
std::vector<std::string> UndoRecordNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (IsUndoRecordName(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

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

// The date in the user's short date format and the time in the long time format; the
// C locale, which has no formats of a country, gets ISO 8601.
std::string DateTimeText(double stamp) {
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

}  // namespace

void Tfrm_Main::WriteUndoRecord() {
  LogDebug("Creating UNDO record: ");
  const LocalTime now = LocalTimeOf(std::chrono::system_clock::now());
  const std::string folder = StartupDir + kUndoFolder;
  const std::string planned = folder + "/" + MakeUndoFileName(now);
  std::vector<std::string> written;
  try {
    // Never replaces an earlier record; synced before the first rename of the run.
    // The journal beside it tells the undo the run's mode and its temporary names.
    written = WriteRunRecord(svc_.fs, folder, now, plan_, !renchk.Checked());
  } catch (...) {
    LogDebug("[!] UNDO session: " + planned);
    throw;
  }
  records_ = written;
  if (written.empty()) written.push_back(planned);
  for (const std::string& path : written) LogDebug("[!] UNDO session: " + path);
}

void Tfrm_Main::showUndoEntries() {
  undo.SetCell(0, 0, "No");
  undo.SetCell(1, 0, "Date / Time");
  undo.SetCell(2, 0, "Files");
  int row = 1;
  SetStatus("Loading UNDO records...");
  undo.SetVisible(false);
  undoRecordNames_.clear();
  for (const std::string& name : UndoRecordNames(StartupDir + kUndoFolder)) {
    undoRecordNames_.push_back(name);
    LogDebug("Processing " + name);
    svc_.pump.ProcessMessages();
    ShowUndoRecord(name, row);
    ++row;
  }
  undo.SetVisible(true);
  FitGridColumns(undo, 24);
  SetStatus("Done!");
}

void Tfrm_Main::ShowUndoRecord(const std::string& name, int row) {
  const UndoHeader header = ReadUndoHeader(svc_.fs, StartupDir + kUndoFolder + "/" + name);
  if (undo.RowCount() <= row) undo.SetRowCount(row + 1);
  undo.SetCell(0, row, IntToStr(row));
  undo.SetCell(1, row, DateTimeText(header.Stamp));
  undo.SetCell(2, row, IntToStr(header.Count));
}

void Tfrm_Main::UndoRunButtonClick() {
  const int row = undo.SelTop();
  if (row < 1 || static_cast<std::size_t>(row) > undoRecordNames_.size()) {
    ShowError("Select the run to undo in the list first!");
    return;
  }
  const std::string name = undoRecordNames_[static_cast<std::size_t>(row) - 1];
  const std::string folder = StartupDir + kUndoFolder;
  SetStatus("");
  UndoPlan plan;
  try {
    plan = PlanUndo(svc_.fs, folder + "/" + name, TempSeed());
  } catch (const UndoRecordError& e) {
    LogDebug("[#] Cannot undo " + name + ": " + e.what());
    ShowError("The undo record " + name + " cannot be used: " + e.what() + ". Nothing was renamed.");
    return;
  }
  LogDebug("Undoing " + name + ":");
  if (plan.testRun) {
    LogDebug("[!] " + name + " is the record of a test run: nothing to undo.");
    SetStatus("[!] A test run: nothing to undo.");
    return;
  }
  LogDebug("Creating UNDO record: ");
  const LocalTime now = LocalTimeOf(std::chrono::system_clock::now());
  const UndoResult result = CommitUndo(plan, svc_.fs, folder, now, [this](const std::string& l) { LogDebug(l); });
  for (const std::string& path : result.records) LogDebug("[!] UNDO session: " + path);
  for (const UndoItem& item : plan.items) {
    const std::string to = "\"" + item.to + "\"";
    switch (item.outcome) {
      case UndoOutcome::kBack:
        LogDebug("[i] Renamed back \"" + item.from + "\" to " + to);
        break;
      case UndoOutcome::kAlreadyOld:
        LogDebug("[i] Under its old name already: " + to);
        break;
      case UndoOutcome::kNotRenamed:
        LogDebug("[i] Not renamed by the run: " + to);
        break;
      case UndoOutcome::kBothExist:
        LogDebug("[#] Left alone, both names exist: \"" + item.from + "\" and " + to);
        break;
      case UndoOutcome::kNeitherExists:
        LogDebug("[#] Left alone, neither name exists: \"" + item.from + "\" nor " + to);
        break;
      case UndoOutcome::kCut:
        LogDebug("[#] Left alone, the record cut the name at 255 bytes: " + to);
        break;
      case UndoOutcome::kFailed:
        LogDebug("[#] Not renamed back: \"" + item.from + "\" to " + to);
        break;
    }
  }
  std::string text = "[!] Undo: " + IntToStr(static_cast<std::int64_t>(result.back)) + " renamed back, " +
                     IntToStr(static_cast<std::int64_t>(result.skipped)) + " skipped, " +
                     IntToStr(static_cast<std::int64_t>(result.leftAlone)) + " left alone.";
  if (result.commit.stoppedAt != kNoStep) text += " Stopped: " + result.commit.stopReason + ".";
  SetStatus(text);
  LogDebug("Done!");
  showUndoEntries();
  SetStatus(text);
}

}  // namespace jov
