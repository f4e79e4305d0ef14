// placeholder
#include "mainwindow/frm_main.h"

namespace jov {

// Both handlers have empty bodies, so calling them changes nothing.
void Tfrm_Main::SaveFiltersButtonClick() {}
void Tfrm_Main::LoadFiltersButtonClick() {}

}  // namespace jov
