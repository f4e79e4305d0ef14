// Fuzzes the check of a run against the plain reference check: the input chooses a
// small tree and the moves of a run over it (chains, swaps, cycles, letter case, files
// listed twice under other spellings, missing files, targets that exist); the two
// checks must classify every step alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/run_plan.h"
#include "platform/filesystem.h"
#include "support/random_plan.h"
#include "support/reference_check.h"

namespace {

const std::string& Root() {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "jovfuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string root = Root() + "/t";
  std::filesystem::remove_all(root);
  std::filesystem::create_directory(root);
  std::size_t at = 0;
  jov::test::Choices choices([&] { return at < size ? data[at++] : std::uint8_t{0}; });
  const std::vector<jov::Move> moves = jov::test::RandomMoves(choices, root, 32);
  jov::FileSystem& fs = jov::RealFileSystem();
  jov::RunPlan want = jov::PlanOfMoves(moves);
  jov::test::ReferenceCheckPlan(want, fs, 5);
  jov::RunPlan got = jov::PlanOfMoves(moves);
  jov::CheckPlan(got, fs, 5);
  const std::string diff = jov::test::PlanDifference(got, want);
  if (!diff.empty()) {
    std::fprintf(stderr, "the check differs from the reference: %s\n", diff.c_str());
    std::abort();
  }
  return 0;
}
