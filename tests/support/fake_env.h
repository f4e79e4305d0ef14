// A ConvEnv for tests of the conversion routines: a queue, the switches, a log.
#pragma once

#include <string>
#include <vector>

#include "filters/conv_env.h"
#include "platform/filesystem.h"

namespace jov::test {

class FakeEnv : public ConvEnv {
 public:
  std::vector<ConvRec> queue;
  std::vector<std::string> log;
  bool caseSens = false, rename = false, addTag = false, autoFormat = false;
  std::string unknownArtist = "Unknown Artist", unknownTitle = "Unknown Title", defComment = "comment";
  ID3Rec* tag = nullptr;  // tests of the tag routines point this at a buffer
  FileSystem* fs = &RealFileSystem();

  // Queue of one filter; returns its position.
  std::uint16_t Use(std::uint8_t type, std::string p1 = {}, std::string p2 = {}) {
    queue.push_back({type, std::move(p1), std::move(p2)});
    return static_cast<std::uint16_t>(queue.size() - 1);
  }

  const ConvRec& QueueEntry(std::uint16_t position) const override { return queue.at(position); }
  void LogDebug(const std::string& line) override { log.push_back(line); }
  bool CaseSensitiveReplace() const override { return caseSens; }
  bool RenameChecked() const override { return rename; }
  bool AddTagIfMissing() const override { return addTag; }
  bool AutoFormat() const override { return autoFormat; }
  std::string UnknownArtist() const override { return unknownArtist; }
  std::string UnknownTitle() const override { return unknownTitle; }
  std::string DefaultComment() const override { return defComment; }
  ID3Rec& TagBuf() override { return *tag; }
  FileSystem& Fs() override { return *fs; }
  void CountFailure(const std::string&) override { ++failures; }
  int failures = 0;
};

// Runs a routine as the chain does: output starts as the input.
inline std::string Run(ConvRoutine routine, FakeEnv& env, std::uint16_t position, const std::string& input) {
  std::string output = input;
  routine(env, position, input, output);
  return output;
}

}  // namespace jov::test
