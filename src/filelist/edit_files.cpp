// placeholder
#include "mainwindow/frm_main.h"

namespace jov {

void Tfrm_Main::AddFolderButtonClick() {}
void Tfrm_Main::EraseFiles(const std::string&) {}
// Answers false for every name, without looking at the file.
bool Tfrm_Main::ClearReadOnly(const std::string&) { return false; }
void Tfrm_Main::fnamelistMouseWheelDown() {}
void Tfrm_Main::fnamelistMouseWheelUp() {}

}  // namespace jov
