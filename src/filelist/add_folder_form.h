// The Add folder dialog: a modeless window that adds the files of a folder tree that
// match a wildcard mask to the main window's file list.
#pragma once

#include "controls/controls.h"

namespace jov {

class Tfrm_Main;

class TAddFolderForm : public TForm {
 public:
  explicit TAddFolderForm(Tfrm_Main& main);

  TCheckBox cfgFolderRecurse{"cfgFolderRecurse", "Recurse subfolders", true};

 private:
  Tfrm_Main& main_;
};

}  // namespace jov
