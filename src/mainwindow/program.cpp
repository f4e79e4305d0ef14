#include "mainwindow/program.h"

namespace jov {

std::unique_ptr<Tfrm_Main> StartProgram(const Services& services, const std::string& /*firstParam*/) {
  auto form = std::make_unique<Tfrm_Main>(services);
  // An error of the start-up goes to the error box; the window lives on.
  try {
    form->Init();
  } catch (const std::exception& e) {
    form->ShowException(e);
  }
  return form;
}

}  // namespace jov
