// The plan of a run made from the file list and the filter queue, or from a list of
// moves: each step's old and new path laid out in the plan's texts.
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

RunPlan BuildPlan(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths,
                  std::atomic<std::size_t>* filtered,
                  const std::function<void(std::size_t done, std::size_t total)>& progress) {
  RunPlan plan;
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
    plan.results = ApplyFiltersToAll(env, queue, paths, filtered, progress);
  }
  plan.steps.resize(paths.size());  // made already unless there was no memory for it
  // Each chunk's texts in one block: the old path, then the new one.
  const unsigned shares = SharesFor(paths.size(), true);
  std::vector<std::unique_ptr<char[]>> blocks(shares);
  ShareOut(paths.size(), shares, [&](unsigned t, std::size_t begin, std::size_t end) {
    std::size_t bytes = 0;
    for (std::size_t i = begin; i < end; ++i) {
      bytes += paths[i].size() + FolderPartView(paths[i]).size() + NamePartView(plan.results[i]).size();
    }
    blocks[t] = PlanTexts::Block(bytes);
    char* at = blocks[t].get();
    for (std::size_t i = begin; i < end; ++i) {
      const std::string& p = paths[i];
      const std::string_view folder = FolderPartView(p);
      PlanStep& s = plan.steps[i];
      std::tie(s.Folder, s.OldName) = PutPath(at, folder, std::string_view(p).substr(folder.size()));
      std::tie(s.NewFolder, s.NewName) = PutPath(at, folder, NamePartView(plan.results[i]));
    }
  });
  for (std::unique_ptr<char[]>& block : blocks) plan.texts.Adopt(std::move(block));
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
