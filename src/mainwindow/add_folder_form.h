// The Add folder dialog: a modeless window that adds the files of a folder tree that
// match a wildcard mask to the main window's file list.
#pragma once

#include <cstddef>
#include <string>

#include "controls/controls.h"
#include "filelist/folder_controls.h"

namespace jov {

class Tfrm_Main;

class TAddFolderForm : public TForm {
 private:
  Tfrm_Main& main_;  // first: the drive list below is made from its mount table

 public:
  explicit TAddFolderForm(Tfrm_Main& main);

  // ---- controls
  TLabel curdir{"curdir", ""};
  TDirectoryListBox dirbox1{"dirbox1"};
  TDriveComboBox drivebox1;
  TFileListBox FileListBox1{"FileListBox1"};
  TEditComboBox wildcard{"wildcard", {"*.*", "*.mp3"}};
  TLabel Label1{"Label1", "File mask:"};
  TCheckBox cfgFolderRecurse{"cfgFolderRecurse", "Add files in &Subfolders", true};
  TButton AddButton{"AddButton", "&Add"};
  TButton FinishButton{"FinishButton", "&Finish"};
  TButton CancelButton{"CancelButton", "&Cancel"};

  // Size of the window at start and its least size, for the view.
  int Height = 468;
  int MinWidth = 320;
  int MinHeight = 330;

  // Showing and hiding with the events the toolkit fires: a hidden window is shown
  // (OnShow) and activated (OnActivate); a visible one is only activated.
  void Show();
  // The window becomes the active one again (the user switches back to it).
  void Activate();
  // A visible window is hidden (OnHide).
  void Hide();

  // ---- handlers
  // At creation and at every activation: back to the folder shown when last hidden.
  void init();
  void FormShow();
  void FormHide();
  void FormClose();
  void AddButtonClick();
  void FinishButtonClick();
  void CancelButtonClick();
  // Enter, Space, Left and Right open the highlighted folder.
  void dirbox1keydown(const std::string& key);

  // Adds the files of the folder that match the mask of wildcard, depth first into
  // its subfolders when cfgFolderRecurse is checked. Symbolic links to folders are not
  // followed, subfolders on a mount that is not a fixed disk are left out, and a
  // folder that cannot be listed adds nothing. The grid follows after every folder.
  // True when the user stopped the scan.
  bool ScanFolder(const std::string& folder);
};

}  // namespace jov
