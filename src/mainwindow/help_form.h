// The conversion-types help window: a fixed text, opened beside the parameter edits
// by the small "?" button, which stays greyed while the window is open.
#pragma once

#include <string>
#include <vector>

#include "controls/controls.h"

namespace jov {

// A memo that takes clicks.
class TClickMemo : public TMemo {
 public:
  using TMemo::TMemo;
  Handler OnClick;
  bool UserClick() override;
};

class TForm4 : public TForm {
 public:
  TForm4();

  static constexpr int kClientWidth = 403;
  static constexpr int kClientHeight = 289;

  TClickMemo Memo1{"Memo1"};

  // The window was closed (its close box or a click into its text); the main window
  // binds the handler that gives its button back.
  Handler OnClose;

  // A click into the text closes the window.
  void deinit();
  // Hides the window and fires OnClose; a hidden window stays hidden.
  void Close();
};

// The help text, line by line.
const std::vector<std::string>& ConvHelpLines();

}  // namespace jov
