// The main tag of a music file through TagLib: ID3v2 in MPEG audio, the Vorbis comment
// of FLAC, Ogg Vorbis and Opus, the item list of MP4; the tag TagLib knows for other
// formats it reads (those are not written). Texts are UTF-8.
#pragma once

#include <memory>
#include <string>

namespace TagLib {
class File;
class FileRef;
class IOStream;
namespace ID3v2 {
class Tag;
}
namespace Ogg {
class XiphComment;
}
}  // namespace TagLib

namespace jov {

// The fields the tag routines show and use. Several values of one field (ID3v2.4
// separates them with a zero byte, a Vorbis comment repeats the field) are joined with
// kValueSeparator, which also stands for a zero byte inside a value.
struct MainTagText {
  std::string artist, title, album, year, comment, genre;
};
constexpr char kValueSeparator = ';';

enum class TagKind { kNone, kId3v2, kXiph, kMp4, kOther };

class MainTag {
 public:
  // Opens the tag of the file behind stream (the format from its first bytes, then the
  // extension of path). A file TagLib does not know has kind kNone.
  MainTag(TagLib::IOStream& stream, const std::string& path);
  ~MainTag();
  MainTag(const MainTag&) = delete;
  MainTag& operator=(const MainTag&) = delete;

  TagKind Kind() const { return kind_; }
  // A format it knows whose tag or structure is damaged: the tag is neither used nor
  // written.
  bool Broken() const { return broken_; }
  // The tag holds at least one of the fields of MainTagText (a FLAC or Ogg file always
  // has a comment, maybe with the encoder's name alone).
  bool Present() const;
  MainTagText Text() const;
  // "ID3v2", "Vorbis comment", "MP4" or "TagLib": for the log lines.
  const char* KindName() const;

  // The formats the routines write: ID3v2, Vorbis comments and MP4, undamaged. The
  // tags of other formats are only read.
  bool Writable() const { return !broken_ && file_ != nullptr; }

  // An empty text removes the field; nothing for a tag that is not writable.
  void SetArtistTitle(const std::string& artist, const std::string& title);
  void SetComment(const std::string& comment);
  // Writes the tag through the stream; false when TagLib refused.
  bool Save();

 private:
  TagLib::ID3v2::Tag* Id3() const;
  TagLib::Ogg::XiphComment* Xiph(bool create) const;

  TagKind kind_ = TagKind::kNone;
  bool broken_ = false;
  std::unique_ptr<TagLib::File> file_;
  // A format found through a FileRef, which owns its file.
  std::unique_ptr<TagLib::FileRef> ref_;
  TagLib::File* other_ = nullptr;
  // A stream only read: the ID3v2 tag alone, over a file that reads nothing else.
  std::unique_ptr<TagLib::File> raw_;
  std::unique_ptr<TagLib::ID3v2::Tag> id3_;
};

}  // namespace jov
