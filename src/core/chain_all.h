// The filter chain over a whole list of paths, as ApplyFilters one path after another;
// a long list of text filters alone is split into chunks that run on several threads.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/convtypes.h"
#include "filters/tag/id3rec.h"

namespace jov {

// True when every filter of the queue only computes text: none of a type that touches
// files (the tag filters, which read and write files and share a tag buffer).
bool OnlyTextFilters(const TConvQueue& queue);
// Whether the filters of queue over a list of files may be run on a thread beside the
// caller's, which paints meanwhile: text filters only, a list long enough to pay for
// it, and a file system that takes calls from any thread.
bool FiltersMayRunBeside(const TConvQueue& queue, std::size_t files, const FileSystem& fs);

// The effects of filters on another thread: a log of their own whose lines (and the
// files a tag filter could not read) are given to the window later, in order. Made
// with a file system, it serves filters that read tags as well, with a tag buffer of
// its own; made without, a filter that touches files ends the run with an error.
class KeptLog : public ConvEffects {
 public:
  KeptLog() = default;
  KeptLog(FileSystem& fs, bool goesOnPastFailedFiles) : fs_(&fs), goesOn_(goesOnPastFailedFiles) {}

  void LogDebug(const std::string& line) override { lines.push_back(line); }
  ID3Rec& TagBuf() override { return *Reads().tag_; }
  FileSystem& Fs() override { return *Reads().fs_; }
  void CountFailure(const std::string& path) override { Reads().failures.push_back({lines.size(), path, {}, false}); }
  bool SkipFailedTagFile(const std::string& path, const std::string& why) override {
    if (Reads().goesOn_) failures.push_back({lines.size(), path, why, true});
    return goesOn_;
  }
  bool GoesOnPastFailedTagFiles() const override { return goesOn_; }

  // A file the filters failed on, after the line of that number.
  struct Failure {
    std::size_t afterLine = 0;
    std::string path, why;
    bool skipped = false;  // told through SkipFailedTagFile; else CountFailure
  };
  std::vector<std::string> lines;
  std::vector<Failure> failures;
  std::exception_ptr error;  // what a routine raised; it ends the chunk

  // Gives the lines and failures to effects, in the order they came.
  void ReplayInto(ConvEnv& env) const;

 private:
  KeptLog& Reads() {
    if (fs_ == nullptr) {
      throw std::logic_error("a conversion type that touches files ran on a worker thread");
    }
    if (!tag_) tag_ = std::make_unique<ID3Rec>();
    return *this;
  }
  FileSystem* fs_ = nullptr;
  bool goesOn_ = false;
  std::unique_ptr<ID3Rec> tag_;
};

// results[i] = ApplyFilters(env, queue, paths[i]), in list order; a numbering filter is
// told the index of paths[i] and its index among the paths of its folder. When every filter of
// the queue only computes text, or reads tags and writes none through a file system
// that takes calls from any thread, a long list runs on several threads: each chunk
// has a log (and a tag buffer) of its own, given to env in file order afterwards. A
// routine that raises raises here, after the lines of the files before it, as if the
// files had been taken one by one. done, when given, counts the files filtered, a few
// at a time, for another thread to show. progress, when given, is called on the calling
// thread every few files with the files filtered so far (the window paints there).
using FilterProgress = std::function<void(std::size_t done, std::size_t total)>;
std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                                           std::atomic<std::size_t>* done = nullptr,
                                           const FilterProgress& progress = {});

// Where ApplyFiltersEach hands its results: first the number of chunks, then each
// file's result with the chunk that made it. The calls of one chunk come on one
// thread, in list order; chunks run at once.
class FilterResults {
 public:
  virtual ~FilterResults() = default;
  virtual void Chunks(unsigned chunks) = 0;
  // result may be taken from.
  virtual void Put(unsigned chunk, std::size_t i, std::string& result) = 0;
};

// ApplyFiltersToAll with each result handed to out as soon as it is made, for a caller
// that keeps it in a form of its own. stop, when given, is looked at every few files:
// once it is set the filters end, some files without a result.
void ApplyFiltersEach(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths, FilterResults& out,
                      std::atomic<std::size_t>* done = nullptr, const FilterProgress& progress = {},
                      const std::atomic<bool>* stop = nullptr);
void ApplyFiltersEach(ConvEnv& env, const TConvQueue& queue, std::span<const std::string_view> paths,
                      FilterResults& out, std::atomic<std::size_t>* done = nullptr, const FilterProgress& progress = {},
                      const std::atomic<bool>* stop = nullptr);

}  // namespace jov
