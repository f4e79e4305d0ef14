// placeholder
#include "mainwindow/frm_main.h"

namespace jov {

// An empty body: a call returns at once, changing nothing.
void Tfrm_Main::DupeCheckButtonClick() {}
void Tfrm_Main::checkabort(const std::string&) {}

}  // namespace jov
