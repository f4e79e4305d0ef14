// Start-up and shutdown of the main window.
#include <fcntl.h>

#include "base/strconv.h"
#include "mainwindow/frm_main.h"
#include "undodb/undo_record.h"

namespace jov {

void Tfrm_Main::Init() {
  SysInfo = std::make_unique<TtvAPIThing>(svc_.mounts);
  cfgDebug.SetChecked(true);
  for (const ConvTypeRec& type : ConvTypes) ConvType.AddItem(std::string(type.Name));
  ConvType.DropDownCount = static_cast<int>(kConvTypeCount);
  ConvQueue.count = 0;
  FileList.Clear();
  // Paths that differ in letter case alone are one file only in a folder blind to it;
  // the files of one folder mostly come one after another.
  FileList.SetCaseRule([this, last = std::string(), blind = false](std::string_view folder) mutable {
    if (folder != last) {
      last = folder;
      const int fd = svc_.fs.OpenAt(AT_FDCWD, last, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      blind = fd >= 0 && svc_.fs.IgnoresCase(fd);
      if (fd >= 0) svc_.fs.Close(fd);
    }
    return blind;
  });
  run_.Forget(freeLater_);
  AbortRequested = false;
  PageControl1.SetActivePage(&TabSheet1);
  StartupDir = svc_.startupDir;
  if (!StartupDir.empty() && StartupDir.back() != '/') StartupDir += '/';

  FixedFileInfo info;
  SysInfo->ReadVersionInfo(StartupDir, info);
  const auto major = info.dwFileVersionMS >> 16, minor = info.dwFileVersionMS & 0xFFFF;
  const auto release = info.dwFileVersionLS >> 16, build = info.dwFileVersionLS & 0xFFFF;
  LogDebug("[D] Jovaro v" + IntToStr(major) + "." + IntToStr(minor) + "." + IntToStr(release) + " build " +
           IntToStr(build));
  LogDebug("[D] Running under " + SysInfo->UserName() + "'s " + WinVersionName() + " on " + SysInfo->ComputerName());
  if (GetWinVersion() >= 5) {
    alpha.SetEnabled(true);
    alphaamt.SetEnabled(true);
    Label7.SetEnabled(true);
  }
  LogDebug("[D] Free memory: " + IntToStr(100 - static_cast<std::int64_t>(SysInfo->dwMemoryLoad())) + "%, " +
           IntToStr(SysInfo->dwAvailPhys() / 1024) + " / " + IntToStr(SysInfo->dwTotalPhys() / 1024) + " MB.");
  SetCaption("Jovaro v" + IntToStr(major) + "." + IntToStr(minor) + " build " + IntToStr(build) + " :...");
  LogDebug("[D] Startup working directory: " + StartupDir);

  // The drive table: every mount present now, fixed or not.
  DriveNotFixed.clear();
  for (const MountEntry& m : svc_.mounts.Entries()) {
    DriveNotFixed[MountTable::KeyOf(m)] = SysInfo->DriveTypeOf(m.target) == kDriveFixed ? 0 : 1;
  }

  // The paths below keep the separator doubled, as the start-up has always logged them;
  // the file system reads "//" as "/".
  if (svc_.fs.FileExists(StartupDir + "/jov.cfg")) {
    // A configuration that cannot be read must not cut the start-up short.
    try {
      LoadConfig();
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }
  try {
    LoadSettings();
  } catch (const std::exception& e) {
    ShowException(e);
  }
  if (cfgUndo.Checked() && !svc_.fs.DirectoryExists(StartupDir + "/JOV-Undo")) {
    LogDebug("[D] Creating subdirectory " + StartupDir + "/JOV-Undo for UNDO database...");
    if (svc_.fs.Mkdir(StartupDir + "JOV-Undo", 0700) != 0) LogDebug("[!] Couldn't create subdirectory!");
  }
  if (svc_.fs.DirectoryExists(StartupDir + "JOV-Undo")) {
    // A run killed while it wrote its record leaves a hidden partial file: no use to anyone.
    RemovePartialRecords(svc_.fs, StartupDir + "JOV-Undo");
    LogDebug("[D] UNDO database enabled, saving in directory " + StartupDir + "JOV-Undo");
  } else {
    LogDebug("[D] JOV-Undo directory not found. UNDO database has been disabled.");
  }
  fnamelist.SetColWidth(0, 32);
  fnamelist.SetColWidth(1, 393);
  RefreshStatus();
}

void Tfrm_Main::Cleanup() {
  // Saving at exit when "Save config on exit" is checked, as that box promises.
  try {
    ExitCleanup();
  } catch (const std::exception& e) {
    ShowException(e);
  }
  FileList.Clear();
  run_.Forget(freeLater_);
}

}  // namespace jov
