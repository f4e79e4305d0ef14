// Planning and checking a run: N files of one folder, each to a new name, with a swap
// every hundred files; the check against the real disk (its folder listed once) and in
// memory. Reports the growth with N. Then the window's preview without its grid: the
// three filters over a tree of 20 files a folder (JOV_BENCH_TREE, made by
// gen_data.py tree; skipped without it), the plan built and checked.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/convtypes.h"
#include "core/disk_listings.h"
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

class QuietEffects : public jov::ConvEffects {
 public:
  void LogDebug(const std::string&) override {}
  jov::ID3Rec& TagBuf() override { std::abort(); }
  jov::FileSystem& Fs() override { return jov::RealFileSystem(); }
  void CountFailure(const std::string&) override {}
};

const std::vector<std::string>& TreePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    const char* tree = std::getenv("JOV_BENCH_TREE");
    if (tree == nullptr) return out;
    for (const auto& e : stdfs::recursive_directory_iterator(tree)) {
      if (e.is_regular_file()) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }();
  return paths;
}

void BM_PreviewPlan(benchmark::State& state) {
  const std::vector<std::string>& paths = TreePaths();
  if (paths.empty()) {
    state.SkipWithError("JOV_BENCH_TREE names no tree");
    return;
  }
  jov::TConvQueue queue;
  for (const jov::ConvRec& f : {jov::ConvRec{1, "New ", ""}, {3, "Track", "Song"}, {2, " x", ""}}) {
    queue[queue.count++] = f;
  }
  QuietEffects effects;
  jov::ConvEnv env(queue.slots, jov::ConvSettings{}, effects);
  for (auto _ : state) {
    jov::FolderPrefetch ahead(jov::RealFileSystem(), paths);
    jov::RunPlan plan = jov::BuildPlan(env, queue, paths);
    jov::CheckPlan(plan, jov::RealFileSystem(), 1, &ahead);
    benchmark::DoNotOptimize(plan.conflicts);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}
BENCHMARK(BM_PreviewPlan)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
