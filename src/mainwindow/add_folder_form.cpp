#include "mainwindow/add_folder_form.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/strconv.h"
#include "filelist/mask.h"
#include "mainwindow/frm_main.h"

namespace jov {

namespace {

std::string WorkingFolder() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string("/") : NormalFolder(cwd.string());
}

// The entries of a folder that the scan acts on, in the order of the listing; the
// names share one buffer, so a folder costs a few allocations, not several a file.
struct FolderListing {
  struct Item {
    std::size_t offset = 0, length = 0;
    bool folder = false;
    bool maskError = false;  // files: the mask was taken as an error for this name
    std::int64_t size = 0;   // files: the low 32 bits of the size, sign-extended
  };
  std::string names;
  std::vector<Item> items;

  void Add(std::string_view name, bool folder, std::int64_t size, bool maskError) {
    items.push_back({names.size(), name.size(), folder, maskError, size});
    names += name;
  }
  std::string_view Name(const Item& item) const { return std::string_view(names).substr(item.offset, item.length); }
};

// Sets *flag when FileMatchesMask reports an erroneous mask.
class MaskErrorFlag {
 public:
  MaskErrorFlag() : report_([this](const std::string&) { *flag_ = true; }) {}
  MaskErrorFlag(const MaskErrorFlag&) = delete;
  MaskErrorFlag& operator=(const MaskErrorFlag&) = delete;
  const std::function<void(const std::string&)>& For(bool& flag) {
    flag = false;
    flag_ = &flag;
    return report_;
  }

 private:
  bool* flag_ = nullptr;
  std::function<void(const std::string&)> report_;
};

// The entries of a folder that a scan acts on: its subfolders when recursing, and the
// regular files (or links to them) whose names match the mask. The listing is read
// whole and closed before any subfolder is entered, so a deep tree holds one open
// folder at a time. The top folder may be a link to a folder; the ones below are
// entered only as real folders. A folder that cannot be listed gives nothing. Sizes
// are read relative to the open folder, so the kernel does not walk the path again.
FolderListing ReadFolder(FileSystem& fs, const std::string& folder, bool top, bool recurse, const std::string& mask,
                         MaskErrorFlag& maskError) {
  FolderListing listing;
  const int fd = fs.Open(folder, O_RDONLY | O_DIRECTORY | (top ? 0 : O_NOFOLLOW));
  if (fd < 0) return listing;
  std::string name;  // the seam takes names as strings: one buffer for the folder
  fs.ReadDir(fd, [&](const DirEntry& e) {
    unsigned char type = e.type;
    struct stat st {};
    bool haveStat = false;
    if (type == DT_UNKNOWN) {
      name.assign(e.name);
      if (fs.StatAt(fd, name, st, AT_SYMLINK_NOFOLLOW) != 0) return;
      haveStat = true;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      if (recurse) listing.Add(e.name, true, 0, false);
      return;
    }
    // Devices, pipes and sockets are not files to rename; links count as what they
    // point to, and links to folders are not followed.
    if (type != DT_REG && type != DT_LNK) return;
    bool badMask = false;
    if (!FileMatchesMask(e.name, mask, maskError.For(badMask))) return;
    if (type == DT_LNK || !haveStat) {
      name.assign(e.name);
      if (fs.StatAt(fd, name, st, 0) != 0 || !S_ISREG(st.st_mode)) return;
    }
    listing.Add(e.name, false, static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size)), badMask);
  });
  fs.Close(fd);
  return listing;
}

}  // namespace

struct TAddFolderForm::Scan {
  std::string mask;
  bool recurse = true;
  int depth = 0;
  MaskErrorFlag maskError;
};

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
  if (f.Svc().mounts.DriveTypeOf(folder) != kDriveFixed) {
    f.SetStatus("Dir " + folder + " is not in a hard drive!");
    return;
  }
  ScanFolder(folder);
  if (f.cfgAutoSort.Checked()) {
    f.FileList.BeginUpdate();
    f.FileList.Sort();
    f.FileList.EndUpdate();
    f.fillcells();
  }
  f.LogDebug("Added directory " + folder);
}

void TAddFolderForm::ScanFolder(const std::string& folder) {
  Scan scan;
  scan.mask = wildcard.Text().empty() ? "*.*" : wildcard.Text();
  scan.recurse = cfgFolderRecurse.Checked();
  ScanOne(folder, scan);
}

void TAddFolderForm::ScanOne(const std::string& folder, Scan& scan) {
  Tfrm_Main& f = main_;
  f.FileList.BeginUpdate();
  {
    const std::unique_ptr<TFileList, void (*)(TFileList*)> endUpdate(&f.FileList, [](TFileList* l) { l->EndUpdate(); });
    if (!folder.empty()) {
      const FolderListing listing =
          ReadFolder(f.Svc().fs, folder, scan.depth == 0, scan.recurse, scan.mask, scan.maskError);
      std::string path = folder.back() == '/' ? folder : folder + "/";
      const std::size_t prefix = path.size();
      for (const FolderListing::Item& entry : listing.items) {
        path.resize(prefix);
        path += listing.Name(entry);
        if (entry.folder) {
          // A subfolder may be the mount point of a network share, an optical disc or
          // a pseudo file system: only fixed disks are scanned.
          if (f.Svc().mounts.DriveTypeOf(path) == kDriveFixed) {
            ++scan.depth;
            ScanOne(path, scan);
            --scan.depth;
          }
          continue;
        }
        if (entry.maskError) f.LogDebug(std::string(kMaskErrorLine));
        f.TotalFileSize += entry.size;
        f.AddToFileList(path);
      }
    }
  }
  // The grid refill writes only the rows this folder added.
  f.RefreshStatus();
}

}  // namespace jov
