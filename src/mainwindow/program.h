// The program entry: the application, the splash window and the main window.
#pragma once

#include <memory>
#include <string>

#include "mainwindow/frm_main.h"

namespace jov {

// Starts the program as its entry point does: firstParam is the first command-line
// parameter ("/QUIETGO" skips the splash pause). Returns the initialised main window.
std::unique_ptr<Tfrm_Main> StartProgram(const Services& services, const std::string& firstParam);

}  // namespace jov
