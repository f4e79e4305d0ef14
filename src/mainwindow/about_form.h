// The About window: a picture with the credits over it, shown modally from the main
// window's "About..." button.
#pragma once

#include <string>
#include <vector>

#include "controls/controls.h"

namespace jov {

class TForm2 : public TForm {
 public:
  TForm2();

  static constexpr int kClientWidth = 360;
  static constexpr int kClientHeight = 523;

  Control Image1{"Image1"};
  TMemo Memo1{"Memo1"};
  TButton Button1{"Button1", "&OK, go back please."};
  TButton Button2{"Button2", "Support public nudity"};

  // 1 (OK) once Button1 has closed the window, 0 while it is open or after the close box.
  int ModalResult = 0;

  void Button1Click();
  // Hides the credits when they show, shows them when they are hidden.
  void Button2Click();
  // The close box: the window is hidden, never destroyed.
  void Close();
};

// The credits, one line each: product and build, makers, contact, testers, music,
// thanks and signature.
std::vector<std::string> AboutCredits();

}  // namespace jov
