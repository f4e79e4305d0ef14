/*
 * Destroys the splash before building the main window, then hands the caller a visible form even
 * when Init throws a std::exception.
 */
#include "mainwindow/program.h"

#include "mainwindow/splash.h"

namespace jov {

std::unique_ptr<Tfrm_Main> StartProgram(const Services& services, const std::string& firstParam) {
  {
    Tfrm_SplashScreen splash(services.mounts, services.pump);
    splash.init(firstParam);
  }
  auto form = std::make_unique<Tfrm_Main>(services);
  try {
    form->Init();
  } catch (const std::exception& e) {
    form->ShowException(e);
  }
  form->SetVisible(true);
  return form;
}

}  // namespace jov
