// The plan of a run made from the file list and the filter queue, or from a list of
// moves: each step's old and new path laid out in the plan's texts.
#include <algorithm>
#include <memory>
#include <new>
#include <tuple>

#include "core/chain_all.h"
#include "core/plan_paths.h"
#include "core/run_plan.h"
#include "core/share_out.h"
#include "filters/names.h"
#include "platform/executor.h"

namespace jov {

using plan::PutPath;

namespace {

// The texts of a plan, laid out as the filters make them (plan::PutStepTexts); each
// chunk of the filters fills blocks of its own.
template <class Path>
class PlanLayout : public FilterResults {
 public:
  PlanLayout(std::span<const Path> paths, std::vector<PlanText>& results, bool oldKept)
      : paths_(paths), results_(results), oldKept_(oldKept) {}

  void Chunks(unsigned chunks) override { chunks_.resize(chunks); }
  void Put(unsigned chunk, std::size_t i, std::string& result) override {
    results_[i] = chunks_[chunk].PutStep(paths_[i], result, oldKept_, paths_.size() / chunks_.size());
  }
  void MoveInto(PlanTexts& texts) {
    for (plan::ChunkTexts& c : chunks_) c.MoveInto(texts);
  }

 private:
  std::span<const Path> paths_;
  std::vector<PlanText>& results_;
  bool oldKept_;
  std::vector<plan::ChunkTexts> chunks_;
};

template <class Path>
RunPlan BuildOf(ConvEnv& env, const TConvQueue& queue, std::span<const Path> paths, bool oldKept,
                std::atomic<std::size_t>* filtered, const FilterProgress& progress,
                const std::atomic<bool>* stop = nullptr) {
  RunPlan plan;
  ResizeFaulted(plan.results, paths.size());
  PlanLayout<Path> layout(paths, plan.results, oldKept);
  {
    // The steps of a long plan are made (their pages faulted in) while the filters
    // work, by one task alone: it has the time, and more threads would take CPUs from
    // the filters.
    BackgroundTask steps;
    if (SharesFor(paths.size(), true) > 1) {
      steps = BackgroundTask([&] {
        try {
          plan.steps.resize(paths.size());
        } catch (const std::bad_alloc&) {
          // No memory: the resize below says so on this thread.
        }
      });
    }
    ApplyFiltersEach(env, queue, paths, layout, filtered, progress, stop);
  }
  // Some files have no result: their steps could show nothing true.
  if (stop != nullptr && stop->load()) return {};
  plan.steps.resize(paths.size());  // made already unless there was no memory for it
  ShareOut(paths.size(), SharesFor(paths.size(), true), [&](unsigned, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) plan::StepViewsOf(plan.steps[i], paths[i], plan.results[i], oldKept);
  });
  layout.MoveInto(plan.texts);
  return plan;
}

}  // namespace

RunPlan BuildPlan(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                  std::atomic<std::size_t>* filtered,
                  const std::function<void(std::size_t done, std::size_t total)>& progress,
                  const std::atomic<bool>* stop) {
  return BuildOf(env, queue, paths, false, filtered, progress, stop);
}

RunPlan BuildPlanOver(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                      std::atomic<std::size_t>* filtered,
                      const std::function<void(std::size_t done, std::size_t total)>& progress,
                      const std::atomic<bool>* stop) {
  return BuildOf(env, queue, paths, true, filtered, progress, stop);
}

RunPlan BuildPlan(ConvEnv& env, const TConvQueue& queue, std::span<const std::string_view> paths,
                  std::shared_ptr<const void> texts, std::atomic<std::size_t>* filtered, bool results) {
  RunPlan plan = BuildOf(env, queue, paths, texts != nullptr, filtered, {});
  plan.texts.Keep(std::move(texts));
  // What they view stays in the texts.
  if (!results) std::vector<PlanText>().swap(plan.results);
  return plan;
}

RunPlan PlanOfMoves(std::span<const Move> moves) {
  RunPlan plan;
  plan.steps.resize(moves.size());
  std::size_t bytes = 0;
  for (const Move& m : moves) bytes += m.from.size() + m.to.size();
  std::unique_ptr<char[]> block = PlanTexts::Block(bytes);
  char* at = block.get();
  for (std::size_t i = 0; i < moves.size(); ++i) {
    PlanStep& s = plan.steps[i];
    std::tie(s.Folder, s.OldName) = PutPath(at, FolderPartView(moves[i].from), NamePartView(moves[i].from));
    std::tie(s.NewFolder, s.NewName) = PutPath(at, FolderPartView(moves[i].to), NamePartView(moves[i].to));
  }
  plan.texts.Adopt(std::move(block));
  return plan;
}

std::pair<std::string_view, std::string_view> PlanTexts::CopyPath(std::string_view folder, std::string_view name) {
  const std::size_t bytes = folder.size() + name.size();
  if (bytes > left_) {
    constexpr std::size_t kBlock = 64 * 1024;
    left_ = std::max(bytes, kBlock);
    blocks_.push_back(Block(left_));
    free_ = blocks_.back().get();
  }
  left_ -= bytes;
  return PutPath(free_, folder, name);
}

}  // namespace jov
