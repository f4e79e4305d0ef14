// The names the core gives to keys: "Delete", "Insert", "Space", "Enter", "Escape",
// "Left", "Right", and the virtual key code in decimal for any other key.
#pragma once

#include <string>

class QKeyEvent;

namespace jov::qt {

std::string KeyName(const QKeyEvent& event);

}  // namespace jov::qt
