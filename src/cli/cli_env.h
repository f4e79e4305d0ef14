// What the conversion routines see in the command line: the settings from the options,
// over those of jov.cfg in the program folder, over the desktop program's defaults.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "core/convtypes.h"
#include "filters/tag/id3rec.h"
#include "platform/filesystem.h"

namespace jov::cli {

// The settings the options can set; an unset one keeps the stored or default value.
struct SettingOptions {
  std::optional<bool> caseSensitive, clearReadOnly, addTag, autoFormat, id3v2;
  std::optional<std::string> unknownArtist, unknownTitle, comment;
};

// The folder of the program file, or $XDG_DATA_HOME/jovaro/ when that one is not
// writable (created on demand); it ends with "/".
std::string ProgramFolder();
// The undo folder inside it.
std::string UndoFolder(const std::string& programFolder);

class CliEnv : public ConvEffects {
 public:
  CliEnv(FileSystem& fs, const std::string& programFolder, const SettingOptions& options);

  void SetQueue(const TConvQueue* queue) { queue_ = queue; }
  // A run of the filters anew starts with no failures.
  void SetRenaming(bool renaming) {
    renaming_ = renaming;
    failures_.clear();
  }
  bool ClearReadOnly() const { return clearReadOnly_; }
  // A note about jov.cfg for standard error; empty when it was read or is missing.
  const std::string& ConfigNote() const { return configNote_; }
  const LegacyCodec& Legacy() const { return legacy_; }

  // What the routines see: the queue given to SetQueue and the settings.
  ConvEnv RoutineEnv();
  // The routines' lines are the desktop program's debug window's.
  void LogDebug(const std::string&) override {}
  ID3Rec& TagBuf() override { return tag_; }
  FileSystem& Fs() override { return fs_; }
  // Files a routine failed on (a tag it could not read or write) although it went on;
  // they are named on standard error, with why when it is known.
  struct Failure {
    std::string path, why;
  };
  void CountFailure(const std::string& path) override { failures_.push_back({path, {}}); }
  // One odd file (too short for a tag, read-only) does not end a run of thousands.
  bool SkipFailedTagFile(const std::string& path, const std::string& why) override {
    failures_.push_back({path, why});
    return true;
  }
  bool GoesOnPastFailedTagFiles() const override { return true; }
  int FailedFiles() const { return static_cast<int>(failures_.size()); }
  const std::vector<Failure>& Failures() const { return failures_; }

 private:
  std::vector<Failure> failures_;
  FileSystem& fs_;
  LegacyCodec legacy_;
  const TConvQueue* queue_ = nullptr;
  bool renaming_ = false;
  bool caseSensitive_ = false, clearReadOnly_ = false, addTag_ = false, autoFormat_ = false, id3v2_ = false;
  std::string unknownArtist_, unknownTitle_, comment_;
  std::string configNote_;
  ID3Rec tag_{};
};

}  // namespace jov::cli
