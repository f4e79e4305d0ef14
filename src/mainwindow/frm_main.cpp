/*
 * Builds the main window, ties its controls to the command handlers and holds the helpers those
 * handlers share. The constructor registers the controls, sets their design values, makes the
 * child windows and binds the events last; from then on a control's event reaches its handler
 * through a lambda that holds the window. The handlers report back through the log, the status bar
 * and message boxes. Long work goes through ShowProgress or RunBeside, which keep calling the
 * message pump and watch AbortRequested, so that a stop asked for by the user can reach the work.
 */
#include "mainwindow/frm_main.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "base/strconv.h"
#include "filters/tag/id3rec.h"
#include "mainwindow/about_form.h"
#include "mainwindow/add_folder_form.h"
#include "mainwindow/help_form.h"
#include "platform/executor.h"

namespace jov {

// Services holds references, so the dialogs, pump, file system and mount table passed in must
// outlive the window. The lambdas set up here capture this, so they hold only while the window
// lives at the same address.
Tfrm_Main::Tfrm_Main(Services services)
    : TForm("frm_Main", kAppTitle), svc_(std::move(services)), tagBuf_(std::make_unique<ID3Rec>()) {
  // A new control in the class must be added here too, as nothing else registers it. The child
  // windows are registered further down, once they exist.
  for (Control* c : std::initializer_list<Control*>{&fnamelist,
                                                    &AddFilesButton,
                                                    &AddFolderButton,
                                                    &ClearListButton,
                                                    &DupeCheckButton,
                                                    &ConvHelpButton,
                                                    &ConvType,
                                                    &ConvOpt1,
                                                    &ConvOpt2,
                                                    &ConvText1,
                                                    &ConvText2,
                                                    &AddQueueButton,
                                                    &ClearQueueButton,
                                                    &LoadFiltersButton,
                                                    &SaveFiltersButton,
                                                    &renchk,
                                                    &gobutton,
                                                    &aboutButton,
                                                    &convq,
                                                    &showchanged,
                                                    &showlocation,
                                                    &FilesPreview,
                                                    &statsProcessed,
                                                    &statsChanged,
                                                    &statsRemainedSame,
                                                    &statsReadOnly,
                                                    &LoadConfigButton,
                                                    &SaveConfigButton,
                                                    &unknownArtist,
                                                    &unknownTitle,
                                                    &debugclear,
                                                    &alpha,
                                                    &dbug,
                                                    &defcomment,
                                                    &cfgDebug,
                                                    &cfgUndo,
                                                    &cfgAutoSort,
                                                    &cfgCaseSens,
                                                    &cfgRemoveRO,
                                                    &cfgAddtag,
                                                    &cfgAutoFormat,
                                                    &cfgTagv2,
                                                    &cfgUpdateFList,
                                                    &cfgAddDupePrefix,
                                                    &cfgAutoSaveConfig,
                                                    &cfgAnyDrive,
                                                    &Label7,
                                                    &alphaamt,
                                                    &memstatus,
                                                    &undo,
                                                    &UndoRunButton,
                                                    &status,
                                                    &PageControl1,
                                                    &TabSheet1,
                                                    &TabSheet3,
                                                    &TabSheet2,
                                                    &TabSheet4}) {
    RegisterControl(*c);
  }

  // Settings of the design.
  fnamelist.FixedCols = 1;
  // The grid shows the list's own paths: a million of them are not kept twice.
  fnamelist.ShowColumn(1, [this](std::size_t row) -> std::optional<std::string_view> {
    // The grid gets a view of the entry, not a copy, so it must not be held across a change of the
    // list. The bound test matters because the grid keeps one row even when the list is empty.
    if (row < FileList.Count()) return FileList[row];
    return std::nullopt;
  });
  convq.FixedCols = 1;
  convq.SetDefaultColWidth(139);
  ConvText1.SetWidth(137);
  ConvText2.SetWidth(137);
  // Design places, until a view lays the window out.
  ConvText1.Top = 308;
  ConvText2.Left = 304;
  FilesPreview.VertLines = true;
  // Row 0 is the heading, so the record shown in row r is entry r - 1 of undoRecordNames_, and a
  // selection counts as a record only from row 1 on.
  undo.FixedRows = 1;
  undo.SetDefaultColWidth(142);
  alpha.SetEnabled(false);
  Label7.SetEnabled(false);
  alphaamt.SetEnabled(false);
  // The order of these calls is not that of the sheets' numbers: Preview is TabSheet3 and comes
  // second, Setup is TabSheet2 and comes third.
  PageControl1.AddPage(&TabSheet1);
  PageControl1.AddPage(&TabSheet3);
  PageControl1.AddPage(&TabSheet2);
  PageControl1.AddPage(&TabSheet4);

  AddFilesButton.SetHint("Use this button to append selected files to the list.");
  AddFolderButton.SetHint("Append a whole folder or directory tree to the file list.");
  ClearListButton.SetHint("Clear the file list and start fresh.");
  DupeCheckButton.SetHint("Perform a CRC32 dupe check on the files in the list.");
  ConvHelpButton.SetHint("Help on conversion types");
  AddQueueButton.SetHint("Adds the current filter that is being filled in to the list.");
  ClearQueueButton.SetHint("Clears the conversion filter queue.");
  LoadFiltersButton.SetHint("Load filters from a file previously saved.");
  SaveFiltersButton.SetHint("Saves filters to a file.");
  renchk.SetHint(
      "If checked, the program actually applies the filters and changes file names. Otherwise, it runs on test mode "
      "and will display any possible errors..");
  gobutton.SetHint("This button starts processing.");
  UndoRunButton.SetHint("Renames the files of the selected run back to their old names.");
  aboutButton.SetHint("Shows not-really-helpful information on the author.");
  showchanged.SetHint("Show only modified files.");
  showlocation.SetHint("Shows full path of the files.");
  LoadConfigButton.SetHint("Loads the configuration from disk.");
  SaveConfigButton.SetHint(
      "Saves the configuration into jov.cfg, which if found, is automagically reloaded every time you start the "
      "program.");
  debugclear.SetHint("Clears debug window output.");
  alpha.SetHint("Use the arrows to increment or decrement the window alpha blending.");
  cfgDebug.SetHint("Enable debug information to be printed, for every action taken in the program.");
  cfgAnyDrive.SetHint(
      "Also add and rename files on USB sticks, memory cards, network shares and other drives that are not a fixed "
      "disk.");
  cfgUndo.SetHint("Enable Undo information to be saved. Will be implemented in future version.");
  cfgAutoSort.SetHint("Alphabetically sort the filelist each time new files/dirs are added.");
  cfgCaseSens.SetHint("When replacing, act case-sensitively when checked.");
  cfgRemoveRO.SetHint("Automatically remove Read-Only attribute from files, thus allowing them to be renamed.");
  cfgAddtag.SetHint("Add an ID3 tag to MP3 files when they don't contain it.");
  cfgAutoFormat.SetHint(
      "Automatically do \"Remove Track no\" & \"Add Spaces\" when doing a \"File -> Tag\" conversion.");
  cfgTagv2.SetHint("Use ID3v2 (extended) MP3 tags instead of ID3v1.");
  cfgUpdateFList.SetHint("Automagically update the file list with the converted filenames, ready for more processing!");
  cfgAddDupePrefix.SetHint(
      "When a duplicate file is found, an incrementing suffix will be added to the latter file (e.g. song00001.mp3, "
      "song00002.mp3 and so on). Yes there is a maximum of 99999 duplicate files :-)");
  cfgAutoSaveConfig.SetHint("Autosave configuration on program exit.");

  // Nothing opens here: the dialogs are plain state. The filter list handlers set InitialDir
  // before each Execute and read FileName after it.
  OpenDialog1.Name = "OpenDialog1";
  OpenDialog1.Title = "Add to file list";
  OpenDialog1.MultiSelect = true;
  OpenDialog1.MustExist = true;
  OpenDialog1.Filters = {{"All files (*.*)", "*.*"},
                         {"Audio files (WAV/MPx/VQF)", "*.WAV;*.MP2;*.MP3;*.MPA;*.VQF"},
                         {"Image files (JPG/GIF/PCX/PNG/PSD)", "*.JPG;*.GIF;*.PCX;*.PNG;*.PSD"},
                         {"Document files (TXT,DOC,ME,1ST,WRI,PDF,RTF)", "*.TXT;*.DOC;*.ME;*.1ST;*.WRI;*.PDF;*.RTF"}};
  SaveFiltersDlg.Name = "SaveFiltersDlg";
  SaveFiltersDlg.Title = "Save filters";
  SaveFiltersDlg.Filters = {{"Jovaro Conversion Filters (*.jvx)", "*.jvx"}};
  SaveFiltersDlg.DefaultExt = ".jvx";
  // A name to start from; SaveFiltersButtonClick writes nothing if the name comes back empty.
  SaveFiltersDlg.FileName = "Default";
  SaveFiltersDlg.Save = true;
  SaveFiltersDlg.OverwritePrompt = true;
  LoadFiltersDlg.Name = "LoadFiltersDlg";
  LoadFiltersDlg.Title = "Load filters";
  LoadFiltersDlg.Filters = {{"Jovaro Filters (*.jvx)", "*.jvx"}};
  LoadFiltersDlg.DefaultExt = ".jvx";
  // LoadFilterList still catches a failed open, since a file that exists may be unreadable or
  // vanish after it was chosen.
  LoadFiltersDlg.MustExist = true;

  AddFolderForm = std::make_unique<TAddFolderForm>(*this);
  RegisterControl(*AddFolderForm);
  // Hidden until their buttons make the first ones shown.
  Form2 = std::make_shared<TForm2>();
  // A request to show the window goes through the button's click, so it takes the same path as the
  // user's own click. Form4 does the same with the help button.
  Form2->ShowRequest = [this] { aboutButton.Click(); };
  RegisterControl(*Form2);
  Form4 = std::make_shared<TForm4>();
  Form4->ShowRequest = [this] { ConvHelpButton.Click(); };
  RegisterControl(*Form4);
  // Last, so that no handler bound there can run while the window is still half built.
  BindEvents();
}

// Defined here and not in the header because the unique_ptr to TAddFolderForm needs the complete
// type to delete it, and the header only declares that class.
Tfrm_Main::~Tfrm_Main() = default;

// Each call gives the same record, owned by the window. A routine that uses it shares it with the
// others and must not keep the reference past the window's life.
ID3Rec& Tfrm_Main::TagBuf() { return *tagBuf_; }

// The settings are copied from the controls at the time of the call, so a box ticked afterwards
// does not reach an environment already made. The window passes itself as the effects, which
// brings the routines' log lines, failure counts and file access back here.
ConvEnv Tfrm_Main::RoutineEnv() {
  ConvSettings s;
  s.caseSensitiveReplace = cfgCaseSens.Checked();
  s.renameChecked = renchk.Checked();
  s.addTagIfMissing = cfgAddtag.Checked();
  s.autoFormat = cfgAutoFormat.Checked();
  s.unknownArtist = unknownArtist.Text();
  s.unknownTitle = unknownTitle.Text();
  s.defaultComment = defcomment.Text();
  s.preferId3v2 = cfgTagv2.Checked();
  return ConvEnv(ConvQueue.slots, std::move(s), *this);
}

void Tfrm_Main::BindEvents() {
  fnamelist.OnClick = [this] { fillcells(); };
  AddFilesButton.OnClick = [this] { AddFilesButtonClick(); };
  ClearListButton.OnClick = [this] { ClearListButtonClick(); };
  ConvType.OnChange = [this] { UpdParameters(); };
  AddQueueButton.OnClick = [this] { AddQueueButtonClick(); };
  ClearQueueButton.OnClick = [this] { ClearQueueButtonClick(); };
  convq.OnRowMoved = [this](int from, int to) { moveConvRow(from, to); };
  gobutton.OnClick = [this] { gobuttonClick(); };
  debugclear.OnClick = [this] { debugclearClick(); };
  fnamelist.OnKeyDown = [this](const std::string& key) { EraseFiles(key); };
  fnamelist.OnMouseWheel = [this](bool down) { down ? fnamelistMouseWheelDown() : fnamelistMouseWheelUp(); };
  AddFolderButton.OnClick = [this] { AddFolderButtonClick(); };
  DupeCheckButton.OnClick = [this] { DupeCheckButtonClick(); };
  DupeCheckButton.OnKeyDown = [this](const std::string& key) { checkabort(key); };
  LoadFiltersButton.OnClick = [this] { LoadFiltersButtonClick(); };
  SaveFiltersButton.OnClick = [this] { SaveFiltersButtonClick(); };
  TabSheet3.OnEnter = [this] { PreviewFiles(); };
  showchanged.OnClick = [this] { showchangedClick(); };
  showlocation.OnClick = [this] { showlocationClick(); };
  TabSheet2.OnShow = [this] { doMemStatus(); };
  LoadConfigButton.OnClick = [this] { LoadConfigButtonClick(); };
  SaveConfigButton.OnClick = [this] { SaveConfigButtonClick(); };
  alpha.OnClick = [this] { alphaClick(); };
  TabSheet4.OnShow = [this] { showUndoEntries(); };
  aboutButton.OnClick = [this] { aboutButtonClick(); };
  ConvHelpButton.OnClick = [this] { ConvHelpButtonClick(); };
  UndoRunButton.OnClick = [this] { UndoRunButtonClick(); };
  cfgUndo.OnClick = [this] { cfgUndoClick(); };
  // Choosing a record gives the button back after an undo.
  undo.Subscribe([this] {
    // Subscribers may be told of changes other than a new selection, hence the test of the row;
    // the Enabled test avoids setting a button that is already on.
    if (undo.SelTop() >= 1 && !UndoRunButton.Enabled()) UndoRunButton.SetEnabled(true);
  });
}

// A quarter of the width for each of the four pages, less 11. The division drops the remainder:
// 800 and 803 both give 200 - 11 = 189. The smallest width with a positive result is 48.
void Tfrm_Main::fixTabWidths(int outerWidth) { PageControl1.TabWidth = outerWidth / 4 - 11; }

void Tfrm_Main::debugclearClick() { dbug.Clear(); }

// Lines sent while the box is off are dropped, not kept for later. The caller has built the text
// by then, so a call in a tight loop costs time even with the log off.
void Tfrm_Main::LogDebug(const std::string& text) {
  if (cfgDebug.Checked()) dbug.Add(text);
}

void Tfrm_Main::ShowError(const std::string& text) { svc_.dialogs.MessageBox("Error", text, BoxKind::kError); }

// Panels count from 0, so this is the last of the three. RunBeside saves and restores this same
// panel.
void Tfrm_Main::SetStatus(const std::string& text) { status.SetPanel(2, text); }

// Only the status text is held back by the clock; the pump is called every time. With calls 10 ms
// apart after a text was shown, those at 10 and 20 ms leave the text alone and the one at 30 ms
// replaces it.
bool Tfrm_Main::ShowProgress(const char* what, std::size_t done, std::size_t total) {
  using Clock = std::chrono::steady_clock;
  // A steady clock, so that setting the system time back cannot stop the updates.
  const Clock::time_point now = Clock::now();
  // A little more often than the window paints, so that each paint shows news; once
  // the user asked to stop, the status says so until the step ends.
  if (!AbortRequested && now - lastProgress_ >= std::chrono::milliseconds(25)) {
    lastProgress_ = now;
    std::string text = std::string(what) + ": " + IntToStr(static_cast<std::int64_t>(done));
    if (total != 0) text += " of " + IntToStr(static_cast<std::int64_t>(total));
    SetStatus(text);
  }
  svc_.pump.KeepAlive();
  // Read after the pump has run, so a stop asked for during that very call is already reported to
  // the caller.
  return !AbortRequested;
}

// The work runs on its own thread while this one loops over the pump until done is set, then waits
// for the thread, restores the status and raises what the work raised. Without a thread, both
// parts run here one after the other.
void Tfrm_Main::RunBeside(const std::string& text, const std::function<void(const std::atomic<bool>* stop)>& work,
                          const std::function<void()>& here, const std::function<void()>& progress) {
  std::exception_ptr raised;
  std::atomic<bool> done{false}, stop{false};
  // Declared after the flags and the exception slot that its function uses, so it is destroyed
  // before them.
  BackgroundTask task;
  if (CallsFromAnyThread(svc_.fs)) {
    try {
      task = BackgroundTask([&] {
        try {
          work(&stop);
        } catch (...) {
          // Kept for the calling thread, which raises it again once the task has ended.
          raised = std::current_exception();
        }
        // Set on both ways out, after raised is written; if a failure skipped it, the loop below
        // would never end.
        done = true;
      });
    } catch (const std::system_error&) {
      // No thread to be had: the work runs here, the window waits.
    }
  }
  // Reached when the file system may not be called from another thread or no thread could be
  // started. The work then gets stopRequest itself, which may be null, so it must test the pointer
  // before reading the flag. The progress function is not called, and exceptions go straight to
  // the caller.
  if (!task.Joinable()) {
    if (here) here();
    work(stopRequest);
    return;
  }
  if (here) {
    try {
      here();
    } catch (...) {
      // The task refers to local variables of this function, so it has to end before the exception
      // leaves. The flag asks it to end early; an error of its own is dropped in favour of this
      // one.
      stop = true;
      task.Wait();
      throw;
    }
  }
  // The status says what runs only as long as it runs.
  const std::string before = status.Panel(2);
  // The old text was read after here had run, so a status set by here is what comes back at the
  // end.
  SetStatus(text);
  while (!done) {
    if (progress) progress();
    svc_.pump.KeepAlive();
    // A request only: the loop goes on until the work itself returns. Once set, the flag is not
    // cleared, even if AbortRequested is.
    if (AbortRequested || (stopRequest != nullptr && stopRequest->load())) stop = true;
    // Keeps the loop from taking a whole processor while it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  task.Wait();
  SetStatus(before);
  // Comes after the wait and the restored status, so the caller's handler finds the thread ended
  // and the status bar as it was.
  if (raised) std::rethrow_exception(raised);
}

// Shows the error's own text under the program's title, where ShowError uses the title "Error" for
// refusals the handlers word themselves.
void Tfrm_Main::ShowException(const std::exception& error) {
  svc_.dialogs.MessageBox(kAppTitle, error.what(), BoxKind::kError);
}

}  // namespace jov
