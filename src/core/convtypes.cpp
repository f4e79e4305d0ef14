/*
 * Keeps the table of conversion types and runs a queue of them over one text. A queue entry's type
 * number goes through a 256-entry index to its table row, and the row says which routine to call
 * and what input it gets. ApplyFilters hands each filter's result to the next, so the order of the
 * queue matters. Numbers without a row are passed over there and in QueueHas.
 */
#include "core/convtypes.h"

#include "filters/greek.h"
#include "filters/names.h"
#include "filters/regex_filter.h"
#include "filters/tag/tag_filters.h"
#include "filters/text_filters.h"
#include "filters/tracknum.h"

namespace jov {

namespace {

using enum ConvTypeNo;

constexpr std::array<ConvTypeRec, kConvTypeCount> kTable = {{
    {"Prefix", "Adds a prefix to the filename", 0, cnv_prefix, 1, "Prefix:", "", kPrefix},
    {"Suffix", "Adds a suffix to the filename", 0, cnv_suffix, 1, "Suffix:", "", kSuffix},
    {"Replace", "Replaces a substring in a filename", 0, cnv_replace, 2, "Replace:", "with:", kReplace},
    {"MultiReplace", "Changes individual characters of filenames", 0, cnv_multireplace, 2, "Source set", "Dest. set",
     kMultiReplace},
    {"Remove track no", "Removes various formats of track numbers from filenames", 0, cnv_tracknum, 0, "", "",
     kRemoveTrack},
    {"Case", "Changes letter case of filenames", 0, cnv_case, 1, "(1=Lower, 2=Upper, 3=Mixed)", "", kCase},
    {"MP3: Add Comment", "Adds ID3 comment to MP3 files", 1, cnv_addcomment, 0, "Set default comment in setup!", "",
     kAddComment, kTouchesFiles | kWritesTags},
    {"MP3: Tag -> Filename", "Renames MP3 files according to ID3 tags", 1, cnv_tagtofile, 0, "", "", kTagToFile,
     kTouchesFiles},
    {"Greek to Latin", "Windows Greek to Latin (Greeklish) converter", 0, cnv_greek, 0, "", "", kGreek},
    {"MP3: Filename -> Tag", "Writes ID3 tag from filename (\"Artist - Title\" supported)", 1, cnv_filetotag, 0, "", "",
     kFileToTag, kTouchesFiles | kWritesTags},
    {"Add Spaces", "Adds spaces to glued dashes", 0, cnv_addspaces, 0, "", "", kAddSpaces},
    {"Remove", "Removes substring from filename", 0, cnv_remove, 1, "Substring to remove", "", kRemove},
    {"Regex replace", "Replaces what a regular expression matches", 0, cnv_regex, 2, "Pattern:", "with:", kRegexReplace,
     kParam2Optional},
    {"Number", "Numbers the files in list order", 0, cnv_number, 2, "Template:", "Start, step:", kNumber,
     kParam2Optional | kNumbersFiles, cnv_number_at},
}};

// Row of each type number, or -1.
constexpr std::array<std::int8_t, 256> kRowOf = [] {
  // There is an entry for each value a byte can take, so ConvTypeOf needs no range check. Type 20,
  // for example, is in row 12 counted from 0, so rows[20] becomes 12, while rows[0] stays -1.
  std::array<std::int8_t, 256> rows{};
  rows.fill(-1);
  for (std::size_t k = 0; k < kTable.size(); ++k)
    rows[static_cast<std::uint8_t>(kTable[k].No)] = static_cast<std::int8_t>(k);
  return rows;
}();

// The table and the numbers the filter lists know are one list, and a type that writes
// tags touches files. (Routines are checked by the tests: a sanitizer build cannot
// compare function addresses at compile time.)
constexpr bool TableIsSound() {
  std::size_t known = 0;
  for (unsigned n = 0; n < 256; ++n) known += IsKnownConvType(static_cast<std::uint8_t>(n));
  if (known != kTable.size()) return false;
  for (const ConvTypeRec& t : kTable) {
    if (!IsKnownConvType(static_cast<std::uint8_t>(t.No))) return false;
    if (t.Has(kWritesTags) && !t.Has(kTouchesFiles)) return false;
    // The record has labels for two parameters, and a type must take both before its second one
    // can be optional.
    if (t.ParamCount > 2 || (t.Has(kParam2Optional) && t.ParamCount != 2)) return false;
  }
  return true;
}
static_assert(TableIsSound());

}  // namespace

// Other files reach the table through this copy, as kTable is local to this one. ConvTypeOf
// returns pointers into it, so they stay valid while the program runs.
const std::array<ConvTypeRec, kConvTypeCount> ConvTypes = kTable;

const ConvTypeRec* ConvTypeOf(std::uint8_t typeNo) {
  const std::int8_t row = kRowOf[typeNo];
  return row < 0 ? nullptr : &ConvTypes[static_cast<std::size_t>(row)];
}

bool QueueHas(const TConvQueue& queue, ConvFlags flag) {
  for (std::uint16_t p = 0; p < queue.count; ++p) {
    const ConvTypeRec* type = ConvTypeOf(queue[p].TypeNo);
    if (type != nullptr && type->Has(flag)) return true;
  }
  return false;
}

std::string ApplyFilters(ConvEnv& env, const TConvQueue& queue, std::string_view text, const FilePlace& place) {
  std::string running(text);
  for (std::uint16_t p = 0; p < queue.count; ++p) {
    const ConvTypeRec* type = ConvTypeOf(queue[p].TypeNo);
    if (type == nullptr) continue;
    // The routine may leave its output alone: the running text then stays.
    const std::string input = type->WholePath ? running : ExtractNamePart(running);
    // The routine writes its result into running, so input is a string of its own and not a view
    // of running. Number is the one row with a Placed routine: it gets place, and its plain
    // Routine is not called here.
    if (type->Placed != nullptr) {
      type->Placed(env, p, place, input, running);
    } else {
      type->Routine(env, p, input, running);
    }
  }
  // A queue with no live filter of a known type gives text back unchanged.
  return running;
}

}  // namespace jov
