#include "core/convtypes.h"

#include "filters/greek.h"
#include "filters/names.h"
#include "filters/tag/tag_filters.h"
#include "filters/text_filters.h"
#include "filters/tracknum.h"

namespace jov {

const std::array<ConvTypeRec, kConvTypeCount> ConvTypes = {{
    {"Prefix", "Adds a prefix to the filename", 0, cnv_prefix, 1, "Prefix:", ""},
    {"Suffix", "Adds a suffix to the filename", 0, cnv_suffix, 1, "Suffix:", ""},
    {"Replace", "Replaces a substring in a filename", 0, cnv_replace, 2, "Replace:", "with:"},
    {"MultiReplace", "Changes individual characters of filenames", 0, cnv_multireplace, 2, "Source set", "Dest. set"},
    {"Remove track no", "Removes various formats of track numbers from filenames", 0, cnv_tracknum, 0, "", ""},
    {"Case", "Changes letter case of filenames", 0, cnv_case, 1, "(1=Lower, 2=Upper, 3=Mixed)", ""},
    {"MP3: Add Comment", "Adds ID3 comment to MP3 files", 1, cnv_addcomment, 0, "Set default comment in setup!", ""},
    {"MP3: Tag -> Filename", "Renames MP3 files according to ID3 tags", 1, cnv_tagtofile, 0, "", ""},
    {"Greek to Latin", "Windows Greek to Latin (Greeklish) converter", 0, cnv_greek, 0, "", ""},
    {"MP3: Filename -> Tag", "Writes ID3 tag from filename (\"Artist - Title\" supported)", 1, cnv_filetotag, 0, "",
     ""},
    {"Add Spaces", "Adds spaces to glued dashes", 0, cnv_addspaces, 0, "", ""},
    {"Remove", "Removes substring from filename", 0, cnv_remove, 1, "Substring to remove", ""},
}};

const ConvTypeRec* ConvTypeOf(std::uint8_t typeNo) {
  if (typeNo < 1 || typeNo > kConvTypeCount) return nullptr;
  return &ConvTypes[typeNo - 1];
}

std::string ApplyFilters(ConvEnv& env, const TConvQueue& queue, const std::string& text) {
  std::string running = text;
  for (std::uint16_t p = 0; p < queue.count; ++p) {
    const ConvTypeRec* type = ConvTypeOf(queue[p].TypeNo);
    if (type == nullptr) continue;
    // The routine may leave its output alone: the running text then stays.
    const std::string input = type->WholePath ? running : ExtractNamePart(running);
    type->Routine(env, p, input, running);
  }
  return running;
}

}  // namespace jov
