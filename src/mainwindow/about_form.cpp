/*
 * Builds the credits text and the window that shows it, and opens that window from the main form.
 * aboutButtonClick makes a fresh TForm2, whose constructor fills Memo1 from AboutCredits and wires
 * the buttons; the form is then registered, made visible and handed to ShowModal. Button1 and the
 * close box both end it by hiding it, but the close box leaves ModalResult at 0.
 */
#include "mainwindow/about_form.h"

#include "base/strconv.h"
#include "mainwindow/frm_main.h"
#include "platform/jov_version.h"

#ifndef JOV_BUILD_DATE
// A definition given by the build must be a quoted string, since it is joined to a std::string
// below.
#define JOV_BUILD_DATE "unknown date"
#endif

namespace jov {

std::vector<std::string> AboutCredits() {
  const std::string version = IntToStr(kVersionMajor) + "." + IntToStr(kVersionMinor) + "." + IntToStr(kVersionRelease);
  return {
      "Orrin Jovaro " + version + ", build " + IntToStr(kVersionBuild) + " (" + JOV_BUILD_DATE + ")",
      "Written 2024-2026 by the Jovaro developers.",
      "Free software under the GNU GPL, version 3 or later.",
      "",
      "Suggestions, complaints and renaming horror stories",
      "are all welcome:",
      "  e-mail:   through the project's issue tracker",
      "  messages: the same tracker, any time of day",
      "  chat:     #jovaro",
      "",
      "Beta testers:",
      "  the Jovaro developers and their CI machine",
      "  (web site: the project's repository)",
      "",
      "Music heard while this was written:",
      "  the hum of the build machine",
      "  rain on the window",
      "  a kettle, several times an hour",
      "",
      "Thanks to everyone who ever lost a file to a bad rename:",
      "this one is for you.",
      "",
      "    -- the Jovaro developers,",
      "       from many cities at once",
  };
}

TForm2::TForm2() : TForm("Form2", "..: About Orrin Jovaro :..") {
  for (Control* c : std::initializer_list<Control*>{&Image1, &Memo1, &Button1, &Button2}) RegisterControl(*c);
  SetVisible(false);
  Image1.SetWidth(kClientWidth);
  Memo1.SetWidth(361);
  Button1.SetWidth(217);
  Button2.SetWidth(145);
  for (const std::string& line : AboutCredits()) Memo1.Add(line);
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  CloseRequest = [this] { Close(); };
}

void TForm2::Button1Click() {
  // Set before the window is hidden, because hiding is what lets ShowModal return.
  ModalResult = 1;
  SetVisible(false);
}

void TForm2::Button2Click() { Memo1.SetVisible(!Memo1.Visible()); }

void TForm2::Close() { SetVisible(false); }

void Tfrm_Main::aboutButtonClick() {
  // A new window each time; the one closed last time stays hidden.
  Form2 = std::make_shared<TForm2>();
  Form2->ShowRequest = [this] { aboutButton.Click(); };
  RegisterControl(*Form2);
  Form2->SetVisible(true);
  // ShowModal needs a window that is already visible; without a display it returns at once, and
  // Form2 keeps the open window alive.
  svc_.dialogs.ShowModal(Form2);
}

}  // namespace jov
