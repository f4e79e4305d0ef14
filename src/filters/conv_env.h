// The contract of every conversion routine: a filter of the queue and what a routine
// may read or do besides its own parameters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace jov {

class FileSystem;
struct ID3Rec;

// One filter of the queue. TypeNo 0 marks an empty slot.
struct ConvRec {
  std::uint8_t TypeNo = 0;
  std::string Param1;
  std::string Param2;
};

// The Setup switches and texts the routines read, as they stood when the run began.
struct ConvSettings {
  bool caseSensitiveReplace = false;  // cfgCaseSens
  bool renameChecked = false;         // renchk
  bool addTagIfMissing = false;       // cfgAddtag
  bool autoFormat = false;            // cfgAutoFormat
  std::string unknownArtist = "Unknown Artist";
  std::string unknownTitle = "Unknown Title";
  std::string defaultComment;  // defcomment
  // cfgTagv2: the tag routines work on the file's main tag (ID3v2, Xiph comment, MP4
  // items) rather than on the ID3v1 tag alone.
  bool preferId3v2 = false;
};

// What a routine may do besides computing its text: the debug log, the shared tag
// buffer, the file system, and naming a file it failed on.
class ConvEffects {
 public:
  virtual ~ConvEffects() = default;
  virtual void LogDebug(const std::string& line) = 0;
  virtual ID3Rec& TagBuf() = 0;
  virtual FileSystem& Fs() = 0;
  // A file a routine failed to work on although it went on (the path as the routine
  // was given it): the run counts it among its errors rather than ending with
  // "Everything OK.".
  virtual void CountFailure(const std::string& path) = 0;
  // A tag routine could not read or write the file at path (why: the error's text).
  // True when the run goes on without it: the routine leaves the running text as it
  // was and the caller has counted the file. False ends the run with the error, as the
  // window has it.
  virtual bool SkipFailedTagFile(const std::string& /*path*/, const std::string& /*why*/) { return false; }
  // What SkipFailedTagFile answers, known before any file: a worker thread must decide
  // at once whether its run goes on.
  virtual bool GoesOnPastFailedTagFiles() const { return false; }
};

// What the routines see of the program: the queue, the settings as a plain value, and
// the effects of whoever runs them.
class ConvEnv {
 public:
  ConvEnv(std::span<const ConvRec> queue, ConvSettings settings, ConvEffects& effects)
      : queue_(queue), settings_(std::move(settings)), effects_(&effects) {}

  const ConvRec& QueueEntry(std::uint16_t position) const { return queue_[position]; }
  const ConvSettings& Settings() const { return settings_; }
  bool CaseSensitiveReplace() const { return settings_.caseSensitiveReplace; }
  bool RenameChecked() const { return settings_.renameChecked; }
  bool AddTagIfMissing() const { return settings_.addTagIfMissing; }
  bool AutoFormat() const { return settings_.autoFormat; }
  const std::string& UnknownArtist() const { return settings_.unknownArtist; }
  const std::string& UnknownTitle() const { return settings_.unknownTitle; }
  const std::string& DefaultComment() const { return settings_.defaultComment; }
  bool PreferId3v2() const { return settings_.preferId3v2; }

  void LogDebug(const std::string& line) { effects_->LogDebug(line); }
  ID3Rec& TagBuf() { return effects_->TagBuf(); }
  FileSystem& Fs() { return effects_->Fs(); }
  void CountFailure(const std::string& path) { effects_->CountFailure(path); }
  bool SkipFailedTagFile(const std::string& path, const std::string& why) {
    return effects_->SkipFailedTagFile(path, why);
  }
  bool GoesOnPastFailedTagFiles() const { return effects_->GoesOnPastFailedTagFiles(); }

  // The same queue and settings with other effects (a worker thread's own log).
  ConvEnv With(ConvEffects& effects) const { return ConvEnv(queue_, settings_, effects); }

 private:
  std::span<const ConvRec> queue_;
  ConvSettings settings_;
  ConvEffects* effects_;
};

// A routine assigns output, or leaves it alone to keep the running text.
using ConvRoutine = void (*)(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);

}  // namespace jov
