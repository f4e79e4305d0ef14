// The pairing of a dupe check over 100,000 files: mostly distinct checksums, and a
// list with many copies (every group needs comparisons and skips).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dupes/pairing.h"

namespace {

std::vector<jov::FileSum> Sums(std::size_t n, std::uint32_t distinct) {
  std::mt19937 rng(3);
  std::vector<jov::FileSum> sums(n);
  for (auto& s : sums) {
    s.crc = distinct ? static_cast<std::uint32_t>(rng() % distinct) : static_cast<std::uint32_t>(rng());
    s.size = 1000 + s.crc % 7;
  }
  return sums;
}

void BM_Pairing(benchmark::State& state) {
  const auto sums = Sums(static_cast<std::size_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
  std::size_t pairs = 0;
  for (auto _ : state) {
    // Contents differ between odd and even indices, so groups hold two kinds.
    const auto found = jov::PairDuplicates(sums, [](std::size_t a, std::size_t b) { return (a ^ b) % 2 == 0; });
    pairs = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_Pairing)->Args({100000, 0})->Args({100000, 1000})->Args({100000, 10})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
