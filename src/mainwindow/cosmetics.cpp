// placeholder
#include "mainwindow/frm_main.h"

namespace jov {

void Tfrm_Main::alphaClick() {}
void Tfrm_Main::SetWindowAlpha(int) {}
void Tfrm_Main::doMemStatus() {}
int Tfrm_Main::GetWinVersion() { return 0; }
std::string Tfrm_Main::WinVersionName() { return {}; }
void Tfrm_Main::Delay(int, int) {}

}  // namespace jov
