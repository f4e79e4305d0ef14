#include "mainwindow/splash.h"

#include <chrono>
#include <thread>

#include "base/strconv.h"
#include "base/unicase.h"
#include "platform/tvapithing.h"

namespace jov {

void Delay(MessagePump& pump, int seconds, int milliseconds) {
  // A steady clock: setting the wall clock back must not stretch the pause.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds) + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < end) {
    pump.ProcessMessages();
    // A short nap between two rounds keeps the wait from burning a processor.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

Tfrm_SplashScreen::Tfrm_SplashScreen(const MountTable& mounts, MessagePump& pump)
    : TForm("frm_SplashScreen", "Initializing JOV ..."), mounts_(mounts), pump_(pump) {
  RegisterControl(backdrop);
  RegisterControl(vText);
}

void Tfrm_SplashScreen::init(const std::string& firstParam) {
  const TtvAPIThing sysInfo(mounts_);
  FixedFileInfo info;
  sysInfo.ReadVersionInfo(std::string(), info);
  std::string build = IntToStr(info.dwFileVersionLS & 0xFFFF);
  if (build.size() < 3) build.insert(0, 3 - build.size(), '0');
  vText.SetCaption(IntToStr(info.dwFileVersionMS >> 16) + "." + IntToStr(info.dwFileVersionMS & 0xFFFF) + "." +
                   IntToStr(info.dwFileVersionLS >> 16) + "." + build);
  if (AsciiUpper(firstParam) != kQuietSwitch) {
    paused_ = true;
    Delay(pump_, 1, 500);
  }
  released_ = true;
  SetVisible(false);
}

}  // namespace jov
