// Saving the filter queue to a filter list file and loading it back.
#include <span>

#include "base/errors.h"
#include "base/strconv.h"
#include "mainwindow/frm_main.h"
#include "queue/filter_file.h"

namespace jov {

void Tfrm_Main::SaveFiltersButtonClick() {
  if (ConvQueue.count == 0) {
    ShowError("No filters to save!");
    return;
  }
  SaveFiltersDlg.InitialDir = StartupDir;
  if (!svc_.dialogs.Execute(SaveFiltersDlg) || SaveFiltersDlg.FileName.empty()) return;
  const std::uint16_t count = ConvQueue.count;
  try {
    WriteFilterListFile(svc_.fs, SaveFiltersDlg.FileName, std::span<const ConvRec>(ConvQueue.slots.data(), count));
  } catch (const EFilterListRefused& e) {
    // A queue the format cannot carry is the user's to change, like an empty one.
    ShowError(e.what());
    return;
  }
  SetStatus(IntToStr(count) + " filters saved.");
}

void Tfrm_Main::LoadFiltersButtonClick() {
  try {
    LoadFilterList();
  } catch (const EFilterRefused& e) {
    // A line too long to read, or a filter that cannot work: what was loaded before it
    // stays, as after a bad number.
    ShowError("Can't load filter list from " + LoadFiltersDlg.FileName + ": " + e.what());
  }
}

void Tfrm_Main::LoadFilterList() {
  LoadFiltersDlg.InitialDir = StartupDir;
  if (!svc_.dialogs.Execute(LoadFiltersDlg) || LoadFiltersDlg.FileName.empty()) return;
  const std::string path = LoadFiltersDlg.FileName;
  std::unique_ptr<FilterListReader> reader;
  try {
    reader = std::make_unique<FilterListReader>(svc_.fs, path, Legacy);
  } catch (const EInOutError&) {
    ShowError("Can't load filter list from " + path + " (X1)");
    return;
  }
  const std::int32_t count = reader->ReadCount();
  if (!FilterListCountAccepted(count)) {
    ShowError("Can't load filter list from " + path + " (X2)");
    return;
  }
  LogDebug("[D] " + IntToStr(count) + " records will be loaded.");

  // The queue and its grid start empty, as "Clear filters" leaves them.
  EmptyQueueAndGrid();

  for (std::int32_t k = 1; k <= count; ++k) {
    const FilterListEntry entry = reader->ReadFilter();
    LogDebug("   Record " + IntToStr(k) + ": type = " + entry.TypeLine);
    LogDebug("             : s1 = " + entry.Filter.Param1);
    LogDebug("             : s2 = " + entry.Filter.Param2);
    // A bad filter stops the load before it reaches the queue; those before it stay.
    CheckFilterParams(entry.Filter);
    ConvQueue[ConvQueue.count] = entry.Filter;
    ShowFilterRow(ConvQueue[ConvQueue.count]);
    ++ConvQueue.count;
  }
  FitGridColumns(convq, 16);
  LogDebug("Closing file");
  reader.reset();
  SetStatus(IntToStr(ConvQueue.count) + " filters loaded.");
}

}  // namespace jov
