#include "core/chain_all.h"

#include <exception>

#include "core/share_out.h"

namespace jov {

namespace {

// Only the text filters: the tag filters read and write files and share a tag buffer.
bool OnlyText(const TConvQueue& queue) {
  for (std::uint16_t p = 0; p < queue.count; ++p) {
    switch (queue[p].TypeNo) {
      case 7:   // MP3: Add Comment
      case 8:   // MP3: Tag -> Filename
      case 10:  // MP3: Filename -> Tag
        return false;
      default:
        break;
    }
  }
  return true;
}

// What one thread's files see of the window: its settings as they are, a log of its own.
class KeptLog : public ConvEnv {
 public:
  explicit KeptLog(ConvEnv& env) : env_(env) {}

  const ConvRec& QueueEntry(std::uint16_t position) const override { return env_.QueueEntry(position); }
  void LogDebug(const std::string& line) override { lines.push_back(line); }
  bool CaseSensitiveReplace() const override { return env_.CaseSensitiveReplace(); }
  bool RenameChecked() const override { return env_.RenameChecked(); }
  bool AddTagIfMissing() const override { return env_.AddTagIfMissing(); }
  bool AutoFormat() const override { return env_.AutoFormat(); }
  std::string UnknownArtist() const override { return env_.UnknownArtist(); }
  std::string UnknownTitle() const override { return env_.UnknownTitle(); }
  std::string DefaultComment() const override { return env_.DefaultComment(); }
  // The text filters never ask for these.
  ID3Rec& TagBuf() override { std::terminate(); }
  FileSystem& Fs() override { std::terminate(); }
  void CountFailure(const std::string&) override { std::terminate(); }

  std::vector<std::string> lines;
  std::exception_ptr error;  // what a routine raised; it ends the share
 private:
  ConvEnv& env_;
};

}  // namespace

std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths) {
  const std::size_t n = paths.size();
  std::vector<std::string> results(n);
  const unsigned shares = SharesFor(n, OnlyText(queue));
  if (shares == 1) {
    for (std::size_t i = 0; i < n; ++i) results[i] = ApplyFilters(env, queue, paths[i]);
    return results;
  }
  std::vector<KeptLog> logs(shares, KeptLog(env));
  ShareOut(n, shares, [&](unsigned t, std::size_t begin, std::size_t end) {
    KeptLog& log = logs[t];
    for (std::size_t i = begin; i < end; ++i) {
      try {
        results[i] = ApplyFilters(log, queue, paths[i]);
      } catch (...) {
        log.error = std::current_exception();
        return;
      }
    }
  });
  for (KeptLog& log : logs) {
    for (const std::string& line : log.lines) env.LogDebug(line);
    if (log.error) std::rethrow_exception(log.error);
  }
  return results;
}

}  // namespace jov
