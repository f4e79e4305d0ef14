// The Preview page as a value: each file's present name beside the name the filter
// queue gives it, the rows of the files a run could not rename, and how many change.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/text_rows.h"
#include "core/convtypes.h"

namespace jov {

class DeferredFree;
class FileSystem;

struct PreviewOptions {
  // The full path in the first column, and the chain's own result in the second
  // (as the chain gave it: a bare name, or a path); else the names of both.
  bool withPath = false;
  bool onlyChanged = false;  // only the files whose name changes, in list order
};

struct PreviewRows {
  // Two cells a row: the present name, then the new one after "* " when it differs
  // (byte for byte: a change of letter case alone is a change) or "- ".
  TextRows rows;
  // The rows whose file is in conflict, ascending.
  std::vector<std::uint32_t> conflicts;
  // The files whose name changes, shown or not.
  std::int32_t changed = 0;
};

// Runs the filter chain over paths once (the routines log to env; what they raise is
// raised, and nothing is made), checks the plan against the disk as a run would, with
// tempSeed for its temporary names, and makes the rows. later, when given, frees the
// plan and the check's tables beside what the caller does next. filtered, when given,
// counts the files the filters are done with, for another thread to show. stop, when
// given, is looked at every few files: once it is set the preview is given up, and no
// row is made.
PreviewRows MakePreview(ConvEnv& env, const TConvQueue& queue, std::span<const std::string> paths, FileSystem& fs,
                        std::uint64_t tempSeed, PreviewOptions options, DeferredFree* later = nullptr,
                        std::atomic<std::size_t>* filtered = nullptr, const std::atomic<bool>* stop = nullptr);

}  // namespace jov
