// "MP3: Tag -> Filename": the name "Artist - Title.mp3" from a file's tag.

#include <optional>

#include "filters/names.h"
#include "filters/tag/id3rec.h"
#include "filters/tag/tag_commit.h"
#include "filters/tag/tag_filters.h"
#include "filters/tag/tag_text.h"
#include "filters/tag/tag_v2.h"

namespace jov {

namespace {

constexpr std::uint8_t kTagToFileType = 8;

// A field as a piece of a file name. A name cannot hold a zero byte, and readers of
// ID3v1 take the first one as the end of the text; a slash would split the name where
// the commit takes its name part, so it becomes "_". A backslash is a character of a
// name like any other.
std::string NamePiece(std::string_view field, const std::string& fallback) {
  std::string bytes = TrimText(field);
  bytes = TrimText(std::string_view(bytes).substr(0, bytes.find('\0')));
  std::string text = bytes.empty() ? fallback : TagCodec().FromLegacy(bytes);
  for (char& c : text)
    if (c == '/') c = '_';
  return text;
}

}  // namespace

void cnv_tagtofile(ConvEnv& env, std::uint16_t /*position*/, const std::string& input, std::string& output) {
  ID3Rec& tag = env.TagBuf();
  ClearTag(tag);
  if (!TagPathUsable(env, input)) {
    output = input;
    return;
  }
  std::optional<MainTagText> main;
  try {
    // Only reading: a read-only file is named after its tag like any other.
    FileHandle file(env.Fs(), input, OpenMode::kRead);
    if (env.PreferId3v2())
      main = ReadMainTagText(env, file, input);
    else
      ReadTag(file, tag);
    if (main)
      LogMainTagLines(env, input, *main, "Unknown Artist", "Unknown Title");
    else if (TagPresent(tag))
      LogTagLines(env, input, "Unknown Artist", "Unknown Title");
    file.Close();
  } catch (const std::exception& e) {
    if (!env.SkipFailedTagFile(input, e.what())) throw;
    output = input;
    return;
  }
  if (main) {
    output = MainTagName(env, input, *main);
    return;
  }
  if (!TagPresent(tag)) {
    output = input;
    return;
  }
  // Without the main tag a file is named after its ID3v1 tag, with its own extension
  // when the main tag is preferred.
  const std::string ext = env.PreferId3v2() ? OwnExtension(input) : ".mp3";
  output = NamePiece(FieldBytes(tag.Artist), env.UnknownArtist()) + " - " +
           NamePiece(FieldBytes(tag.Title), env.UnknownTitle()) + ext;
}

void TagToFilenameStep(ConvEnv& env, std::uint16_t queueCount, const std::vector<std::string>& fileList,
                       const std::function<void(std::size_t done, std::size_t total)>& progress) {
  bool reads = false;
  for (std::uint16_t p = 0; p < queueCount; ++p) reads = reads || env.QueueEntry(p).TypeNo == kTagToFileType;
  if (!reads) return;
  constexpr std::size_t kProgressEvery = 64;  // a tag may take a millisecond to read
  std::size_t done = 0;
  for (const std::string& entry : fileList) {
    if (progress && done++ % kProgressEvery == 0) progress(done - 1, fileList.size());
    if (entry.empty()) continue;
    for (std::uint16_t p = 0; p < queueCount; ++p) {
      if (env.QueueEntry(p).TypeNo != kTagToFileType) continue;
      std::string name = entry;
      cnv_tagtofile(env, p, entry, name);
    }
  }
}

}  // namespace jov
