// The effects and settings of the conversion routines for their tests: a queue, the
// switches, a log. A FakeEnv passes where a routine takes its ConvEnv, with the
// fields as they stand at that moment.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "filters/conv_env.h"
#include "platform/filesystem.h"

namespace jov::test {

class FakeEnv : public ConvEffects {
 public:
  FakeEnv() = default;
  FakeEnv(const FakeEnv&) = delete;
  FakeEnv& operator=(const FakeEnv&) = delete;
  ~FakeEnv() override = default;

  std::vector<ConvRec> queue;
  std::vector<std::string> log;
  bool caseSens = false, rename = false, addTag = false, autoFormat = false, id3v2 = false;
  std::string unknownArtist = "Unknown Artist", unknownTitle = "Unknown Title", defComment = "comment";
  ID3Rec* tag = nullptr;  // tests of the tag routines point this at a buffer
  FileSystem* fs = &RealFileSystem();

  // Queue of one filter; returns its position.
  std::uint16_t Use(std::uint8_t type, std::string p1 = {}, std::string p2 = {}) {
    queue.push_back({type, std::move(p1), std::move(p2)});
    return static_cast<std::uint16_t>(queue.size() - 1);
  }

  // The filters the routines read; a test with a queue of its own gives that one.
  virtual std::span<const ConvRec> Queue() const { return queue; }

  operator ConvEnv&() {
    ConvSettings s;
    s.caseSensitiveReplace = caseSens;
    s.renameChecked = rename;
    s.addTagIfMissing = addTag;
    s.autoFormat = autoFormat;
    s.unknownArtist = unknownArtist;
    s.unknownTitle = unknownTitle;
    s.defaultComment = defComment;
    s.preferId3v2 = id3v2;
    view_.emplace(Queue(), std::move(s), *this);
    return *view_;
  }

  void LogDebug(const std::string& line) override { log.push_back(line); }
  ID3Rec& TagBuf() override { return *tag; }
  FileSystem& Fs() override { return *fs; }
  void CountFailure(const std::string&) override { ++failures; }
  int failures = 0;

 private:
  std::optional<ConvEnv> view_;
};

// Runs a routine as the chain does: output starts as the input.
inline std::string Run(ConvRoutine routine, FakeEnv& env, std::uint16_t position, const std::string& input) {
  std::string output = input;
  routine(env, position, input, output);
  return output;
}

}  // namespace jov::test
