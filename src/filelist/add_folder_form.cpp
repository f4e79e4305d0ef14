/*
 * Sets up the Add folder form and registers its check box with it.
 */
#include "filelist/add_folder_form.h"

#include "mainwindow/frm_main.h"

namespace jov {

// placeholder
TAddFolderForm::TAddFolderForm(Tfrm_Main& main) : TForm("AddFolderForm", "Add folder"), main_(main) {
  RegisterControl(cfgFolderRecurse);
  (void)main_;
}

}  // namespace jov
