#include "core/preview.h"

#include <string_view>
#include <utility>

#include "core/disk_listings.h"
#include "core/run_plan.h"
#include "filters/names.h"
#include "platform/deferred_free.h"
#include "platform/executor.h"

namespace jov {

namespace {

// The rows of one chunk of the list, with the file of each row.
struct Chunk {
  TextRows rows;
  std::vector<std::uint32_t> files;
  std::int32_t changed = 0;
};

void MakeRows(const RunPlan& plan, std::span<const std::string> paths, PreviewOptions options, std::size_t begin,
              std::size_t end, Chunk& into) {
  // Filled in locals and moved in at the end: chunks side by side in one array would
  // put the threads' writes on the same cache lines (false sharing).
  Chunk made;
  made.rows.Reserve(end - begin);
  made.files.reserve(end - begin);
  std::string converted;
  for (std::size_t i = begin; i < end; ++i) {
    const std::string_view current =
        options.withPath ? std::string_view(paths[i]) : std::string_view(plan.steps[i].OldName);
    const std::string_view shown =
        options.withPath ? std::string_view(plan.results[i]) : std::string_view(plan.steps[i].NewName);
    const bool changed = NamePartView(current) != NamePartView(shown);
    if (changed) ++made.changed;
    if (options.onlyChanged && !changed) continue;
    converted.assign(changed ? "* " : "- ");
    converted += shown;
    made.rows.Add({current, converted});
    made.files.push_back(static_cast<std::uint32_t>(i));
  }
  into = std::move(made);
}

}  // namespace

PreviewRows MakePreview(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths, FileSystem& fs,
                        std::uint64_t tempSeed, PreviewOptions options, DeferredFree* later,
                        std::atomic<std::size_t>* filtered, const std::atomic<bool>* stop) {
  // The folders of the list are read while the filters work.
  FolderPrefetch ahead(fs, paths);
  // The plan is done with before the list can change: it views the paths.
  RunPlan plan = BuildPlanOver(env, queue, paths, filtered, {}, stop);
  if (stop != nullptr && stop->load()) return {};
  // The chain's own results are shown only with the paths.
  if (!options.withPath) std::vector<PlanText>().swap(plan.results);
  // The rows need the names only: they are made in chunks while the plan is checked,
  // which changes no name; the marks follow the check.
  const unsigned chunks = SharesFor(paths.size(), true);
  std::vector<Chunk> made(chunks);
  const auto makeRows = [&] {
    ShareOut(paths.size(), chunks, [&](unsigned t, std::size_t begin, std::size_t end) {
      MakeRows(plan, paths, options, begin, end, made[t]);
    });
  };
  const auto check = [&] { CheckPlan(plan, fs, tempSeed, &ahead, nullptr, later); };
  if (chunks > 1) {
    // A failure of either (no memory) is raised once both have ended.
    RunBoth(check, makeRows);
  } else {
    check();
    makeRows();
  }
  PreviewRows preview;
  std::size_t shown = 0;
  for (const Chunk& c : made) shown += c.files.size();
  preview.rows.Reserve(shown);
  std::uint32_t row = 0;
  for (Chunk& c : made) {
    if (plan.conflicts > 0) {
      for (const std::uint32_t i : c.files) {
        if (IsConflict(plan.steps[i].kind)) preview.conflicts.push_back(row);
        ++row;
      }
    }
    preview.rows.Append(std::move(c.rows));
    preview.changed += c.changed;
  }
  if (later != nullptr) later->Give(std::make_pair(std::move(plan), std::move(made)));
  return preview;
}

}  // namespace jov
