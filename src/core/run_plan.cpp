// What a step's kind means: which kinds are conflicts and the reasons they give.
#include "core/run_plan.h"

#include <algorithm>

#include "filters/names.h"

namespace jov {

bool IsConflict(StepKind kind) {
  switch (kind) {
    case StepKind::kRunConflict:
    case StepKind::kDiskConflict:
    case StepKind::kEmptyName:
    case StepKind::kMissing:
    case StepKind::kListedTwice:
    case StepKind::kNameTooLong:
    case StepKind::kOtherDevice:
    case StepKind::kNoWriteAccess:
    case StepKind::kNoFolder:
      return true;
    // A new conflict kind has to be listed here and in ConflictReason: this default takes it for
    // one that can be committed, with no compiler warning for the missing case.
    default:
      return false;
  }
}

const char* ConflictReason(StepKind kind) {
  switch (kind) {
    case StepKind::kRunConflict:
      return "another file of the run gets the same name";
    case StepKind::kDiskConflict:
      return "the new name exists already";
    case StepKind::kEmptyName:
      return "the new name is empty";
    case StepKind::kMissing:
      return "the file does not exist";
    case StepKind::kListedTwice:
      return "the file is listed more than once";
    case StepKind::kNameTooLong:
      return "the new name is too long for its file system";
    case StepKind::kOtherDevice:
      return "the new folder is on another file system";
    case StepKind::kNoWriteAccess:
      return "the folder cannot be written";
    case StepKind::kNoFolder:
      return "the new folder does not exist";
    default:
      return "";
  }
}

std::string RunPlan::Temp(std::uint32_t i) const {
  // The binary search needs temps ascending by step. It stops at the first entry not below i: with
  // entries for steps 2 and 7, i = 5 lands on 7, so the step is compared again before its name is
  // taken.
  const auto own = std::lower_bound(temps.begin(), temps.end(), i,
                                    [](const auto& entry, std::uint32_t step) { return entry.first < step; });
  if (own != temps.end() && own->first == i) return own->second;
  // The bound check lets an index past the steps, such as kNoStep, end in the empty text.
  if (i < steps.size() && steps[i].caseTemp) return steps[i].OldPath() + ".JOVtemp";
  return {};
}

std::string CannotRenameText(const std::string& prefix, const std::string& oldPath, const std::string& newPath) {
  return prefix + "\"\r\n" + ExtractNamePart(oldPath) + "\" to \"\r\n" + ExtractNamePart(newPath) + "\".";
}

std::string ZeroPad(const std::string& text, std::size_t width) {
  // The lengths are compared first because width - text.size() is unsigned: 6 characters at width
  // 5 would wrap to a huge count of zeros.
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

}  // namespace jov
