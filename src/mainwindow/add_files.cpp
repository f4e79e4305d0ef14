// Adding files picked in the open dialog, and clearing the file list.
#include "base/strconv.h"
#include "filters/names.h"
#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"

namespace jov {

// Gives the folder selected in the Add folder window, or an empty string when that window does not
// exist, has no folder selected or points to one that is gone.
std::string Tfrm_Main::InitialFolderForAddFiles() {
  const std::string dir = AddFolderForm ? AddFolderForm->dirbox1.Directory() : std::string();
  return !dir.empty() && svc_.fs.DirectoryExists(dir) ? dir : std::string();
}

void Tfrm_Main::AddFilesButtonClick() {
  // An empty answer leaves InitialDir as it was.
  if (const std::string dir = InitialFolderForAddFiles(); !dir.empty()) OpenDialog1.InitialDir = dir;
  // The dialog object is used again on each click, so the previous choice is cleared first.
  OpenDialog1.FileName.clear();
  OpenDialog1.Files.clear();
  if (!svc_.dialogs.Execute(OpenDialog1)) {
    SetStatus("You didn't select any files!");
    RefreshStatus();
    return;
  }
  const std::vector<std::string> selection = OpenDialog1.Files;
  std::int64_t n = static_cast<std::int64_t>(selection.size());
  // These point into selection, which is const and outlives them, so no path is copied.
  std::vector<const std::string*> accepted;
  for (const std::string& p : selection) {
    if (p.empty()) {
      ShowError("Can't add NULL filename!");
    } else if (DriveAccepted(p)) {
      AddToFileList(p);
      accepted.push_back(&p);
    } else {
      ShowError("Can't add Read-Only file!");
      --n;
    }
  }
  if (n > 0) {
    FileList.BeginUpdate();
    if (cfgAutoSort.Checked()) FileList.Sort();
    FileList.EndUpdate();
    fillcells();
    // Sizes are looked up by accepted path, not by walking FileList, which also holds files added
    // earlier and already counted.
    for (const std::string* p : accepted) TotalFileSize += SysInfo->FileSizeOf(*p);
  }
  if (n == 1) {
    LogDebug("[i] Added 1 file: " + ExtractNamePart(selection.front()));
  } else if (n > 1) {
    LogDebug("[i] Added " + IntToStr(n) + " files: " + ExtractNamePart(selection.front()) + " ... " +
             ExtractNamePart(selection[static_cast<std::size_t>(n - 1)]));
  } else {
    LogDebug("[i] No files added.");
  }
  RefreshStatus();
}

// Blanks the first two columns of each row but keeps the rows themselves.
void Tfrm_Main::ClearListButtonClick() {
  fnamelist.BeginUpdate();
  for (int r = 0; r < fnamelist.RowCount(); ++r) {
    fnamelist.SetCell(0, r, "");
    fnamelist.SetCell(1, r, "");
  }
  fnamelist.EndUpdate();
  FileList.Clear();
  run_.Forget(freeLater_);
  // Adding only ever increases this sum, so it must restart with the list; the dupe check picks
  // its progress step from it.
  TotalFileSize = 0;
  renchk.SetChecked(false);
  LogDebug("[D] Cleared file list.");
  RefreshStatus();
}

}  // namespace jov
