// Window translucency, the memory line of the Setup page, and the names of the
// running system.
#include "base/strconv.h"
#include "config/config_file.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/splash.h"

namespace jov {

namespace {
// The codes the start-up compares with 5: translucent windows are offered from 5 up.
constexpr int kCodeTranslucent = 7;
constexpr int kCodeOpaqueOnly = 3;
}  // namespace

void Tfrm_Main::alphaClick() {
  SetWindowAlpha(AlphaValueForPosition(alpha.Position()));
  alphaamt.SetCaption(IntToStr(alpha.Position()) + "%");
}

void Tfrm_Main::SetWindowAlpha(int alphaValue) {
  // Without translucent windows there is nothing to set.
  if (!svc_.translucency) return;
  Set(windowAlpha_, alphaValue & 0xFF);
}

void Tfrm_Main::doMemStatus() {
  if (!SysInfo) return;
  memstatus.SetCaption("Free RAM: " + IntToStr(SysInfo->dwAvailPhys() / 1024) + " out of " +
                       IntToStr(SysInfo->dwTotalPhys() / 1024) + " MB, " +
                       " Pagefile: " + IntToStr(SysInfo->dwAvailPageFile() / 1024) + " out of " +
                       IntToStr(SysInfo->dwTotalPageFile() / 1024) + " MB");
}

int Tfrm_Main::GetWinVersion() { return svc_.translucency ? kCodeTranslucent : kCodeOpaqueOnly; }

std::string Tfrm_Main::WinVersionName() {
  if (SysInfo) return SysInfo->OSVersion();
  return TtvAPIThing(svc_.mounts).OSVersion();
}

void Tfrm_Main::Delay(int seconds, int milliseconds) { jov::Delay(svc_.pump, seconds, milliseconds); }

}  // namespace jov
