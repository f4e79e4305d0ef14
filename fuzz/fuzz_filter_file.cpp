// Fuzzes the filter list reader as the loader drives it; whatever loads must save and
// load again to the same queue.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/utf8.h"
#include "queue/filter_file.h"

namespace {

std::vector<jov::ConvRec> Load(std::string_view text, const jov::LegacyCodec& codec, bool& complete) {
  std::vector<jov::ConvRec> filters;
  complete = false;
  try {
    jov::FilterListReader reader(text, codec);
    const std::int32_t n = reader.ReadCount();
    if (!jov::FilterListCountAccepted(n)) return filters;
    for (std::int32_t k = 0; k < n; ++k) {
      const jov::FilterListEntry e = reader.ReadFilter();
      jov::CheckFilterParams(e.Filter);
      filters.push_back(e.Filter);
    }
    complete = true;
  } catch (const jov::EConvertError&) {
  } catch (const jov::EFilterRefused&) {  // a line too long, a pattern that does not compile
  }
  return filters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const jov::LegacyCodec codec("windows-1252");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool complete = false;
  const std::vector<jov::ConvRec> filters = Load(text, codec, complete);
  if (!complete || filters.empty()) return 0;

  bool again = false;
  const std::vector<jov::ConvRec> reloaded = Load(jov::FormatFilterList(filters), codec, again);
  if (!again || reloaded.size() != filters.size()) std::abort();
  for (std::size_t i = 0; i < filters.size(); ++i) {
    const jov::ConvRec& a = filters[i];
    const jov::ConvRec& b = reloaded[i];
    if (b.TypeNo != (a.TypeNo == 0 || jov::IsKnownConvType(a.TypeNo) ? a.TypeNo : 13)) std::abort();
    // A legacy line may decode to bytes that read differently the second time; UTF-8
    // lines must come back unchanged.
    if (jov::IsValidUtf8(a.Param1) && a.Param1 != b.Param1) std::abort();
    if (jov::IsValidUtf8(a.Param2) && a.Param2 != b.Param2) std::abort();
  }
  return 0;
}
