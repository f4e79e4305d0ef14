// Adding paths to the file list: 60,000 distinct paths, then the same paths again in
// other letter case (every one a duplicate). The duplicate test is a hash lookup, so
// the total grows linearly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/unicase.h"
#include "core/filelist.h"

namespace {

std::vector<std::string> Paths(std::size_t n) {
  std::vector<std::string> paths;
  paths.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    paths.push_back("/home/user/Music/Artist " + std::to_string(i / 100) + "/Album/" + std::to_string(i) +
                    " - Track name.mp3");
  }
  return paths;
}

void AddTwice(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> paths = Paths(n);
  std::vector<std::string> upper;
  upper.reserve(n);
  for (const auto& p : paths) upper.push_back(jov::AsciiUpper(p));
  for (auto _ : state) {
    jov::TFileList list;
    for (const auto& p : paths) list.AppendIfAbsent(p);
    for (const auto& p : upper) list.AppendIfAbsent(p);
    if (list.Count() != n) state.SkipWithError("a duplicate was added");
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(AddTwice)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
