// placeholder
#include "mainwindow/frm_main.h"

namespace jov {

void Tfrm_Main::SaveConfig() {}
void Tfrm_Main::LoadConfig() {}
void Tfrm_Main::SaveConfigButtonClick() {}
void Tfrm_Main::LoadConfigButtonClick() {}
void Tfrm_Main::ExitCleanup() {}

}  // namespace jov
