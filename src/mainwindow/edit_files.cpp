// Editing the file list in its grid: deleting rows, renaming one file on disk, and
// faster scrolling with the mouse wheel; and opening the Add folder dialog.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/strconv.h"
#include "filelist/folder_controls.h"
#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"

namespace jov {

namespace {

// Up to this many rows are deleted one by one; more are dropped in one pass.
constexpr int kFewRows = 32;
constexpr int kWheelStep = 10;

void DeleteSelectedRows(Tfrm_Main& f) {
  f.FileList.BeginUpdate();
  const int top = f.fnamelist.SelTop();
  // Rows past the end of the list (the grid keeps one row when it is empty) stay.
  const int last = std::min(f.fnamelist.SelBottom(), static_cast<int>(f.FileList.Count()) - 1);
  if (top >= 0 && last >= top) {
    // Highest row first, so the lower indexes stay valid.
    for (int r = last; r >= top; --r) {
      f.LogDebug("[i] Deleting row " + IntToStr(r) + ": " + f.FileList[static_cast<std::size_t>(r)] + " - " +
                 f.fnamelist.Cell(1, r));
    }
    if (last - top + 1 <= kFewRows) {
      for (int r = last; r >= top; --r) f.FileList.Delete(static_cast<std::size_t>(r));
    } else {
      const auto& all = f.FileList.Entries();
      std::vector<std::string> kept(all.begin(), all.begin() + top);
      kept.insert(kept.end(), all.begin() + last + 1, all.end());
      f.FileList.Replace(std::move(kept));
    }
  }
  f.FileList.EndUpdate();
  f.RefreshStatus();
}

// A path as typed, taken against the working folder when it names no folder from "/".
std::string AgainstWorkingFolder(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return path;
  std::string base = cwd.string();
  if (base.back() != '/') base += '/';
  return base + path;
}

// Renames without ever replacing a file; a name given to itself is kept when the file
// is there.
bool RenameNoReplace(FileSystem& fs, const std::string& from, const std::string& to) {
  if (from == to) {
    struct stat st {};
    return fs.Stat(from, st) == 0;
  }
  return fs.Rename(from, to) == 0;
}

void RenameSelectedFile(Tfrm_Main& f) {
  const int top = f.fnamelist.SelTop();
  // Only a row that shows an entry of the list: a row past its end may still show the
  // text of an entry deleted earlier.
  if (top < 0 || static_cast<std::size_t>(top) >= f.FileList.Count()) return;
  const std::string p = f.fnamelist.Cell(1, top);
  const std::optional<std::string> typed = f.Svc().dialogs.InputBox("Rename file", "Rename file to:", p);
  // The list keeps full paths, so a relative name is stored as the file it renamed to.
  const std::string t = AgainstWorkingFolder(typed.value_or(p));
  f.ClearReadOnly(p);
  if (RenameNoReplace(f.Svc().fs, AgainstWorkingFolder(p), t)) {
    f.FileList.BeginUpdate();
    f.FileList.Set(static_cast<std::size_t>(top), t);
    f.FileList.EndUpdate();
    f.SetStatus("Renamed file!");
  } else {
    f.LogDebug("[!] Error renaming file!");
    f.Svc().dialogs.MessageBox(kAppTitle, "Error renaming file!", BoxKind::kPlain);
  }
}

}  // namespace

void Tfrm_Main::AddFolderButtonClick() {
  AddFolderForm->Show();
  AddFolderForm->curdir.SetCaption("");
}

void Tfrm_Main::EraseFiles(const std::string& key) {
  if (KeyIs(key, "Delete", 46)) {
    DeleteSelectedRows(*this);
  } else if (KeyIs(key, "Insert", 45) || KeyIs(key, "Space", 32)) {
    RenameSelectedFile(*this);
  }
  fillcells();
}

bool Tfrm_Main::ClearReadOnly(const std::string& path) {
  if (!cfgRemoveRO.Checked()) return false;
  struct stat st {};
  if (svc_.fs.Stat(path, st) != 0) return false;
  // Read-only is a missing write bit for the owner.
  if ((st.st_mode & S_IWUSR) != 0) return false;
  // Nothing is counted or logged for a bit that could not be changed.
  if (svc_.fs.Chmod(path, (st.st_mode & 07777) | S_IWUSR) != 0) return false;
  ++RunStats.readOnly;
  LogDebug("[!] " + path + ": Removed R/O attribute.");
  return true;
}

// The grid's own wheel handling runs as well: these handlers only move the view.
void Tfrm_Main::fnamelistMouseWheelDown() {
  const int rows = fnamelist.RowCount();
  fnamelistTopRow = std::clamp(fnamelistTopRow, 0, rows - 1);
  // One row at least stays in view.
  if (fnamelistTopRow + kWheelStep < rows) fnamelistTopRow += kWheelStep;
}

void Tfrm_Main::fnamelistMouseWheelUp() {
  const int rows = fnamelist.RowCount();
  fnamelistTopRow = std::max(std::min(fnamelistTopRow, rows - 1) - kWheelStep, 0);
}

}  // namespace jov
