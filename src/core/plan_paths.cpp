#include "core/plan_paths.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace jov::plan {

// Normal: no part is "." or "..", and none is empty but the one before the first slash of an
// absolute path: one look at each part.
bool IsNormal(std::string_view path) {
  std::size_t at = 0;
  for (bool first = true;; first = false) {
    const std::size_t slash = path.find('/', at);
    const std::string_view part =
        path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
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
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (!(part == ".." && absolute)) {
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

std::string HexOf(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(name.substr(dot));
}

namespace {
char AsciiUp(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool CaseMatter(const PlanStep& s) {
  if (s.OldName.size() != s.NewName.size() || s.Folder != s.NewFolder) return false;
  for (std::size_t i = 0; i < s.OldName.size(); ++i) {
    if (AsciiUp(s.OldName[i]) != AsciiUp(s.NewName[i])) return false;
  }
  return true;
}

}  // namespace jov::plan
