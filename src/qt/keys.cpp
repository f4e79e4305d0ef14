/*
 * Maps a Qt key event to the string the core's key handlers expect, trying the named keys first
 * and then decimal codes. Modifiers are not looked at.
 */
#include "qt/keys.h"

#include <QKeyEvent>

namespace jov::qt {

std::string KeyName(const QKeyEvent& event) {
  const int key = event.key();
  switch (key) {
    case Qt::Key_Delete:
      return "Delete";
    case Qt::Key_Insert:
      return "Insert";
    case Qt::Key_Space:
      return "Space";
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return "Enter";
    case Qt::Key_Escape:
      return "Escape";
    case Qt::Key_Left:
      return "Left";
    case Qt::Key_Right:
      return "Right";
    default:
      break;
  }
  // The virtual key codes the handlers know, for the other keys a user presses.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::to_string(key);
  // Qt's codes for letters and digits equal the virtual key codes: A gives "65", 5 gives "53".
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::to_string(key);
  // F1 is 112, so F5 gives 112 + 4 = "116".
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return std::to_string(112 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace:
      return "8";
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, a key of its own.
    case Qt::Key_Backtab:
      return "9";
    case Qt::Key_Shift:
      return "16";
    case Qt::Key_Control:
      return "17";
    case Qt::Key_Alt:
      return "18";
    case Qt::Key_PageUp:
      return "33";
    case Qt::Key_PageDown:
      return "34";
    case Qt::Key_End:
      return "35";
    case Qt::Key_Home:
      return "36";
    case Qt::Key_Up:
      return "38";
    case Qt::Key_Down:
      return "40";
    default:
      // Stands for a key without a mapping here, such as punctuation.
      return "0";
  }
}

}  // namespace jov::qt
