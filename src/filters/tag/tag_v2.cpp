/*
 * Reads, logs and rewrites a file's main tag, with TagLib working on a TagStream over the file the
 * caller opened. Reading fills env.TagBuf() from the end of the file first and then parses the
 * main tag through the same stream. The writers rely on that buffer being filled already, and
 * change only the stream's copy until Commit. Any return or exception before Commit drops the copy
 * with the stream, and the file stays as it was.
 */
#include "filters/tag/tag_v2.h"

#include <taglib/tbytevector.h>

#include <algorithm>
#include <cstring>

#include "filters/names.h"
#include "filters/tag/id3rec.h"
#include "filters/tag/tag_stream.h"
#include "filters/tag/tag_text.h"
#include "platform/ioerror.h"

namespace jov {

namespace {

// The longest name most file systems hold, in bytes.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kExtensionMax = 10;
constexpr std::size_t kTagTextChars = 29;

// A text of blanks alone counts as empty; the fallback is returned untrimmed.
std::string Or(const std::string& text, const std::string& fallback) {
  std::string trimmed = TrimText(text);
  return trimmed.empty() ? fallback : trimmed;
}

// Slashes are replaced after the fallback is chosen, so one in the fallback goes too: "AC/DC"
// becomes "AC_DC".
std::string NamePiece(const std::string& text, const std::string& fallback) {
  std::string piece = Or(text, fallback);
  std::replace(piece.begin(), piece.end(), '/', '_');
  return piece;
}

// The first bytes of a UTF-8 text, never splitting a character.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  // Past this test text[bytes] exists. It is the first byte left out, and while it continues a
  // character the cut moves back: a two-byte letter cut at 1 gives an empty text.
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  // The cut can leave a blank at the end, so the piece is trimmed again.
  return TrimText(std::string_view(text).substr(0, bytes));
}

bool Holds(const MainTagText& t) {
  return !(t.artist.empty() && t.title.empty() && t.album.empty() && t.year.empty() && t.comment.empty() &&
           t.genre.empty());
}

void Refuse(ConvEnv& env, const std::string& path, const std::string& why) {
  env.LogDebug("[!] " + ExtractNamePart(path) + ": " + why);
  env.CountFailure(path);
}

// The ID3v1 tag of the new file, when it still ends with one, takes the fields of
// env.TagBuf().
void UpdateId3v1(ConvEnv& env, TagStream& stream) {
  // Without this test the seek from the end would aim before the start of a short file.
  if (stream.length() < static_cast<long>(kTagSize)) return;
  stream.seek(-static_cast<long>(kTagSize), TagLib::IOStream::End);
  if (stream.readBlock(3) != TagLib::ByteVector("TAG", 3)) return;
  // Reading the three bytes moved the position, and the write must begin at the start of the
  // record.
  stream.seek(-static_cast<long>(kTagSize), TagLib::IOStream::End);
  const ID3Rec& tag = env.TagBuf();
  // The whole record is written as it lies in memory, so fields the caller did not set keep the
  // values read earlier.
  stream.writeBlock(TagLib::ByteVector(reinterpret_cast<const char*>(&tag), static_cast<unsigned int>(kTagSize)));
}

}  // namespace

std::optional<MainTagText> ReadMainTagText(ConvEnv& env, FileHandle& file, const std::string& path) {
  // The ID3v1 tag as ReadTag reads it, with its errors, through the stream's block.
  const std::int64_t size = file.Size();
  file.Seek(size - static_cast<std::int64_t>(kTagSize));
  // Not writable, so TagLib can change nothing while reading.
  TagStream stream(env.Fs(), file, path, false, size);
  stream.seek(static_cast<long>(size - static_cast<std::int64_t>(kTagSize)));
  const TagLib::ByteVector last = stream.readBlock(static_cast<unsigned long>(kTagSize));
  // Comes before the size test, since a failed read also returns a short block and would be
  // reported as reading beyond the end.
  stream.RaiseError();
  if (last.size() != kTagSize) RaiseIoCode(kIoReadBeyondEnd);
  std::memcpy(&env.TagBuf(), last.data(), kTagSize);
  std::optional<MainTagText> text;
  {
    MainTag main(stream, path);
    // A read error during parsing is raised here, so that a failing disk is not logged as a
    // damaged tag.
    stream.RaiseError();
    if (main.Broken()) {
      env.LogDebug("[!] " + ExtractNamePart(path) + ": Unreadable " + main.KindName() + " tag, skipped!");
    } else {
      text = main.Text();
      // A tag with six empty fields counts as none, which lets the caller fall back on the ID3v1
      // tag.
      if (!Holds(*text)) text.reset();
    }
  }
  stream.RaiseError();
  return text;
}

std::string OwnExtension(const std::string& path) {
  const std::string name = ExtractNamePart(path);
  const std::size_t dot = name.rfind('.');
  // "Song.FLAC" gives ".flac", while ".hidden", "a." and a name without a dot give ".mp3".
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot - 1 > kExtensionMax)
    return ".mp3";
  std::string ext = name.substr(dot);
  for (std::size_t i = 1; i < ext.size(); ++i) {
    char& c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // One other character, a byte of a non-ASCII letter included, drops the whole extension.
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return ".mp3";
  }
  return ext;
}

std::string MainTagName(ConvEnv& env, const std::string& path, const MainTagText& text) {
  std::string artist = NamePiece(text.artist, env.UnknownArtist());
  std::string title = NamePiece(text.title, env.UnknownTitle());
  const std::string ext = OwnExtension(path);
  // The 3 is for " - ". With ".mp3" the room is 248 bytes; an extension has at most 11 bytes with
  // its dot, so this cannot wrap.
  const std::size_t room = kNameMax - ext.size() - 3;
  // With room 248, an artist of 100 bytes and a title of 200 give 100 and 148; 200 and 200 give
  // 124 each; 200 and 100 give 148 and 100. The inner min keeps the unsigned subtraction from
  // wrapping when the title alone exceeds the room.
  if (artist.size() + title.size() > room) {
    // The title gives way first; a long artist keeps at least half the room.
    if (artist.size() > room / 2) artist = CutUtf8(artist, std::max(room / 2, room - std::min(room, title.size())));
    // Uses the artist's size after its cut, so bytes given up there go to the title.
    title = CutUtf8(title, room - artist.size());
  }
  return artist + " - " + title + ext;
}

void LogMainTagLines(ConvEnv& env, const std::string& path, const MainTagText& text, const std::string& artistFallback,
                     const std::string& titleFallback) {
  const std::string name = ExtractNamePart(path);
  env.LogDebug("[T] " + name + " /  " + Or(text.artist, artistFallback) + " - " + Or(text.title, titleFallback));
  env.LogDebug("[T] " + name + " |  Album: " + Or(text.album, "<no Album>") + ", year " + Or(text.year, "????"));
  env.LogDebug("[T] " + name + " \\  Comment: " + Or(text.comment, "<no Comment>") + ", Genre " + Or(text.genre, "?"));
}

namespace {

// What a write finds in the main tag just read: none of a kind this writes (the caller
// goes on as without the switch), one it cannot trust (refused and logged), or one to
// write.
enum class MainWrite { kNotMain, kRefused, kWritable };

MainWrite CheckWritable(ConvEnv& env, TagStream& stream, const MainTag& main, const std::string& path) {
  stream.RaiseError();
  // Tested before Broken, so a format that is not written is handed back to the caller and never
  // counted as a failure here.
  if (main.Kind() == TagKind::kNone || main.Kind() == TagKind::kOther) return MainWrite::kNotMain;
  if (main.Broken()) {
    Refuse(env, path, std::string("Unreadable ") + main.KindName() + " tag, not writing it!");
    return MainWrite::kRefused;
  }
  return MainWrite::kWritable;
}

// Saves the main tag; false, refused and logged, when it could not be written.
bool SaveMain(ConvEnv& env, TagStream& stream, MainTag& main, const std::string& path) {
  const bool saved = main.Save();
  // TagLib does not notice a failed write, so saved may be true after one; the stream's error
  // decides first.
  stream.RaiseError();
  if (!saved) Refuse(env, path, std::string("Unable to write the ") + main.KindName() + " tag!");
  return saved;
}

}  // namespace

bool WriteMainArtistTitle(ConvEnv& env, FileHandle& file, const std::string& path, const std::string& artist,
                          const std::string& title) {
  TagStream stream(env.Fs(), file, path, true);
  ID3Rec& v1 = env.TagBuf();
  // Judged from the record the caller read, before anything is changed.
  const bool v1Present = TagPresent(v1);
  {
    MainTag main(stream, path);
    if (const MainWrite w = CheckWritable(env, stream, main, path); w != MainWrite::kWritable) {
      // A refusal returns true, meaning handled, so the caller does not go on to write the ID3v1
      // tag alone.
      return w == MainWrite::kRefused;
    }
    // An ID3v1 tag alone counts as a tag: the main one is made beside it.
    if (!main.Present() && !v1Present && !env.AddTagIfMissing()) return true;
    main.SetArtistTitle(artist, title);
    // Returning here skips Commit, so a half-written copy never replaces the file.
    if (!SaveMain(env, stream, main, path)) return true;
  }
  // Done after the save, which may change the file's length; UpdateId3v1 finds the record from the
  // new end.
  if (v1Present) {
    SetFieldBytes(v1.Artist, TagBytesOf(artist, kTagTextChars));
    SetFieldBytes(v1.Title, TagBytesOf(title, kTagTextChars));
    UpdateId3v1(env, stream);
  }
  // One rename brings in both tags together.
  stream.Commit();
  return true;
}

bool AddMainComment(ConvEnv& env, FileHandle& file, const std::string& path) {
  const std::string name = ExtractNamePart(path);
  TagStream stream(env.Fs(), file, path, true);
  const bool v1Present = TagPresent(env.TagBuf());
  {
    MainTag main(stream, path);
    if (const MainWrite w = CheckWritable(env, stream, main, path); w != MainWrite::kWritable) {
      return w == MainWrite::kRefused;
    }
    if (!main.Present() && !v1Present) {
      if (!env.AddTagIfMissing()) {
        env.LogDebug("[!] " + name + ": ID3 tag not found, and I'm not creating it!");
        return true;
      }
      env.LogDebug("[!] " + name + ": Appending ID3 tag.");
    }
    const MainTagText text = main.Text();
    // With an ID3v1 tag alone the main fields have nothing to show, so the old record is logged
    // instead.
    if (!main.Present() && v1Present)
      LogTagLines(env, path, env.UnknownArtist(), env.UnknownTitle());
    else
      LogMainTagLines(env, path, text, env.UnknownArtist(), env.UnknownTitle());
    const std::string comment = env.DefaultComment();
    // An exact comparison, without trimming: a comment that differs by one trailing blank is
    // rewritten.
    if (text.comment == comment) {
      env.LogDebug("[!] " + name + " Comment found, not rewriting!");
      return true;
    }
    env.LogDebug("[!] " + name + " Setting comment \"" + TrimText(text.comment) + "\" to \"" + comment + "\"");
    main.SetComment(comment);
    if (!SaveMain(env, stream, main, path)) return true;
  }
  stream.Commit();
  return true;
}

}  // namespace jov
