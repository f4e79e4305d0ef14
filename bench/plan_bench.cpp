// Planning and checking a run: N files of one folder, each to a new name, with a swap
// every hundred files; the check against the real disk (its folder listed once) and in
// memory. Reports the growth with N.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/run_plan.h"
#include "platform/filesystem.h"

namespace {

namespace stdfs = std::filesystem;

struct Folder {
  std::string path;
  std::vector<jov::Move> moves;
  explicit Folder(long n) {
    char tmpl[] = "/var/tmp/jovplan.XXXXXX";
    path = ::mkdtemp(tmpl);
    char name[32];
    for (long i = 0; i < n; ++i) {
      std::snprintf(name, sizeof name, "song_%06ld.mp3", i);
      std::ofstream(path + "/" + name).put('x');
      moves.push_back({path + "/" + name, path + "/x_" + name});
    }
    for (long i = 0; i + 1 < n; i += 100) {
      moves[static_cast<std::size_t>(i)].to = moves[static_cast<std::size_t>(i + 1)].from;
      moves[static_cast<std::size_t>(i + 1)].to = moves[static_cast<std::size_t>(i)].from;
    }
  }
  ~Folder() { stdfs::remove_all(path); }
};

Folder& FolderOf(long n) {
  static std::map<long, std::unique_ptr<Folder>> folders;
  auto& f = folders[n];
  if (!f) f = std::make_unique<Folder>(n);
  return *f;
}

void BM_PlanAndCheck(benchmark::State& state) {
  Folder& f = FolderOf(state.range(0));
  for (auto _ : state) {
    jov::RunPlan plan = jov::PlanOfMoves(f.moves);
    jov::CheckPlan(plan, jov::RealFileSystem(), 1);
    benchmark::DoNotOptimize(plan.conflicts);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanAndCheck)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
