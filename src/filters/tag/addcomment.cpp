// "MP3: Add Comment": puts the Setup page's default comment into the tag of a file.

#include <exception>
#include <optional>

#include "filters/names.h"
#include "filters/tag/id3rec.h"
#include "filters/tag/tag_filters.h"
#include "filters/tag/tag_text.h"
#include "filters/tag/tag_v2.h"

namespace jov {

namespace {

constexpr std::int64_t kMinCommentFileSize = 1024;

void AddComment(ConvEnv& env, const std::string& path) {
  const std::string name = ExtractNamePart(path);
  ID3Rec& tag = env.TagBuf();
  ClearTag(tag);
  std::optional<FileHandle> file;
  OpenTagFile(file, env.Fs(), path);
  // Files this small are no music; leave them alone without a word.
  if (file->Size() < kMinCommentFileSize) {
    file->Close();
    return;
  }
  ReadTag(*file, tag);
  if (env.PreferId3v2() && AddMainComment(env, *file, path)) {
    file->Close();
    return;
  }
  if (!TagPresent(tag)) {
    if (!env.AddTagIfMissing()) {
      env.LogDebug("[!] " + name + ": ID3 tag not found, and I'm not creating it!");
      file->Close();
      return;
    }
    env.LogDebug("[!] " + name + ": Appending ID3 tag.");
    NewTag(tag);
    AppendTag(*file, tag);
    ReadTag(*file, tag);
  }
  LogTagLines(env, path, env.UnknownArtist(), env.UnknownTitle());

  const std::string comment = env.DefaultComment();
  const std::string wanted = TagBytesOf(comment, tag.Comment.size());
  std::string present;
  for (char b : tag.Comment)
    if (b != '\0') present.push_back(b);
  if (present == wanted) {
    env.LogDebug("[!] " + name + " Comment found, not rewriting!");
  } else {
    env.LogDebug("[!] " + name + " Setting comment \"" + TagCodec().FromLegacy(TrimText(FieldBytes(tag.Comment))) +
                 "\" to \"" + comment + "\"");
    SetFieldBytes(tag.Comment, wanted);
    WriteTagInPlace(*file, tag);
  }
  file->Close();
}

}  // namespace

void cnv_addcomment(ConvEnv& env, std::uint16_t /*position*/, const std::string& input, std::string& output) {
  output = input;
  if (!env.RenameChecked()) return;
  // A file that cannot be read or written is logged, counted and skipped; the run goes
  // on.
  try {
    AddComment(env, input);
  } catch (const std::exception&) {
    env.LogDebug("[!] Error opening " + input);
    env.CountFailure(input);
  }
}

}  // namespace jov
