// The file list's display, the status panels and adding one path.
#include "base/strconv.h"
#include "mainwindow/frm_main.h"

namespace jov {

bool Tfrm_Main::AddToFileList(const std::string& path) {
  if (path.empty()) {
    ShowError("Error adding file to primary file list: " + path);
    return false;
  }
  return FileList.AppendIfAbsent(path);
}

void Tfrm_Main::fillcells() {
  fnamelist.BeginUpdate();
  fnamelist.SetRowCount(static_cast<int>(FileList.Count()));
  // Rows before the first changed entry already show the list: a refill after every
  // folder of a scan stays linear in the files added.
  for (std::size_t r = FileList.FirstChanged(); r < FileList.Count(); ++r) {
    // The grid tells its views of the new rows at the end; they paint the rows they
    // had meanwhile, so that a refill of a million rows does not hold the window.
    if ((r & 4095) == 4095) svc_.pump.KeepAlive();
    fnamelist.SetRow(static_cast<int>(r), {IntToStr(static_cast<std::int64_t>(r) + 1), FileList[r]});
  }
  FileList.MarkShown();
  fnamelist.EndUpdate();
}

void Tfrm_Main::RefreshStatus() {
  const auto entries = static_cast<std::int64_t>(FileList.Count());
  RunStats.processed = static_cast<std::int32_t>(entries);
  if (entries != fnamelist.RowCount()) {
    LogDebug("[i] aligned (" + IntToStr(entries) + "vs" + IntToStr(fnamelist.RowCount()) + ") - Worry not :)");
    fillcells();
  } else if (FileList.FirstChanged() < FileList.Count()) {
    // As many rows as entries, but some show what the list held before (a deleted
    // entry, then a new one): the grid must not show a file the list no longer has.
    fillcells();
  }
  const std::int64_t k = TotalFileSize / 1024;
  if (entries == 0) {
    status.SetPanel(0, "No files ");
  } else if (entries == 1) {
    status.SetPanel(0, "1 file, " + IntToStr(k) + "K");
  } else {
    status.SetPanel(0, IntToStr(entries) + " files / " + IntToStr(k) + "K");
  }
  const int c = ConvQueue.count;
  status.SetPanel(1, c == 0 ? "No filters" : c == 1 ? "1 filter" : IntToStr(c) + " filters");
}

}  // namespace jov
