#include "mainwindow/add_folder_form.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/strconv.h"
#include "filelist/folder_scan.h"
#include "filelist/mask.h"
#include "mainwindow/frm_main.h"

namespace jov {

namespace {

std::string WorkingFolder() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string("/") : NormalFolder(cwd.string());
}

}  // namespace

TAddFolderForm::TAddFolderForm(Tfrm_Main& main)
    : TForm("AddFolderForm", "Add folder"), main_(main), drivebox1("drivebox1", main.Svc().mounts, dirbox1) {
  SetVisible(false);
  SetWidth(455);
  curdir.SetWidth(455);
  for (Control* c : std::initializer_list<Control*>{&curdir, &drivebox1, &dirbox1, &FileListBox1, &wildcard, &Label1,
                                                    &cfgFolderRecurse, &AddButton, &FinishButton, &CancelButton}) {
    RegisterControl(*c);
  }
  FileListBox1.SetDirectory(dirbox1.Directory());

  // The folder list drives the label above it and the file list beside it.
  dirbox1.OnChange = [this] {
    curdir.SetCaption(dirbox1.Directory());
    FileListBox1.SetDirectory(dirbox1.Directory());
  };
  dirbox1.OnKeyDown = [this](const std::string& key) {
    dirbox1keydown(key);
    dirbox1.ListKeyDown(key);
  };
  drivebox1.OnKeyDown = [this](const std::string&) { drivebox1.SetDroppedDown(true); };
  AddButton.OnClick = [this] { AddButtonClick(); };
  FinishButton.OnClick = [this] { FinishButtonClick(); };
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  // Enter anywhere else in the window presses the default button.
  OnKeyDown = [this](const std::string& key) {
    if (KeyIs(key, "Enter", 13)) AddButton.Click();
  };
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { init(); };
  OnHide = [this] { FormHide(); };
  ShowRequest = [this] { main_.AddFolderButtonClick(); };
  CloseRequest = [this] { FormClose(); };
  init();
}

void TAddFolderForm::Show() {
  if (!Visible()) {
    SetVisible(true);
    if (OnShow) OnShow();
  }
  Activate();
}

void TAddFolderForm::Activate() {
  if (OnActivate) OnActivate();
}

void TAddFolderForm::Hide() {
  if (!Visible()) return;
  SetVisible(false);
  if (OnHide) OnHide();
}

void TAddFolderForm::init() {
  if (!main_.AddFolderDir.empty()) dirbox1.SetDirectory(main_.AddFolderDir);
  curdir.SetCaption(dirbox1.Directory());
}

void TAddFolderForm::FormShow() {
  const std::string cwd = WorkingFolder();
  curdir.SetCaption(cwd);
  cfgFolderRecurse.SetChecked(true);
  dirbox1.SetDirectory(cwd);
}

void TAddFolderForm::FormHide() {
  curdir.SetCaption("");
  cfgFolderRecurse.SetChecked(true);
  main_.AddFolderDir = dirbox1.Directory();
  dirbox1.SetDirectory(main_.StartupDir);
}

void TAddFolderForm::FormClose() { Hide(); }
void TAddFolderForm::FinishButtonClick() { Hide(); }
void TAddFolderForm::CancelButtonClick() { Hide(); }

void TAddFolderForm::dirbox1keydown(const std::string& key) {
  if (KeyIs(key, "Enter", 13) || KeyIs(key, "Space", 32) || KeyIs(key, "Right", 39) || KeyIs(key, "Left", 37)) {
    dirbox1.OpenCurrent();
  }
}

void TAddFolderForm::AddButtonClick() {
  Tfrm_Main& f = main_;
  // Hidden so that it is not redrawn during the scan; shown again however it ends.
  f.fnamelist.SetVisible(false);
  const std::unique_ptr<TStringGrid, void (*)(TStringGrid*)> reshow(&f.fnamelist,
                                                                    [](TStringGrid* g) { g->SetVisible(true); });
  const std::string folder = dirbox1.Directory();
  if (!f.Svc().fs.DirectoryExists(folder)) return;
  if (!f.DriveAccepted(folder)) {
    f.SetStatus("Dir " + folder + " is not in a hard drive!");
    return;
  }
  const std::string status = f.status.Panel(2);
  const bool stopped = [&] {
    const BusyStep busy(f);
    return ScanFolder(folder);
  }();
  f.SetStatus(status);  // the count of files is the panels' to tell
  if (stopped)
    f.LogDebug("[!] Adding stopped: " + IntToStr(static_cast<std::int64_t>(f.FileList.Count())) + " files listed.");
  if (f.cfgAutoSort.Checked()) {
    f.FileList.BeginUpdate();
    f.FileList.Sort();
    f.FileList.EndUpdate();
    f.fillcells();
  }
  f.LogDebug("Added directory " + folder);
}

bool TAddFolderForm::ScanFolder(const std::string& folder) {
  Tfrm_Main& f = main_;
  const std::string mask = wildcard.Text().empty() ? "*.*" : wildcard.Text();
  FolderScanRules rules;
  rules.listing.recurse = cfgFolderRecurse.Checked();
  rules.listing.sizes = true;
  // A subfolder may be the mount point of a network share, an optical disc or a pseudo
  // file system: only fixed disks are scanned, unless any drive is allowed.
  // Read once: helper threads ask it.
  const bool anyDrive = f.cfgAnyDrive.Checked();
  rules.drive = [anyDrive](int type) { return anyDrive || type == kDriveFixed; };
  rules.listing.takes = [&mask](std::string_view name, bool isFolder, bool& mark) {
    return isFolder || FileMatchesMask(name, mask, [&mark](const std::string&) { mark = true; });
  };
  FolderScanCalls calls;
  std::string path;
  bool stopped = false;
  std::size_t seen = 0;
  calls.file = [&](const std::string& in, const FolderListing& listing, const FolderListing::Item& entry) {
    path.assign(in);
    path += listing.Name(entry);
    if (entry.marked) f.LogDebug(std::string(kMaskErrorLine));
    f.TotalFileSize += entry.size;
    f.AddToFileList(path);
    if ((++seen & 1023) == 0 && !f.ShowProgress("Adding files", f.FileList.Count())) stopped = true;
  };
  // The grid refill writes only the rows each folder added; Escape is taken between
  // folders, and the files of the folders read so far stay listed.
  calls.done = [&](const std::string&) {
    f.RefreshStatus();
    if (!f.ShowProgress("Adding files", f.FileList.Count())) stopped = true;
  };
  calls.stop = [&stopped] { return stopped; };
  f.FileList.BeginUpdate();
  const std::unique_ptr<TFileList, void (*)(TFileList*)> endUpdate(&f.FileList, [](TFileList* l) { l->EndUpdate(); });
  if (!folder.empty()) jov::ScanFolder(f.Svc().fs, f.Svc().mounts, folder, rules, calls);
  return stopped;
}

}  // namespace jov
