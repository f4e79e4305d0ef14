/*
 * Builds the help window afresh for each click on its button. The click handler creates a TForm4,
 * binds its events to the main window, disables the button and shows the form modeless. A click
 * into the text and CloseRequest both end in Close(), which hides the form and fires OnClose; the
 * handler bound there enables the button again.
 */
#include "mainwindow/help_form.h"

#include "mainwindow/frm_main.h"

namespace jov {

bool TClickMemo::UserClick() {
  if (OnClick) OnClick();
  return true;
}

const std::vector<std::string>& ConvHelpLines() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> lines = {
      "Prefix / Suffix:  Adds a prefix (beginning) or suffix (ending of filename).",
      "Replace:          Replaces the first occurence of parameter 1 with ",
      "parameter 2.",
      "MultiReplace:  Replaces any character found in the parameter 1 set with its",
      "                        corresponding character in parameter 2.  Example: Filename",
      "                        \"arxeiaki.doc\" with set1: \"abcde\" and set2: \"12345\" will ",
      "                        become \"1rx5i1ki.doc\" (file extension is not affected).",
      "Remove track#: Removes several formats of track numbers found in ",
      "                        filenames such as \"(01)\", \"- 01 -\" and so on.",
      "Case:               Changes filenames' case to either lower, upper or mixed",
      "                        (first letter of each word is capital).",
      "Add comment: Replaces ID3 comment in MP3 files. If an ID3 tag does not",
      "                        exist, the file is untouched, except if you check the \"Add ",
      "                        ID3 tag if empty\" checkbox in Setup.",
      "Tag to filename: Renames (MP3 only) file according to its ID3 tag. If a tag ",
      "                        does not exist, the filename is not changed.",
      "Greek->Latin:  Performs a conversion of Windows Greek filenames to ",
      "                        Latin letters (Greeklish). This was asked by many Greek people.",
      "File -> Tag:     Saves the Artist and Track name into the ID3 tag. If the file",
      "                        name contains more than one dash (-), the program cannot",
      "                        resolve the Artist and Track name, and it does nothing.",
      "Add Spaces:    Adds spaces to glued dashes found usually in MP3 files.",
      "Regex replace: Replaces matches; $1, ${name}: groups. Number: \"## - *\", @ per folder.",
  };
  return lines;
}

TForm4::TForm4() : TForm("Form4", "..: About conversion types :..") {
  RegisterControl(Memo1);
  SetVisible(false);
  Memo1.SetWidth(kClientWidth);
  for (const std::string& line : ConvHelpLines()) Memo1.Add(line);
  // Both handlers hold this form's address, so the form must not be copied or moved once built.
  Memo1.OnClick = [this] { deinit(); };
  CloseRequest = [this] { Close(); };
}

void TForm4::deinit() { Close(); }

void TForm4::Close() {
  // Lets OnClose fire once per showing: a second Close(), even one made from inside the handler,
  // finds the form hidden and returns.
  if (!Visible()) return;
  SetVisible(false);
  if (OnClose) OnClose();
}

void Tfrm_Main::ConvHelpButtonClick() {
  Form4 = std::make_shared<TForm4>();
  Form4->ShowRequest = [this] { ConvHelpButton.Click(); };
  Form4->OnClose = [this] { ConvHelpButton.SetEnabled(true); };
  RegisterControl(*Form4);
  // One help window at a time.
  ConvHelpButton.SetEnabled(false);
  // Close() does nothing on a hidden form, so without this the button would stay disabled.
  Form4->SetVisible(true);
  // Beside the parameter edits: the top of the first, 20 pixels right of the second.
  Form4->Left = Left + ConvText2.Left + 20;
  Form4->Top = Top + ConvText1.Top;
  svc_.dialogs.ShowModeless(Form4);
}

}  // namespace jov
