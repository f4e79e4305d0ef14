/*
 * Brings paths to one spelling and lays out the texts of a plan's steps in shared blocks. For each
 * step StepTextBytes gives the size, ChunkTexts::Room finds the space, PutStepTexts writes the
 * texts and StepViewsOf later recovers four views from the result's copy alone. These functions
 * rely on the same layout, chosen by WhereResultLies, so a change to one must be made in the
 * others, with the same oldKept.
 */
#include "core/plan_paths.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "filters/names.h"

namespace jov::plan {

// Normal: no part is "." or "..", and none is empty but the one before the first slash of an
// absolute path: one look at each part.
bool IsNormal(std::string_view path) {
  std::size_t at = 0;
  for (bool first = true;; first = false) {
    const std::size_t slash = path.find('/', at);
    const std::string_view part =
        path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    // "/a" passes because its empty part comes first; "a/" and "a//b" fail on a later empty part,
    // and so does "/" itself. An empty path passes.
    if ((part.empty() && !first) || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    at = slash + 1;
  }
}

std::string NormalPath(std::string_view path) {
  if (IsNormal(path)) return std::string(path);
  std::vector<std::string_view> parts;
  const bool absolute = !path.empty() && path.front() == '/';
  std::size_t at = 0;
  // at may equal the size once, which gives "a/" a last empty part that is skipped; the next step
  // goes past the end.
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!(part == ".." && absolute)) {
      // A ".." arrives here only in a relative path with nothing to take back: "../../a" keeps
      // both, while "/../a" becomes "/a".
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

bool Joined(std::string_view folder, std::string_view name, std::string_view& path) {
  if (folder.empty()) {
    path = name;
    return true;
  }
  // Compares addresses, not text, so both views must come from one buffer, as those PutPath
  // returns do. On false, path is left as it was.
  if (folder.data() + folder.size() != name.data()) return false;
  path = std::string_view(folder.data(), folder.size() + name.size());
  return true;
}

std::pair<std::string_view, std::string_view> PutPath(char*& at, std::string_view folder, std::string_view name) {
  std::copy(folder.begin(), folder.end(), at);
  const std::string_view f(at, folder.size());
  at += folder.size();
  std::copy(name.begin(), name.end(), at);
  const std::string_view n(at, name.size());
  at += name.size();
  return {f, n};
}

// For "a/x", the result "a/y" is the new path, "y" the new name, and "b/y" lies apart. Where
// neither has a folder, the result counts as the new path.
ResultAt WhereResultLies(std::string_view path, std::string_view result) {
  const std::string_view folder = FolderPartView(path);
  const std::string_view resultFolder = FolderPartView(result);
  if (resultFolder == folder) return ResultAt::kNewPath;
  return resultFolder.empty() ? ResultAt::kNewName : ResultAt::kApart;
}

std::size_t StepTextBytes(std::string_view path, std::string_view result, bool oldKept) {
  const std::size_t folder = FolderPartView(path).size();
  const std::size_t old = oldKept ? 0 : path.size();
  switch (WhereResultLies(path, result)) {
    case ResultAt::kNewPath:
      return old + result.size();
    case ResultAt::kNewName:
      return old + folder + result.size();
    case ResultAt::kApart:
      break;
  }
  // For "a/x" and "b/y" this is 3 + 3 + 2 + 1 = 9 bytes, laid out as "a/xb/ya/y". PutStepTexts
  // must write exactly this many.
  return old + result.size() + folder + NamePartView(result).size();
}

std::string_view PutStepTexts(char*& at, std::string_view path, std::string_view result, bool oldKept) {
  const std::string_view folder = FolderPartView(path);
  const ResultAt where = WhereResultLies(path, result);
  if (!oldKept) at = std::copy(path.begin(), path.end(), at);
  if (where == ResultAt::kNewName) at = std::copy(folder.begin(), folder.end(), at);
  const std::string_view copy(at, result.size());
  at = std::copy(result.begin(), result.end(), at);
  if (where == ResultAt::kApart) PutPath(at, folder, NamePartView(result));
  return copy;
}

char* ChunkTexts::Room(std::size_t bytes, std::size_t files) {
  if (bytes > left_) {
    constexpr std::size_t kLeast = 64 * 1024, kMost = 16 * 1024 * 1024;
    // A first text of 100 bytes for 1000 files asks for 166 * 1000 = 166000 bytes, which is within
    // the bounds.
    const std::size_t guess = std::max<std::size_t>(files, 1) * (bytes + bytes / 2 + 16);
    // The outer max lets a single text above kMost have a block of its full size.
    left_ = std::max(bytes, std::clamp(guess, kLeast, kMost));
    blocks_.push_back(PlanTexts::Block(left_));
    free_ = blocks_.back().get();
  }
  char* at = free_;
  free_ += bytes;
  left_ -= bytes;
  return at;
}

// Only the ownership of the blocks moves, not their bytes, so views into them stay valid. With
// left_ at 0 the next text opens a new block.
void ChunkTexts::MoveInto(PlanTexts& texts) {
  for (std::unique_ptr<char[]>& block : blocks_) texts.Adopt(std::move(block));
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
}

void StepViewsOf(PlanStep& s, std::string_view path, std::string_view copy, bool oldKept) {
  const std::size_t folder = FolderPartView(path).size();
  const char* newPath = copy.data();  // the new folder's copy, then the new name
  const char* old = copy.data() - path.size();
  std::size_t name = copy.size() - folder;
  switch (WhereResultLies(path, copy)) {
    case ResultAt::kNewPath:
      break;
    case ResultAt::kNewName:
      // The folder was copied just before the bare name, so the new path starts that far back, and
      // the old path before it.
      newPath = copy.data() - folder;
      old = newPath - path.size();
      name = copy.size();
      break;
    case ResultAt::kApart:
      newPath = copy.data() + copy.size();
      name = NamePartView(copy).size();
      break;
  }
  // The step then views the caller's path, which must outlive it.
  if (oldKept) old = path.data();
  s.Folder = std::string_view(old, folder);
  s.OldName = std::string_view(old + folder, path.size() - folder);
  s.NewFolder = std::string_view(newPath, folder);
  s.NewName = std::string_view(newPath + folder, name);
}

std::string HexOf(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The dot is part of the extension, so "a." gives ".".
std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(name.substr(dot));
}

namespace {
char AsciiUp(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

// Identical names pass too. Bytes outside ASCII must be equal, so names differing in the case of
// an accented letter do not pass.
bool CaseMatter(const PlanStep& s) {
  if (s.OldName.size() != s.NewName.size() || s.Folder != s.NewFolder) return false;
  for (std::size_t i = 0; i < s.OldName.size(); ++i) {
    if (AsciiUp(s.OldName[i]) != AsciiUp(s.NewName[i])) return false;
  }
  return true;
}

}  // namespace jov::plan
