// The main window as plain state: its controls, the working lists of a session and
// the command handlers, named after the control and event they serve. The handlers
// are defined in this folder, one file for each group of commands; they call the
// subsystems.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "controls/controls.h"
#include "core/convtypes.h"
#include "core/filelist.h"
#include "core/prepared_run.h"
#include "core/preview.h"
#include "core/run_plan.h"
#include "filters/conv_env.h"
#include "mainwindow/dialogs.h"
#include "platform/deferred_free.h"
#include "platform/filesystem.h"
#include "platform/mounts.h"
#include "platform/tvapithing.h"

namespace jov {

class RunRecordWriter;
struct RunParts;
class TAddFolderForm;
class TForm2;
class TForm4;

struct TRunStats {
  std::int32_t processed = 0;
  std::int32_t changed = 0;
  std::int32_t remainedSame = 0;
  std::int32_t readOnly = 0;
};

// What the window needs of the world around it.
struct Services {
  Dialogs& dialogs;
  MessagePump& pump;
  TextMeasure& measure;
  FileSystem& fs;
  MountTable& mounts;        // the live mount table
  std::string startupDir;    // the program's folder, ending with "/"
  bool translucency = true;  // the platform can show translucent windows
};

constexpr const char* kAppTitle = " Jovaro :..";

class Tfrm_Main : public TForm, public ConvEffects {
 public:
  explicit Tfrm_Main(Services services);
  ~Tfrm_Main() override;

  // ---- controls: page "Files and Filters"
  TStringGrid fnamelist{"fnamelist", 2, 1};
  int fnamelistTopRow = 0;  // the first row the file grid shows; the grid keeps no scroll position
  TButton AddFilesButton{"AddFilesButton", "Add &Files"};
  TButton AddFolderButton{"AddFolderButton", "Add &Dir"};
  TButton ClearListButton{"ClearListButton", "&Clear file list"};
  TButton DupeCheckButton{"DupeCheckButton", "D&upe check"};
  TButton ConvHelpButton{"ConvHelpButton", "&?"};
  TComboBox ConvType{"ConvType"};
  TLabel ConvOpt1{"ConvOpt1", "parameter &1"};
  TLabel ConvOpt2{"ConvOpt2", "parameter &2"};
  TEdit ConvText1{"ConvText1"};
  TEdit ConvText2{"ConvText2"};
  TButton AddQueueButton{"AddQueueButton", "&Add filter"};
  TButton ClearQueueButton{"ClearQueueButton", "C&lear filters"};
  TButton LoadFiltersButton{"LoadFiltersButton", "L&oad list"};
  TButton SaveFiltersButton{"SaveFiltersButton", "&Save list"};
  TCheckBox renchk{"renchk", "Re&name"};
  TButton gobutton{"gobutton", "&Process"};
  TButton aboutButton{"aboutButton", "About&..."};
  TStringGrid convq{"convq", 2, 1};

  // ---- page "Preview"
  TCheckBox showchanged{"showchanged", "Only &Modified"};
  TCheckBox showlocation{"showlocation", "Show &Path"};
  TStringGrid FilesPreview{"FilesPreview", 3, 1};
  TLabel statsProcessed{"statsProcessed", "0"};
  TLabel statsChanged{"statsChanged", "0"};
  TLabel statsRemainedSame{"statsRemainedSame", "0"};
  TLabel statsReadOnly{"statsReadOnly", "0"};

  // ---- page "Setup"
  TButton LoadConfigButton{"LoadConfigButton", "&Load config"};
  TButton SaveConfigButton{"SaveConfigButton", "&Save config"};
  TEdit unknownArtist{"unknownArtist", "Unknown Artist", 30};
  TEdit unknownTitle{"unknownTitle", "Unknown Title", 30};
  TButton debugclear{"debugclear", "Clear"};
  TUpDown alpha{"alpha", 25, 100, 5, 100};
  TMemo dbug{"dbug"};
  TEdit defcomment{"defcomment", "www.jovaro.org", 30};
  TCheckBox cfgDebug{"cfgDebug", "Enable debug output"};
  TCheckBox cfgUndo{"cfgUndo", "Enable Undo database"};
  TCheckBox cfgAutoSort{"cfgAutoSort", "File List re-sorting"};
  TCheckBox cfgCaseSens{"cfgCaseSens", "Case-sensitive replace"};
  TCheckBox cfgRemoveRO{"cfgRemoveRO", "Always clear R/O"};
  TCheckBox cfgAddtag{"cfgAddtag", "Insert ID3 Tag (if empty)"};
  TCheckBox cfgAutoFormat{"cfgAutoFormat", "File-to-Tag auto-format"};
  TCheckBox cfgTagv2{"cfgTagv2", "Prefer ID3v2 tag"};
  TCheckBox cfgUpdateFList{"cfgUpdateFList", "Update file list"};
  TCheckBox cfgAddDupePrefix{"cfgAddDupePrefix", "Add prefix on dupes"};
  TCheckBox cfgAutoSaveConfig{"cfgAutoSaveConfig", "Save config on exit"};
  // Kept in the settings file beside jov.cfg, which has no byte for it.
  TCheckBox cfgAnyDrive{"cfgAnyDrive", "Also process removable and network drives"};
  TLabel Label7{"Label7", "Alpha blending:"};
  TLabel alphaamt{"alphaamt", "100%"};
  TLabel memstatus{"memstatus", "Memory Status:"};

  // ---- page "Undo"
  TStringGrid undo{"undo", 3, 5};
  TButton UndoRunButton{"UndoRunButton", "&Undo run"};

  // ---- frame
  TStatusBar status{"status", 3};
  TPageControl PageControl1{"PageControl1"};
  TTabSheet TabSheet1{"TabSheet1", "Files and Filters"};
  TTabSheet TabSheet3{"TabSheet3", "Preview"};
  TTabSheet TabSheet2{"TabSheet2", "Setup"};
  TTabSheet TabSheet4{"TabSheet4", "Undo"};

  // ---- dialogs
  TFileDialog OpenDialog1;
  TFileDialog SaveFiltersDlg;
  TFileDialog LoadFiltersDlg;

  // ---- working state
  TFileList FileList;

 private:
  // The plan of the last run, where its files went, its record files (declared before
  // the view of it below).
  RunState run_;

 public:
  // The new names of the last run, read from its plan.
  const PlanNames NewNameList{&run_};
  TConvQueue ConvQueue;
  TRunStats RunStats;
  std::int64_t TotalFileSize = 0;
  std::map<std::string, std::uint8_t> DriveNotFixed;  // mount (point and ID) -> 0 fixed, 1 not
  std::string StartupDir;
  std::unique_ptr<TtvAPIThing> SysInfo;
  bool AbortRequested = false;
  // Set (by a signal handler) when the program is asked to end: a run or an undo under
  // way stops after the rename in flight. None when nothing asks.
  const std::atomic<bool>* stopRequest = nullptr;
  bool DupeCheckRunning = false;  // the checksums of a Dupe check are being taken
  // A long step (the renames of a run) keeps the window painting: Escape asks it to
  // stop, and the rest of the user's input waits until it is done.
  bool StepRunning = false;
  std::string AddFolderDir;  // the folder remembered by the Add folder dialog
  std::unique_ptr<TAddFolderForm> AddFolderForm;
  // The About and help windows; each click of their buttons makes a new one. Shared
  // with the views that show them, which may outlive a window that was replaced.
  std::shared_ptr<TForm2> Form2;
  std::shared_ptr<TForm4> Form4;
  // The legacy 8-bit code page: texts of the configuration file, old filter lists.
  const LegacyCodec Legacy;

  Services& Svc() { return svc_; }

  // ---- start-up and shutdown
  void Init();
  void Cleanup();

  // ---- working lists and log
  bool AddToFileList(const std::string& path);
  void fillcells();
  void RefreshStatus();
  void LogDebug(const std::string& text) override;
  void ShowError(const std::string& text);
  void SetStatus(const std::string& text);
  // "what: done of total" ("what: done" for a total of 0, not known yet) in the status
  // bar and a paint of the window, a few times a second whatever the rate of calls;
  // false once the user asked to stop.
  bool ShowProgress(const char* what, std::size_t done, std::size_t total = 0);
  // Runs work on a thread of its own where the file system allows it, the window
  // painting meanwhile, and raises here what it raised. work must not touch the window;
  // the flag it is given is set once the user or a signal asks it to stop.
  // here, when given, runs on this thread meanwhile, before the painting starts;
  // progress, when given, is called with each paint (to show how far work is).
  void RunBeside(const std::string& status, const std::function<void(const std::atomic<bool>* stop)>& work,
                 const std::function<void()>& here = {}, const std::function<void()>& progress = {});
  void debugclearClick();
  // The application's error box for an error that ended a command.
  void ShowException(const std::exception& error);

  // ---- filter queue
  void UpdParameters();
  void AddQueueButtonClick();
  void ClearQueueButtonClick();
  void moveConvRow(int fromIndex, int toIndex);
  void ShowFilterRow(const ConvRec& entry);
  void FitGridColumns(TStringGrid& grid, std::uint16_t margin);

  // ---- processing
  void gobuttonClick();
  void ProcessFiles();
  std::uint8_t checkdrv(const std::string& path);
  // Whether files of the path's drive are taken: a fixed disk, or any drive when the
  // Setup switch says so.
  bool DriveAccepted(const std::string& path) const;
  void LoadSettings();
  void SaveSettings();
  // Which entries lie on no fixed drive: only looked at, the list unchanged.
  std::vector<bool> NonFixedFiles();
  void RemoveNonFixedFiles(const std::vector<bool>& drop);
  void CommitRun(RunRecordWriter& record);
  std::string ApplyFilters(const std::string& text);

  // ---- adding files
  void AddFilesButtonClick();
  void ClearListButtonClick();
  void cfgUndoClick();
  // The folder of the Add folder dialog when it exists on disk, else empty.
  std::string InitialFolderForAddFiles();

  // ---- preview page
  void PreviewFiles();
  void showchangedClick();
  void showlocationClick();
  void FillPreview();
  // The preview's rows; none when the user stopped it.
  std::optional<PreviewRows> MakePreviewRows();
  // Returns once what the last preview held is freed (it goes on a thread of its own),
  // and the thread pool's threads have given back the memory they held of it.
  void FinishBackgroundWork();

  // ---- duplicate finder
  void DupeCheckButtonClick();
  void checkabort(const std::string& key);

  // ---- Add folder dialog and file list editing
  void AddFolderButtonClick();
  void EraseFiles(const std::string& key);
  bool ClearReadOnly(const std::string& path);
  void fnamelistMouseWheelDown();
  void fnamelistMouseWheelUp();

  // ---- undo records and the Undo page
  // Finishes the record the run began: in place, synced, before the first rename.
  void WriteUndoRecord(RunRecordWriter& record);
  std::string UndoFolder() const;
  void showUndoEntries();
  void ShowUndoRecord(const std::string& name, int row);
  void ShowUndoRecord(const std::string& name, int row, const RunParts& parts);
  void UndoRunButtonClick();

  // ---- filter list files
  void SaveFiltersButtonClick();
  void LoadFiltersButtonClick();

  // ---- configuration file
  void SaveConfig();
  void LoadConfig();
  void SaveConfigButtonClick();
  void LoadConfigButtonClick();
  void ExitCleanup();

  // ---- About and help windows
  void aboutButtonClick();
  void ConvHelpButtonClick();

  // ---- window cosmetics and system names
  void alphaClick();
  void SetWindowAlpha(int alphaValue);
  int WindowAlpha() const { return windowAlpha_; }
  void doMemStatus();
  int GetWinVersion();
  std::string WinVersionName();
  void Delay(int seconds, int milliseconds);
  // The tab width for the window's outer width.
  void fixTabWidths(int outerWidth);

  // ---- What the conversion routines see: the queue and the Setup page as they stand
  // now, and the window's effects.
  ConvEnv RoutineEnv();
  ID3Rec& TagBuf() override;
  FileSystem& Fs() override { return svc_.fs; }
  void CountFailure(const std::string&) override { ++FailedFiles; }
  std::int32_t FailedFiles = 0;  // counted by the routines since the run began

 private:
  std::chrono::steady_clock::time_point lastProgress_;  // when ShowProgress last showed
  void BindEvents();
  // Empties every filter slot and the filter grid down to one empty row.
  void EmptyQueueAndGrid();
  // LoadFiltersButtonClick without its handling of a refused file: dialog and load.
  void LoadFilterList();
  // The settings file's lines of other versions, written back as they were.
  std::vector<std::string> settingsOther_;
  // What a preview or a run held, freed on a thread of its own.
  DeferredFree freeLater_;
  // The record file shown in each row of the Undo page (row r at r - 1).
  std::vector<std::string> undoRecordNames_;

  Services svc_;
  std::unique_ptr<ID3Rec> tagBuf_;
  int windowAlpha_ = 255;
};

// Marks a long step of the main window for as long as it lives: Escape goes to its
// stop, and an Escape of an earlier step does not stop this one.
class BusyStep {
 public:
  explicit BusyStep(Tfrm_Main& form) : form_(form) {
    form_.AbortRequested = false;
    form_.StepRunning = true;
  }
  ~BusyStep() {
    form_.StepRunning = false;
    form_.AbortRequested = false;
  }
  BusyStep(const BusyStep&) = delete;
  BusyStep& operator=(const BusyStep&) = delete;

 private:
  Tfrm_Main& form_;
};

}  // namespace jov
