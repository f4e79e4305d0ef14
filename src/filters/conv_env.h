// The contract of every conversion routine: a filter of the queue and what a routine
// may read or do besides its own parameters.
#pragma once

#include <cstdint>
#include <string>

namespace jov {

class FileSystem;
struct ID3Rec;

// One filter of the queue. TypeNo 0 marks an empty slot.
struct ConvRec {
  std::uint8_t TypeNo = 0;
  std::string Param1;
  std::string Param2;
};

// What the routines see of the main window: the queue, the Setup switches they read,
// the debug log, the shared tag buffer and the file system.
class ConvEnv {
 public:
  virtual ~ConvEnv() = default;
  virtual const ConvRec& QueueEntry(std::uint16_t position) const = 0;
  virtual void LogDebug(const std::string& line) = 0;
  virtual bool CaseSensitiveReplace() const = 0;   // cfgCaseSens
  virtual bool RenameChecked() const = 0;          // renchk
  virtual bool AddTagIfMissing() const = 0;        // cfgAddtag
  virtual bool AutoFormat() const = 0;             // cfgAutoFormat
  virtual std::string UnknownArtist() const = 0;   // unknownArtist
  virtual std::string UnknownTitle() const = 0;    // unknownTitle
  virtual std::string DefaultComment() const = 0;  // defcomment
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
};

// A routine assigns output, or leaves it alone to keep the running text.
using ConvRoutine = void (*)(ConvEnv& env, std::uint16_t position, const std::string& input, std::string& output);

}  // namespace jov
