// The conversion type numbers, as the queue, the filter lists and the command line
// hold them, and the errors of a filter whose parameters cannot work.
#pragma once

#include <cstdint>

#include "base/errors.h"

namespace jov {

// The numbers are stored in filter lists: they never change. An older copy writes every
// number it does not know as 13, so new types start at 20 and 13 stays unknown.
enum class ConvTypeNo : std::uint8_t {
  kPrefix = 1,
  kSuffix = 2,
  kReplace = 3,
  kMultiReplace = 4,
  kRemoveTrack = 5,
  kCase = 6,
  kAddComment = 7,
  kTagToFile = 8,
  kGreek = 9,
  kFileToTag = 10,
  kAddSpaces = 11,
  kRemove = 12,
  kRegexReplace = 20,
  kNumber = 21,
};

constexpr bool IsKnownConvType(std::uint8_t typeNo) {
  return (typeNo >= 1 && typeNo <= 12) || typeNo == 20 || typeNo == 21;
}

constexpr bool Is(std::uint8_t typeNo, ConvTypeNo type) { return typeNo == static_cast<std::uint8_t>(type); }

// A filter whose parameters can never work (a pattern that does not compile, a template
// without a number): the user's mistake, refused when the filter is added or loaded.
class EFilterRefused : public JovError {
 public:
  using JovError::JovError;
};

// A routine that could not finish on one file (a match that took too long): it ends the
// chain as any error of a routine does.
class EFilterFailed : public JovError {
 public:
  using JovError::JovError;
};

}  // namespace jov
