// Random runs over a small tree for the differential tests of the check: chains, swaps,
// cycles, changes of letter case, files listed twice under other spellings, missing
// files, targets that exist, moves into another folder or one that is not there, and
// empty names. Driven by a
// source of bytes, so that a fuzzer can drive it as well as a seeded generator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/run_plan.h"

namespace jov::test {

// Takes choices from bytes; past their end every choice is 0.
class Choices {
 public:
  explicit Choices(std::function<std::uint8_t()> next) : next_(std::move(next)) {}
  unsigned Below(unsigned n) { return n == 0 ? 0 : next_() % n; }

 private:
  std::function<std::uint8_t()> next_;
};

// Makes files in the folders a/ and b/ of root (which exists and is empty) and returns
// up to maxSteps moves over them.
inline std::vector<Move> RandomMoves(Choices& c, const std::string& root, unsigned maxSteps) {
  static const char* const kNames[] = {"f0", "f1", "f2", "f3", "F0", "F1", "g.mp3", "G.MP3", "h", ".JOV"};
  constexpr unsigned kNameCount = sizeof kNames / sizeof kNames[0];
  const std::vector<std::string> folders = {"a", "b"};
  for (const std::string& f : folders) {
    std::filesystem::create_directories(root + "/" + f);
    for (unsigned k = 0; k < kNameCount; ++k) {
      if (c.Below(3) != 0) std::ofstream(root + "/" + f + "/" + kNames[k]) << f << k;
    }
  }
  // Several spellings of each folder.
  auto spell = [&](const std::string& f) {
    switch (c.Below(6)) {
      case 0:
        return root + "/" + f + "/./";
      case 1:
        return root + "/" + (f == "a" ? "b" : "a") + "/../" + f + "/";
      case 2:
        return root + "//" + f + "/";
      default:
        return root + "/" + f + "/";
    }
  };
  std::vector<Move> moves;
  const unsigned steps = 1 + c.Below(maxSteps);
  for (unsigned i = 0; i < steps; ++i) {
    const std::string from = folders[c.Below(2)];
    Move m;
    m.from = spell(from) + kNames[c.Below(kNameCount)];
    const unsigned kind = c.Below(10);
    if (kind == 0) {
      m.to = spell(from);  // an empty name
    } else if (kind == 1) {
      m.to = m.from;
    } else {
      // Now and then into a folder that is not there.
      const std::string to = kind != 2 ? from : c.Below(4) == 0 ? std::string("none") : folders[c.Below(2)];
      m.to = spell(to) + kNames[c.Below(kNameCount)];
    }
    moves.push_back(std::move(m));
  }
  // A cycle or a swap over the first few moves, now and then.
  if (steps >= 3 && c.Below(2) == 0) {
    const unsigned len = 2 + c.Below(steps - 1);
    for (unsigned i = 0; i + 1 < len && i + 1 < moves.size(); ++i) moves[i].to = moves[i + 1].from;
    moves[std::min<std::size_t>(len, moves.size()) - 1].to = moves[0].from;
  }
  return moves;
}

// The first difference between two checked plans of the same moves, or empty.
inline std::string PlanDifference(const RunPlan& got, const RunPlan& want) {
  if (got.steps.size() != want.steps.size()) return "step count";
  for (std::size_t i = 0; i < got.steps.size(); ++i) {
    const PlanStep& a = got.steps[i];
    const PlanStep& b = want.steps[i];
    const std::string at = "step " + std::to_string(i) + " (" + b.OldPath() + " -> " + b.NewPath() + "): ";
    if (a.kind != b.kind) {
      return at + "kind " + std::to_string(int(a.kind)) + " instead of " + std::to_string(int(b.kind));
    }
    if (a.next != b.next) return at + "next " + std::to_string(a.next) + " instead of " + std::to_string(b.next);
    if (a.group != b.group) return at + "group";
    const auto step = static_cast<std::uint32_t>(i);
    if (got.Temp(step) != want.Temp(step)) return at + "temp " + got.Temp(step) + " instead of " + want.Temp(step);
    if (a.dev != b.dev || a.ino != b.ino) return at + "identity";
  }
  if (got.conflicts != want.conflicts) return "conflict count";
  return {};
}

}  // namespace jov::test
