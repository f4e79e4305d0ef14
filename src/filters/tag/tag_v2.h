// The tag routines' work on the file's main tag, when "Prefer ID3v2 tag" is checked.
// Each takes the file its routine opened and whose ID3v1 tag it read into env.TagBuf(),
// so that the refusals (bare names, read-only files, FIFOs, files shorter than a tag)
// stay those of the ID3v1 routines.
#pragma once

#include <optional>
#include <string>

#include "filters/conv_env.h"
#include "filters/tag/main_tag.h"
#include "platform/filesystem.h"

namespace jov {

// Reads the ID3v1 tag into env.TagBuf() as ReadTag does (the same errors), and returns
// the main tag's fields; nothing when the file has none, or one TagLib cannot use
// (logged: a damaged tag is skipped).
std::optional<MainTagText> ReadMainTagText(ConvEnv& env, FileHandle& file, const std::string& path);

// "Artist - Title.ext" out of the main tag: the fallbacks for empty fields, "/" as "_",
// the file's own extension in lower case (".mp3" when it has none), cut to fit a name
// of 255 bytes.
std::string MainTagName(ConvEnv& env, const std::string& path, const MainTagText& text);

// The file's extension for a name made from its tag: letters and digits after the last
// dot, at most ten, in lower case; ".mp3" for any other name.
std::string OwnExtension(const std::string& path);

// The three "[T] " lines of the main tag.
void LogMainTagLines(ConvEnv& env, const std::string& path, const MainTagText& text, const std::string& artistFallback,
                     const std::string& titleFallback);

// Filename -> Tag: artist and title into the main tag, and into the ID3v1 tag when
// the file has one. False for a format the routines do not write (unknown to TagLib, or
// only read): the caller writes the ID3v1 tag alone.
bool WriteMainArtistTitle(ConvEnv& env, FileHandle& file, const std::string& path, const std::string& artist,
                          const std::string& title);

// Add Comment on the main tag, the file being at least 1 KiB. False for a format the
// routines do not write.
bool AddMainComment(ConvEnv& env, FileHandle& file, const std::string& path);

}  // namespace jov
