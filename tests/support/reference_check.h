// A plain check of a run, one step at a time on one thread, written from the rules
// alone: the differential tests and the fuzz target hold CheckPlan to it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/run_plan.h"
#include "platform/filesystem.h"

namespace jov::test {

// "a//b/./c/../d" -> "a/b/d"; a ".." above the first folder of a relative path stays,
// above the root of an absolute one it goes.
inline std::string ReferenceNormal(const std::string& path) {
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') {
      part += path[i];
      continue;
    }
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "/" : "") + parts[i];
  return out;
}

inline bool ReferenceCaseOnly(const PlanStep& s) {
  if (s.OldName.size() != s.NewName.size() || s.Folder != s.NewFolder) return false;
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (std::size_t i = 0; i < s.OldName.size(); ++i) {
    if (up(s.OldName[i]) != up(s.NewName[i])) return false;
  }
  return true;
}

inline void ReferenceCheckPlan(RunPlan& plan, FileSystem& fs, std::uint64_t tempSeed) {
  std::vector<PlanStep>& steps = plan.steps;
  const std::size_t n = steps.size();
  const auto exists = [&](const std::string& path, std::uint64_t* dev = nullptr, std::uint64_t* ino = nullptr) {
    struct stat st {};
    if (fs.StatAt(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (dev != nullptr) *dev = st.st_dev, *ino = st.st_ino;
    return true;
  };
  const auto ignoresCase = [&](const std::string& folder) {
    const int fd = fs.OpenAt(AT_FDCWD, folder, O_PATH | O_DIRECTORY);
    if (fd < 0) return false;
    const bool folds = fs.IgnoresCase(fd);
    fs.Close(fd);
    return folds;
  };
  std::vector<std::string> olds(n), news(n);
  for (std::size_t i = 0; i < n; ++i) {
    PlanStep& s = steps[i];
    s.next = s.group = kNoStep;
    s.caseTemp = false;
    s.dev = s.ino = 0;
    if (s.Folder == s.NewFolder && s.OldName == s.NewName) {
      s.kind = StepKind::kUnchanged;
    } else {
      s.kind = s.NewName.empty() ? StepKind::kEmptyName : StepKind::kRename;
    }
    olds[i] = ReferenceNormal(s.OldPath());
    news[i] = ReferenceNormal(s.NewPath());
  }
  // Listed twice, then two to one name (a file listed twice keeps that verdict).
  std::unordered_map<std::string, std::uint32_t> firstOld, firstNew;
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto [it, fresh] = firstOld.emplace(olds[i], i);
    if (fresh) continue;
    for (const std::uint32_t k : {it->second, i}) {
      if (steps[k].kind != StepKind::kUnchanged) steps[k].kind = StepKind::kListedTwice;
    }
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    if (steps[i].kind == StepKind::kUnchanged || steps[i].kind == StepKind::kEmptyName) continue;
    const auto [it, fresh] = firstNew.emplace(news[i], i);
    if (fresh) continue;
    for (const std::uint32_t k : {it->second, i}) {
      if (steps[k].kind != StepKind::kListedTwice) steps[k].kind = StepKind::kRunConflict;
      steps[k].group = it->second;
    }
  }
  std::vector<StepKind> found(n);
  for (std::size_t i = 0; i < n; ++i) {
    PlanStep& s = steps[i];
    if (s.kind == StepKind::kRename && !exists(s.OldPath(), &s.dev, &s.ino)) s.kind = StepKind::kMissing;
    found[i] = s.kind;
  }
  // What the commit could not do in the folders, asked for each step afresh.
  struct Facts {
    bool exists = true, writable = true, devKnown = false;
    std::uint64_t dev = 0;
    std::size_t nameMax = 255;
  };
  const auto factsOf = [&](const std::string& folder) {
    Facts f;
    const std::string path = folder.empty() ? "." : folder;
    const int fd = fs.OpenAt(AT_FDCWD, path, O_PATH | O_DIRECTORY);
    if (fd < 0) {
      f.exists = fd != -ENOENT && fd != -ENOTDIR;
      f.writable = fd != -EACCES;
      return f;
    }
    struct stat st {};
    if (fs.Fstat(fd, st) == 0) f.devKnown = true, f.dev = st.st_dev;
    const int rc = fs.AccessAt(AT_FDCWD, path, W_OK | X_OK);
    f.writable = rc != -EACCES && rc != -EPERM && rc != -EROFS;
    f.nameMax = fs.NameMax(fd);
    fs.Close(fd);
    return f;
  };
  for (PlanStep& s : steps) {
    if (s.kind != StepKind::kRename) continue;
    const Facts from = factsOf(std::string(s.Folder)), to = factsOf(std::string(s.NewFolder));
    if (!to.exists) {
      s.kind = StepKind::kNoFolder;
    } else if (!from.writable || !to.writable) {
      s.kind = StepKind::kNoWriteAccess;
    } else if (s.NewFolder != s.Folder && to.devKnown && s.ino != 0 && to.dev != s.dev) {
      s.kind = StepKind::kOtherDevice;
    } else if (s.NewName.size() > to.nameMax) {
      s.kind = StepKind::kNameTooLong;
    }
  }
  std::vector<std::uint32_t> prev(n, kNoStep), waiting;
  for (std::uint32_t i = 0; i < n; ++i) {
    PlanStep& s = steps[i];
    if (s.kind != StepKind::kRename) continue;
    const auto j = firstOld.find(news[i]);
    if (j != firstOld.end() && j->second != i && found[j->second] != StepKind::kUnchanged &&
        !IsConflict(found[j->second])) {
      s.next = j->second;
      prev[j->second] = i;
      waiting.push_back(i);
      continue;
    }
    std::uint64_t dev = 0, ino = 0;
    if (exists(s.NewPath(), &dev, &ino)) {
      const bool caseOnly = dev == s.dev && ino == s.ino && ReferenceCaseOnly(s) && ignoresCase(std::string(s.Folder));
      s.kind = caseOnly ? StepKind::kCaseOnly : StepKind::kDiskConflict;
    }
  }
  // Whatever waits for a step that is held up is held up too.
  for (std::uint32_t j = 0; j < n; ++j) {
    if (!IsConflict(steps[j].kind) || steps[j].kind == StepKind::kListedTwice) continue;
    for (std::uint32_t i = prev[j]; i != kNoStep && !IsConflict(steps[i].kind); i = prev[i]) {
      steps[i].kind = StepKind::kDiskConflict;
      steps[i].next = kNoStep;
    }
  }
  std::vector<bool> seen(n, false);
  std::uint64_t tempNo = 0;
  plan.temps.clear();
  for (const std::uint32_t start : waiting) {
    if (steps[start].next == kNoStep || seen[start]) continue;
    std::vector<std::uint32_t> walk;
    std::unordered_map<std::uint32_t, std::size_t> at;
    std::uint32_t j = start;
    while (j != kNoStep && !seen[j] && !IsConflict(steps[j].kind)) {
      seen[j] = true;
      at[j] = walk.size();
      walk.push_back(j);
      j = steps[j].next;
    }
    const std::size_t cycleFrom = j != kNoStep && at.count(j) != 0 ? at[j] : walk.size();
    std::uint32_t first = kNoStep;
    for (std::size_t k = 0; k < walk.size(); ++k) {
      PlanStep& s = steps[walk[k]];
      if (s.next != kNoStep) s.kind = k >= cycleFrom ? StepKind::kCycle : StepKind::kChain;
      if (k >= cycleFrom && walk[k] < first) first = walk[k];
    }
    if (first == kNoStep) continue;
    const PlanStep& f = steps[first];
    std::string temp;
    do {
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tempSeed + tempNo++));
      temp = std::string(f.Folder) + ".JOV" + hex + ".JOVcycle";
    } while (exists(temp));
    plan.temps.emplace_back(first, temp);
  }
  std::sort(plan.temps.begin(), plan.temps.end());
  plan.conflicts = 0;
  for (PlanStep& s : steps) {
    if (IsConflict(s.kind)) ++plan.conflicts;
    s.caseTemp = (s.kind == StepKind::kCaseOnly || s.kind == StepKind::kRename) && ReferenceCaseOnly(s);
  }
}

}  // namespace jov::test
