// placeholder
#include "mainwindow/frm_main.h"

namespace jov {

void Tfrm_Main::PreviewFiles() {}
void Tfrm_Main::showchangedClick() {}
void Tfrm_Main::showlocationClick() {}
void Tfrm_Main::FillPreview() {}

}  // namespace jov
