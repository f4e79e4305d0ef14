// The Process command: the filter chain over every file, then the test or the rename
// of each file.
#include "base/strconv.h"
#include "base/unicase.h"
#include "filters/names.h"
#include "filters/tag/tag_commit.h"
#include "mainwindow/frm_main.h"

namespace jov {

namespace {

std::string CannotRename(const std::string& prefix, const std::string& oldPath, const std::string& newPath) {
  return prefix + "\"\r\n" + ExtractNamePart(oldPath) + "\" to \"\r\n" + ExtractNamePart(newPath) + "\".";
}

// ".mp3" of "a.b.mp3"; empty for a name without a dot or whose only dot leads.
std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

}  // namespace

std::string ZeroPad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

std::string Tfrm_Main::ApplyFilters(const std::string& text) { return jov::ApplyFilters(*this, ConvQueue, text); }

void Tfrm_Main::gobuttonClick() {
  ProcessFiles();
  renchk.SetChecked(false);
  RefreshStatus();
}

std::uint8_t Tfrm_Main::checkdrv(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    // Not an absolute path: no mount can be told for it, so it is not processed.
    LogDebug("Error in checkdrv(): Report to author!");
    return 1;
  }
  const auto it = DriveNotFixed.find(svc_.mounts.MountPointOf(path));
  // A mount that was not there at start-up counts as not fixed.
  return it == DriveNotFixed.end() ? 1 : it->second;
}

void Tfrm_Main::RemoveNonFixedFiles() {
  FileList.BeginUpdate();
  FileList.RemoveIf([this](const std::string& p) { return checkdrv(p) == 1; });
  FileList.EndUpdate();
}

void Tfrm_Main::ProcessFiles() {
  SetStatus("");
  FailedFiles = 0;
  const std::size_t total = FileList.Count();
  RemoveNonFixedFiles();
  const std::size_t valid = FileList.Count();
  RefreshStatus();
  fillcells();
  if (FileList.Empty() || convq.Cell(0, 0).empty()) {
    LogDebug("Error! No files and/or filters to process!");
    ShowError("Both filters and files to process must be specified!");
    return;
  }
  if (valid == total) {
    LogDebug("Processing " + IntToStr(static_cast<std::int64_t>(valid)) + " files!");
  } else {
    LogDebug("Processing " + IntToStr(static_cast<std::int64_t>(valid)) + " valid files out of " +
             IntToStr(static_cast<std::int64_t>(total)) + "!");
  }
  NewNameList.clear();
  FileRecs.assign(FileList.Count(), FILEREC{});
  for (std::size_t i = 0; i < FileList.Count(); ++i) {
    const std::string& p = FileList[i];
    FILEREC& rec = FileRecs[i];
    rec.Folder = ExtractFolderPart(p);
    rec.OldName = p.substr(rec.Folder.size());
    rec.NewName = ExtractNamePart(ApplyFilters(rec.Folder + rec.OldName));
    NewNameList.push_back(rec.NewName);
  }
  CommitRun();
  if (cfgUpdateFList.Checked()) {
    FileList.BeginUpdate();
    for (std::size_t i = 0; i < FileList.Count() && i < FileRecs.size(); ++i) {
      // After real renames an entry follows its own file only: a failed rename must
      // not hand it the path of another file that has the new name already.
      if (renchk.Checked()) {
        if (i < movedTo_.size() && !movedTo_[i].empty()) FileList.Set(i, movedTo_[i]);
        continue;
      }
      const std::string renamed = FileRecs[i].Folder + FileRecs[i].NewName;
      if (svc_.fs.FileExists(renamed)) FileList.Set(i, renamed);
    }
    FileList.EndUpdate();
    fillcells();
  }
  LogDebug("Done!");
  renchk.SetChecked(false);
  RefreshStatus();
}

void Tfrm_Main::CommitRun() {
  WriteUndoRecord();
  TagToFilenameStep(*this, ConvQueue.count, FileList.Entries());
  LogDebug("Applying changes:");
  RunStats.processed = static_cast<std::int32_t>(FileList.Count());
  std::int32_t errors = FailedFiles;
  std::int32_t counter = 1;
  movedTo_.assign(FileRecs.size(), std::string());
  for (std::size_t i = 0; i < FileRecs.size(); ++i) {
    const FILEREC& rec = FileRecs[i];
    if (!renchk.Checked()) {
      // Names are bytes on disk: a change of any byte is a change.
      if (rec.OldName != rec.NewName) ++RunStats.changed;
      SetStatus("[!] Applied filters in test mode.");
      continue;
    }
    if (!CommitOneRename(rec, counter, errors, movedTo_[i])) return;
  }
  SetStatus(errors == 0 ? "[!] Everything OK." : "[!] Check debug info: " + IntToStr(errors) + " errors!");
}

bool Tfrm_Main::CommitOneRename(const FILEREC& rec, std::int32_t& counter, std::int32_t& errors, std::string& movedTo) {
  const std::string oldPath = rec.Folder + rec.OldName;
  const std::string newPath = rec.Folder + rec.NewName;
  if (oldPath == newPath) return true;
  if (svc_.fs.Rename(oldPath, newPath) == 0) {
    movedTo = newPath;
    return true;
  }
  if (AsciiUpper(oldPath) != AsciiUpper(newPath)) {
    LogDebug(CannotRename("[#] Cannot rename ", oldPath, newPath));
    return false;
  }
  // A change of letter case alone: through a temporary name.
  const std::string temp = oldPath + ".JOVtemp";
  if (svc_.fs.Rename(oldPath, temp) == 0 && svc_.fs.Rename(temp, newPath) == 0) {
    movedTo = newPath;
    return true;
  }
  svc_.fs.Rename(temp, oldPath);
  // Last resort: a numbered name in the file's own folder, keeping its extension.
  const std::string ext = ExtensionOf(rec.NewName);
  do {
    const std::string numbered = "_" + ZeroPad(IntToStr(counter), 5) + ext;
    if (svc_.fs.Rename(oldPath, rec.Folder + numbered) == 0) {
      LogDebug("[!] Renamed \"" + rec.OldName + "\" to \"" + numbered + "\"");
      movedTo = rec.Folder + numbered;
      return true;
    }
    ++counter;
  } while (counter < 1000);
  LogDebug(CannotRename("[#] Cannot rename tmp ", oldPath, newPath));
  ++errors;
  return true;
}

}  // namespace jov
