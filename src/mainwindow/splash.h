// The splash window: shows the program's version while the program starts, and
// waits a moment unless the quiet switch is given.
#pragma once

#include <string>

#include "controls/controls.h"
#include "mainwindow/dialogs.h"
#include "platform/mounts.h"

namespace jov {

// The switch that skips the splash pause, in any letter case.
constexpr const char* kQuietSwitch = "/QUIETGO";

// Waits for the given time while pending window messages go on being processed.
void Delay(MessagePump& pump, int seconds, int milliseconds);

class Tfrm_SplashScreen : public TForm {
 public:
  Tfrm_SplashScreen(const MountTable& mounts, MessagePump& pump);

  // Design settings: no border, translucent, at its designed place.
  static constexpr int kClientWidth = 397;
  static constexpr int kClientHeight = 360;
  static constexpr int kLeft = 404;
  static constexpr int kTop = 107;
  static constexpr int kAlphaBlendValue = 200;

  Control backdrop{"backdrop"};
  TLabel vText{"vText", "0.0.0.000"};

  // On activation: shows the version, pauses unless firstParam is the quiet switch,
  // then releases the window.
  void init(const std::string& firstParam);
  bool Released() const { return released_; }
  bool Paused() const { return paused_; }

 private:
  const MountTable& mounts_;
  MessagePump& pump_;
  bool released_ = false;
  bool paused_ = false;
};

}  // namespace jov
