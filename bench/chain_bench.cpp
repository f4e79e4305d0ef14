// The filter chain over 100,000 names with a queue of twelve text filters.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/convtypes.h"
#include "platform/filesystem.h"

namespace {

class BenchEffects : public jov::ConvEffects {
 public:
  void LogDebug(const std::string&) override {}
  // Ends the process if a filter asks for the tag buffer, so the queue below may hold only filters
  // that never call this.
  jov::ID3Rec& TagBuf() override { std::abort(); }
  jov::FileSystem& Fs() override { return jov::RealFileSystem(); }
  void CountFailure(const std::string&) override {}
};

void Chain(benchmark::State& state) {
  jov::TConvQueue queue;
  const std::vector<jov::ConvRec> filters = {
      {5, "", ""}, {1, "new_", ""}, {2, "_x", ""},  {3, "song", "track"}, {4, "abc", "xyz"}, {6, "3", ""},
      {9, "", ""}, {11, "", ""},    {12, "_x", ""}, {3, " ", "_"},        {6, "1", ""},      {1, "\xce\xb1_", ""},
  };
  for (const auto& f : filters) queue[queue.count++] = f;
  std::vector<std::string> names;
  for (int i = 0; i < 100000; ++i) {
    // The trailing i keeps every name distinct although folder and track number repeat: i = 1234
    // gives folder 234 and track 46.
    names.push_back("/home/user/Music/" + std::to_string(i % 500) + "/" + std::to_string(i % 99) +
                    " - Artist-Name - Song Title \xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1 " + std::to_string(i) +
                    ".mp3");
  }
  BenchEffects effects;
  jov::ConvEnv env(queue.slots, jov::ConvSettings{}, effects);
  for (auto _ : state) {
    // Summing the lengths uses every result, so the compiler cannot drop the calls as dead code.
    std::size_t bytes = 0;
    for (const auto& n : names) bytes += jov::ApplyFilters(env, queue, n).size();
    benchmark::DoNotOptimize(bytes);
  }
  // 100000 must match the loop that fills names, or the items per second come out wrong.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100000);
}

BENCHMARK(Chain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
