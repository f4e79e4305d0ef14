// Path and name helpers shared by the build, the check and the commit of a run plan:
// normal paths, paths laid out in the plan's texts, and the case-only test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/run_plan.h"

namespace jov::plan {

// "a//b/./c/../d" -> "a/b/d": two spellings of one path must meet in the checks. Only
// the text is looked at; a ".." above the first folder stays.
std::string NormalPath(std::string_view path);
// Whether the path is its own normal form.
bool IsNormal(std::string_view path);
// The path as one view, where its folder and name lie one after the other.
bool Joined(std::string_view folder, std::string_view name, std::string_view& path);
// Writes folder and name at at, one after the other, and moves at past them: the views
// of the two copies.
std::pair<std::string_view, std::string_view> PutPath(char*& at, std::string_view folder, std::string_view name);
// A step's texts as a plan of the filters holds them: the old path, then the new one,
// which shares the copy of the chain's result where that is the new name (a bare name)
// or the new path (in the file's folder); another result is kept apart after the old
// path, and the new path after it.
enum class ResultAt : std::uint8_t { kNewPath, kNewName, kApart };
ResultAt WhereResultLies(std::string_view path, std::string_view result);
// With oldKept the old path is not copied: the step views it where it lies.
std::size_t StepTextBytes(std::string_view path, std::string_view result, bool oldKept = false);
// Writes them at at, StepTextBytes bytes, and moves at past them: the view of the
// result's copy.
std::string_view PutStepTexts(char*& at, std::string_view path, std::string_view result, bool oldKept = false);
// The step's four views of the texts PutStepTexts wrote, found from the result's copy.
void StepViewsOf(PlanStep& s, std::string_view path, std::string_view copy, bool oldKept = false);
// v as 16 lower-case hex digits.
std::string HexOf(std::uint64_t v);
// ".mp3" of "a.b.mp3"; empty for a name without a dot or whose only dot leads.
std::string ExtensionOf(std::string_view name);
// Blocks of a plan's texts that one thread fills, sized for the files it is to hold:
// each is taken for half as long again as the text that opens it for each file, within
// bounds (a long first path must not ask for gigabytes); what does not fit opens
// another. Pages never written are never made resident.
class ChunkTexts {
 public:
  // bytes to write, for one of about files files.
  char* Room(std::size_t bytes, std::size_t files);
  // A step's texts (PutStepTexts) written here: the view of the result's copy.
  std::string_view PutStep(std::string_view path, std::string_view result, bool oldKept, std::size_t files) {
    char* at = Room(StepTextBytes(path, result, oldKept), files);
    return PutStepTexts(at, path, result, oldKept);
  }
  void MoveInto(PlanTexts& texts);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
};

// The names differ in ASCII letter case at most (the test of a case-only change).
bool CaseMatter(const PlanStep& s);

}  // namespace jov::plan
