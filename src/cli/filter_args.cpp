#include "cli/filter_args.h"

#include <string_view>

namespace jov::cli {

std::vector<std::string> NumberStartsApart(int argc, char** argv) {
  const auto isStartStep = [](std::string_view v) {
    const std::size_t comma = v.find(',');
    if (comma == std::string_view::npos) return false;
    const auto number = [](std::string_view t) {
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
      return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return number(v.substr(0, comma)) && number(v.substr(comma + 1));
  };
  std::vector<std::string> out(argv, argv + argc);
  for (std::size_t i = 1; i < out.size() && out[i] != "--"; ++i) {
    const bool joined = out[i].rfind("--number=", 0) == 0;
    if (out[i] != "--number" && !joined) continue;
    const std::size_t next = i + (joined ? 1 : 2);
    if (next < out.size() && isStartStep(out[next])) out[next] = "--number-start=" + out[next];
    i = next - 1;
  }
  return out;
}

}  // namespace jov::cli
