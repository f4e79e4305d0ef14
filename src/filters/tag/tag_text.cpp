/*
 * Turns the byte fields of an ID3v1 record into UTF-8 and back, and logs the record held in
 * env.TagBuf(). Both directions go through the one codec of TagCodec, so a text is read and
 * written in the same code page. LogTagLines takes whatever the shared buffer holds, so a caller
 * fills it first.
 */
#include "filters/tag/tag_text.h"

#include "filters/names.h"
#include "filters/tag/id3rec.h"

namespace jov {

const LegacyCodec& TagCodec() {
  static const LegacyCodec codec;
  return codec;
}

std::string TagFieldText(std::string_view field, const std::string& fallback) {
  // Bytes 0 to 32 are the same in every code page, so the trim works on the bytes.
  const std::string trimmed = TrimText(field);
  return trimmed.empty() ? fallback : TagCodec().FromLegacy(trimmed);
}

std::string TagBytesOf(std::string_view utf8, std::size_t maxChars) {
  std::string bytes = TagCodec().ToLegacy(utf8);
  // Cut after the conversion, where a byte is a character; cutting the UTF-8 text could split one.
  if (bytes.size() > maxChars) bytes.resize(maxChars);
  return bytes;
}

bool TagPathUsable(ConvEnv& env, const std::string& path) {
  if (!path.empty() && path.front() == '/') return true;
  env.LogDebug("[!] Error opening " + path);
  env.CountFailure(path);
  return false;
}

void LogTagLines(ConvEnv& env, const std::string& path, const std::string& artistFallback,
                 const std::string& titleFallback) {
  const ID3Rec& tag = env.TagBuf();
  const std::string name = ExtractNamePart(path);
  // Genre 17 is logged as "17", genre 0 as "?".
  const std::string genre = tag.Genre == 0 ? "?" : std::to_string(tag.Genre);
  env.LogDebug("[T] " + name + " /  " + TagFieldText(FieldBytes(tag.Artist), artistFallback) + " - " +
               TagFieldText(FieldBytes(tag.Title), titleFallback));
  env.LogDebug("[T] " + name + " |  Album: " + TagFieldText(FieldBytes(tag.Album), "<no Album>") + ", year " +
               TagFieldText(FieldBytes(tag.Year), "????"));
  env.LogDebug("[T] " + name + " \\  Comment: " + TagFieldText(FieldBytes(tag.Comment), "<no Comment>") + ", Genre " +
               genre);
}

}  // namespace jov
