#include "cli/scan_rules.h"

#include <fnmatch.h>

#include "filelist/mask.h"

namespace jov::cli {

bool ScanTakes(const ScanRules& rules, std::string_view name, bool folder, bool& maskError) {
  if (!rules.hidden && !name.empty() && name[0] == '.') return false;
  if (!rules.exclude.empty()) {
    const std::string text(name);
    for (const std::string& pattern : rules.exclude) {
      if (::fnmatch(pattern.c_str(), text.c_str(), 0) == 0) return false;
    }
  }
  if (folder) return true;
  // Every name, with or without an extension; the dialog's own mask asks for a dot.
  if (rules.mask.empty() || rules.mask == "*") return true;
  bool error = false;
  const bool match = FileMatchesMask(name, rules.mask, [&](const std::string&) { error = true; });
  if (error) maskError = true;
  return match;
}

}  // namespace jov::cli
