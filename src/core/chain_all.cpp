#include "core/chain_all.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace jov {

namespace {

constexpr std::size_t kShareFrom = 4096;  // files; fewer are not worth a thread
constexpr std::size_t kPerThread = 2048;
constexpr unsigned kMaxThreads = 8;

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
  void CountFailure() override { std::terminate(); }

  std::size_t file = 0;
  std::vector<std::string> lines;
  std::exception_ptr error;  // raised by the routine at file, which ends the share
 private:
  ConvEnv& env_;
};

}  // namespace

std::vector<std::string> ApplyFiltersToAll(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths) {
  const std::size_t n = paths.size();
  std::vector<std::string> results(n);
  const unsigned cores = std::max(1U, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(cores, n / kPerThread));
  if (n < kShareFrom || threads < 2 || !OnlyText(queue)) {
    for (std::size_t i = 0; i < n; ++i) results[i] = ApplyFilters(env, queue, paths[i]);
    return results;
  }
  std::vector<KeptLog> shares(threads, KeptLog(env));
  const std::size_t per = (n + threads - 1) / threads;
  {
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        KeptLog& share = shares[t];
        const std::size_t end = std::min(n, (t + 1) * per);
        for (share.file = t * per; share.file < end; ++share.file) {
          try {
            results[share.file] = ApplyFilters(share, queue, paths[share.file]);
          } catch (...) {
            share.error = std::current_exception();
            return;
          }
        }
      });
    }
  }
  for (KeptLog& share : shares) {
    for (const std::string& line : share.lines) env.LogDebug(line);
    if (share.error) std::rethrow_exception(share.error);
  }
  return results;
}

}  // namespace jov
