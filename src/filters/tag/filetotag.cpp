// "MP3: Filename -> Tag": artist and title out of a name "Artist - Title.ext", written
// into the file's tag.

#include <algorithm>
#include <optional>

#include "base/utf8.h"
#include "filters/names.h"
#include "filters/tag/id3rec.h"
#include "filters/tag/tag_filters.h"
#include "filters/tag/tag_text.h"
#include "filters/tag/tag_v2.h"
#include "filters/tracknum.h"

namespace jov {

namespace {

// Each text in the tag is followed by at least one zero byte.
constexpr std::size_t kTagTextChars = 29;

}  // namespace

void cnv_filetotag(ConvEnv& env, std::uint16_t /*position*/, const std::string& input, std::string& output) {
  // Auto-format tidies the name only: a track number at the start of the name is found
  // there, and the folders stay as they are.
  std::string formatted = input;
  if (env.AutoFormat()) {
    const std::string original = ExtractNamePart(input);
    std::string untracked = original;
    cnv_tracknum(env, 0, original, untracked);
    std::string spaced = untracked;
    cnv_addspaces(env, 0, untracked, spaced);
    formatted = ExtractFolderPart(input) + spaced;
  }

  // Only the name counts: folders may hold dashes, and the extension is not the title.
  const std::string name = ExtractNamePart(formatted);
  if (std::count(name.begin(), name.end(), '-') != 1) {
    env.LogDebug("[!] " + ExtractNamePart(input) + ": Unable to resolve Artist & Track name!");
    return;
  }
  const std::size_t dash = name.find('-');
  const std::size_t stop = name.rfind('.');
  const std::string artist = TrimText(std::string_view(name).substr(0, dash));
  const std::string title = stop != std::string::npos && stop > dash
                                ? TrimText(std::string_view(name).substr(dash + 1, stop - dash - 1))
                                : "";

  // The main tag holds texts of any length.
  const bool artistCut = !env.PreferId3v2() && CodePointCount(artist) > kTagTextChars;
  const bool titleCut = !env.PreferId3v2() && CodePointCount(title) > kTagTextChars;
  env.LogDebug("[i] cnv_filetotag:[i] \"" + artist + (artistCut ? "\" *(truncated) - " : "\" - ") + "\"" + title +
               (titleCut ? "\" *(truncated)" : "\""));

  if (!TagPathUsable(env, input)) return;
  ID3Rec& tag = env.TagBuf();
  try {
    std::optional<FileHandle> file;
    OpenTagFile(file, env.Fs(), input);
    ReadTag(*file, tag);
    if (env.RenameChecked() && !(env.PreferId3v2() && WriteMainArtistTitle(env, *file, input, artist, title))) {
      const bool present = TagPresent(tag);
      if (present || env.AddTagIfMissing()) {
        // An existing tag keeps its album, year, comment and genre: the name tells only
        // the artist and the title.
        if (!present) NewTag(tag);
        SetFieldBytes(tag.Artist, TagBytesOf(artist, kTagTextChars));
        SetFieldBytes(tag.Title, TagBytesOf(title, kTagTextChars));
        if (present)
          WriteTagInPlace(*file, tag);
        else
          AppendTag(*file, tag);
      }
    }
    file->Close();
  } catch (const std::exception& e) {
    if (!env.SkipFailedTagFile(input, e.what())) throw;
    return;  // the name stays as it came
  }
  output = formatted;
}

}  // namespace jov
