// The program entry: the application, the splash window and the main window.
#pragma once

#include <memory>
#include <string>

#include "mainwindow/frm_main.h"

namespace jov {

// The application's title, shown in the task bar and on the error boxes.
constexpr const char* kApplicationTitle = kAppTitle;

// Starts the program as its entry point does: the splash window shows the version and
// pauses for 1.5 seconds (processing window messages through services.pump) unless
// firstParam, the first command-line parameter, is "/QUIETGO" in any letter case; then
// the main window is created and initialised. An error of the start-up goes to the
// error box and the window lives on. The Add folder dialog comes with the main window.
std::unique_ptr<Tfrm_Main> StartProgram(const Services& services, const std::string& firstParam);

}  // namespace jov
