// placeholder
#include "mainwindow/frm_main.h"

namespace jov {

// Defines three Tfrm_Main members with empty bodies, so calling them changes nothing.
void Tfrm_Main::WriteUndoRecord() {}
void Tfrm_Main::showUndoEntries() {}
void Tfrm_Main::ShowUndoRecord(const std::string&, int) {}

}  // namespace jov
