#include "filters/tag/main_tag.h"

#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>

#include "filters/names.h"

namespace jov {

namespace {

using TagLib::ByteVector;
using TagLib::String;

enum class Format { kUnknown, kMpeg, kFlac, kVorbis, kOpus, kMp4 };

std::string LowerExtension(const std::string& path) {
  const std::string name = ExtractNamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext = name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return ext;
}

// The format from the first bytes, which outweigh the name; the name decides for MPEG
// audio, which has no mark of its own, and for ID3v2 in front of FLAC.
Format Sniff(const ByteVector& head, const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (head.startsWith("fLaC")) return Format::kFlac;
  if (head.startsWith("OggS") && head.size() >= 27) {
    const std::size_t packet = 27 + static_cast<unsigned char>(head[26]);
    if (head.containsAt("\x01vorbis", static_cast<unsigned int>(packet))) return Format::kVorbis;
    if (head.containsAt("OpusHead", static_cast<unsigned int>(packet))) return Format::kOpus;
    return Format::kUnknown;
  }
  if (head.containsAt("ftyp", 4)) return Format::kMp4;
  if (head.startsWith("ID3")) return ext == ".flac" ? Format::kFlac : Format::kMpeg;
  if (ext == ".mp3" || ext == ".mp2" || ext == ".mp1" || ext == ".mpga") return Format::kMpeg;
  // Known by name but not by content: these readers find the damage and refuse.
  if (ext == ".flac") return Format::kFlac;
  if (ext == ".ogg" || ext == ".oga") return Format::kVorbis;
  if (ext == ".opus") return Format::kOpus;
  if (ext == ".m4a" || ext == ".m4b" || ext == ".m4p" || ext == ".mp4" || ext == ".m4v" || ext == ".3g2")
    return Format::kMp4;
  return Format::kUnknown;
}

// An ID3v2 header that TagLib would read past the end of the file or misread: the tag
// is not trusted, so neither used nor rewritten (a rewrite would take audio with it).
bool Id3v2HeaderBroken(const ByteVector& h, long length) {
  if (h.size() < 10 || !h.startsWith("ID3")) return false;
  const auto byte = [&](int i) { return static_cast<unsigned char>(h[i]); };
  if (byte(3) < 2 || byte(3) > 4 || byte(4) == 0xff) return true;
  std::int64_t size = 0;
  for (int i = 6; i < 10; ++i) {
    if ((byte(i) & 0x80) != 0) return true;
    size = size * 128 + byte(i);
  }
  const bool footer = byte(3) == 4 && (byte(5) & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0) > length;
}

// The boxes TagLib reads and rewrites when it saves an MP4 tag (its containers, which
// it walks to any depth): each must lie within its parent, or a save moves the wrong
// bytes. The boxes whose sample offsets TagLib moves when the tag grows must hold as
// many offsets as they claim, and lie outside the tag that the save replaces; else it
// writes offsets over the boxes after them, the audio among them.
// A box's head at at: its size, the size of the head and its type. False when the
// head or the size it claims does not fit before to.
struct BoxHead {
  std::int64_t size = 0;
  std::int64_t headSize = 8;
  ByteVector type;
};
bool ReadBoxHead(TagLib::IOStream& stream, std::int64_t at, std::int64_t to, int depth, BoxHead& box) {
  if (to - at < 8) return false;
  stream.seek(static_cast<long>(at));
  const ByteVector head = stream.readBlock(16);
  if (head.size() < 8) return false;
  box.size = head.toUInt(0U, true);
  box.headSize = 8;
  if (box.size == 1) {
    if (head.size() < 16) return false;
    box.size = head.toLongLong(8U, true);
    box.headSize = 16;
  } else if (box.size == 0 && depth == 0) {
    box.size = to - at;  // the last box runs to the end of the file
  }
  if (box.size < box.headSize || box.size > to - at) return false;
  box.type = head.mid(4, 4);
  return true;
}

// Whether a box whose offsets TagLib moves holds what it claims: a table of sample
// offsets as many as its count, a fragment's header the base offset its flags name.
bool OffsetsFit(TagLib::IOStream& stream, std::int64_t at, const BoxHead& box) {
  const std::int64_t body = box.size - box.headSize;
  if (box.type == ByteVector("stco", 4) || box.type == ByteVector("co64", 4)) {
    stream.seek(static_cast<long>(at + box.headSize + 4));
    const ByteVector count = stream.readBlock(4);
    const std::int64_t entry = box.type == ByteVector("stco", 4) ? 4 : 8;
    return count.size() >= 4 && 8 + static_cast<std::int64_t>(count.toUInt(0U, true)) * entry <= body;
  }
  if (box.type == ByteVector("tfhd", 4)) {
    stream.seek(static_cast<long>(at + box.headSize));
    const ByteVector flags = stream.readBlock(4);
    return flags.size() >= 4 && ((flags.toUInt(0U, true) & 1) == 0 || body >= 16);
  }
  return true;
}

bool BoxesFit(TagLib::IOStream& stream, std::int64_t from, std::int64_t to, int depth, bool items, bool inTag) {
  static const char* const kParents[] = {"moov", "udta", "meta", "ilst", "trak", "mdia",
                                         "minf", "stbl", "moof", "traf", "stsd"};
  constexpr int kMaxDepth = 16;
  if (depth > kMaxDepth) return false;
  for (std::int64_t at = from; at < to;) {
    BoxHead box;
    if (!ReadBoxHead(stream, at, to, depth, box)) return false;
    const ByteVector& type = box.type;
    const bool offsets =
        type == ByteVector("stco", 4) || type == ByteVector("co64", 4) || type == ByteVector("tfhd", 4);
    if (offsets && (inTag || !OffsetsFit(stream, at, box))) return false;
    const bool parent =
        std::any_of(std::begin(kParents), std::end(kParents), [&](const char* p) { return type == ByteVector(p, 4); });
    // meta has 4 bytes of version and flags before its boxes, stsd 8 with the count of
    // its entries; an item of the list holds its data boxes.
    const std::int64_t skip = type == ByteVector("meta", 4) ? 4 : type == ByteVector("stsd", 4) ? 8 : 0;
    if (parent || items) {
      if (box.size - box.headSize < skip) return false;
      const bool tag = inTag || type == ByteVector("udta", 4) || type == ByteVector("meta", 4);
      if (!BoxesFit(stream, at + box.headSize + skip, at + box.size, depth + 1, type == ByteVector("ilst", 4), tag))
        return false;
    }
    at += box.size;
  }
  return true;
}

// A file TagLib reads an ID3v2 tag of and nothing else: naming files by their tags
// needs no scan for ID3v1 and APE tags or audio frames.
class RawFile : public TagLib::File {
 public:
  explicit RawFile(TagLib::IOStream* stream) : TagLib::File(stream) {}
  TagLib::Tag* tag() const override { return nullptr; }
  TagLib::AudioProperties* audioProperties() const override { return nullptr; }
  bool save() override { return false; }
};

std::string JoinedValues(const TagLib::StringList& values) {
  std::string out;
  bool first = true;
  for (const String& value : values) {
    if (!first) out.push_back(kValueSeparator);
    first = false;
    out += value.to8Bit(true);
  }
  std::replace(out.begin(), out.end(), '\0', kValueSeparator);
  return out;
}

// The values of a text frame; with genre, a genre number as its name.
std::string FrameValues(const TagLib::ID3v2::Frame& frame, bool genre) {
  const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(&frame);
  if (text == nullptr) return JoinedValues(TagLib::StringList(frame.toString()));
  TagLib::StringList values = text->fieldList();
  if (genre) {
    for (String& v : values) {
      bool number = false;
      const int n = v.toInt(&number);
      if (number && n >= 0 && n < 256 && !TagLib::ID3v1::genre(n).isEmpty()) v = TagLib::ID3v1::genre(n);
    }
  }
  return JoinedValues(values);
}

// One field as a single text: values joined, a zero byte inside one turned into the
// separator too.
std::string Joined(const TagLib::PropertyMap& map, const char* key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string() : JoinedValues(it->second);
}

// The texts of an ID3v2 tag in one pass over its frames; the first frame of an id
// counts, and the first comment without a description.
MainTagText Id3v2Text(const TagLib::ID3v2::Tag& tag) {
  MainTagText text;
  static const char* const kIds[] = {"TPE1", "TIT2", "TALB", "TDRC", "TCON"};
  std::string* const fields[] = {&text.artist, &text.title, &text.album, &text.year, &text.genre};
  bool seen[5] = {};
  bool commentSeen = false;
  for (const TagLib::ID3v2::Frame* frame : tag.frameList()) {
    const ByteVector& id = frame->frameID();
    if (id == "COMM") {
      const auto* comm = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frame);
      if (!commentSeen && comm != nullptr && comm->description().isEmpty()) {
        text.comment = JoinedValues(TagLib::StringList(comm->text()));
        commentSeen = true;
      }
      continue;
    }
    for (std::size_t i = 0; i < 5; ++i) {
      if (seen[i] || id != kIds[i]) continue;
      seen[i] = true;
      *fields[i] = FrameValues(*frame, i == 4);
    }
  }
  return text;
}

void SetId3Text(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text) {
  tag.removeFrames(id);
  if (text.empty()) return;
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, String::UTF8);
  frame->setText(String(text, String::UTF8));
  tag.addFrame(frame);
}

void SetXiph(TagLib::Ogg::XiphComment& tag, const char* key, const std::string& text) {
  if (text.empty())
    tag.removeFields(key);
  else
    tag.addField(key, String(text, String::UTF8), true);
}

void SetMp4(TagLib::MP4::Tag& tag, const char* key, const std::string& text) {
  if (text.empty())
    tag.removeItem(key);
  else
    tag.setItem(key, TagLib::MP4::Item(TagLib::StringList(String(text, String::UTF8))));
}

}  // namespace

MainTag::MainTag(TagLib::IOStream& stream, const std::string& path) {
  stream.seek(0);
  const ByteVector head = stream.readBlock(64);
  stream.seek(0);
  const bool id3 = head.startsWith("ID3");
  switch (Sniff(head, path)) {
    case Format::kMpeg:
      kind_ = TagKind::kId3v2;
      if (Id3v2HeaderBroken(head, stream.length())) {
        broken_ = true;
        return;
      }
      if (stream.readOnly()) {
        if (id3) {
          raw_ = std::make_unique<RawFile>(&stream);
          id3_ = std::make_unique<TagLib::ID3v2::Tag>(raw_.get(), 0, TagLib::ID3v2::FrameFactory::instance());
        }
        return;
      }
      file_ = std::make_unique<TagLib::MPEG::File>(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
      // TagLib also takes an ID3v2 tag after other bytes; its size is checked only at the
      // start, so one further in is not trusted.
      if (static_cast<TagLib::MPEG::File&>(*file_).hasID3v2Tag() && !id3) broken_ = true;
      break;
    case Format::kFlac:
      kind_ = TagKind::kXiph;
      file_ = std::make_unique<TagLib::FLAC::File>(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
      break;
    case Format::kVorbis:
      kind_ = TagKind::kXiph;
      file_ = std::make_unique<TagLib::Ogg::Vorbis::File>(&stream, false);
      break;
    case Format::kOpus:
      kind_ = TagKind::kXiph;
      file_ = std::make_unique<TagLib::Ogg::Opus::File>(&stream, false);
      break;
    case Format::kMp4:
      kind_ = TagKind::kMp4;
      if (!BoxesFit(stream, 0, stream.length(), 0, false, false)) {
        stream.seek(0);
        broken_ = true;
        return;
      }
      stream.seek(0);
      file_ = std::make_unique<TagLib::MP4::File>(&stream, false);
      break;
    case Format::kUnknown: {
      // Other formats TagLib knows by their extension (WAV, AIFF, APE, WavPack, ASF...).
      ref_ = std::make_unique<TagLib::FileRef>(&stream, false);
      if (ref_->isNull() || ref_->tag() == nullptr) {
        ref_.reset();
        return;
      }
      kind_ = TagKind::kOther;
      other_ = ref_->file();
      break;
    }
  }
  if (file_ && !file_->isValid()) broken_ = true;
  if (other_ != nullptr && !other_->isValid()) broken_ = true;
}

MainTag::~MainTag() = default;

TagLib::ID3v2::Tag* MainTag::Id3() const {
  if (id3_) return id3_.get();
  auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file_.get());
  return mpeg != nullptr && mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr;
}

bool MainTag::Present() const {
  // Fields such as an encoder's name or a picture alone make no tag to name a file by.
  const MainTagText t = Text();
  return !(t.artist.empty() && t.title.empty() && t.album.empty() && t.year.empty() && t.comment.empty() &&
           t.genre.empty());
}

TagLib::Ogg::XiphComment* MainTag::Xiph(bool create) const {
  if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file_.get())) {
    return flac->hasXiphComment() || create ? flac->xiphComment(create) : nullptr;
  }
  if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file_.get())) return vorbis->tag();
  if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file_.get())) return opus->tag();
  return nullptr;
}

MainTagText MainTag::Text() const {
  MainTagText text;
  if (broken_) return text;
  TagLib::PropertyMap map;
  switch (kind_) {
    case TagKind::kId3v2:
      if (const TagLib::ID3v2::Tag* tag = Id3()) text = Id3v2Text(*tag);
      return text;
    case TagKind::kXiph:
      if (const TagLib::Ogg::XiphComment* x = Xiph(false)) map = x->properties();
      break;
    case TagKind::kMp4:
      if (const TagLib::MP4::Tag* t = static_cast<TagLib::MP4::File&>(*file_).tag()) map = t->properties();
      break;
    case TagKind::kOther:
      map = other_->properties();
      break;
    case TagKind::kNone:
      break;
  }
  text.artist = Joined(map, "ARTIST");
  text.title = Joined(map, "TITLE");
  text.album = Joined(map, "ALBUM");
  text.year = Joined(map, "DATE");
  text.comment = Joined(map, "COMMENT");
  if (text.comment.empty()) text.comment = Joined(map, "DESCRIPTION");
  text.genre = Joined(map, "GENRE");
  return text;
}

const char* MainTag::KindName() const {
  switch (kind_) {
    case TagKind::kId3v2:
      return "ID3v2";
    case TagKind::kXiph:
      return "Vorbis comment";
    case TagKind::kMp4:
      return "MP4";
    case TagKind::kOther:
    case TagKind::kNone:
      break;
  }
  return "TagLib";
}

void MainTag::SetArtistTitle(const std::string& artist, const std::string& title) {
  if (!Writable()) return;
  switch (kind_) {
    case TagKind::kId3v2: {
      TagLib::ID3v2::Tag& tag = *static_cast<TagLib::MPEG::File&>(*file_).ID3v2Tag(true);
      SetId3Text(tag, "TPE1", artist);
      SetId3Text(tag, "TIT2", title);
      break;
    }
    case TagKind::kXiph: {
      TagLib::Ogg::XiphComment& tag = *Xiph(true);
      SetXiph(tag, "ARTIST", artist);
      SetXiph(tag, "TITLE", title);
      break;
    }
    case TagKind::kMp4: {
      TagLib::MP4::Tag& tag = *static_cast<TagLib::MP4::File&>(*file_).tag();
      SetMp4(tag, "\251ART", artist);
      SetMp4(tag, "\251nam", title);
      break;
    }
    case TagKind::kOther:
    case TagKind::kNone:
      break;
  }
}

void MainTag::SetComment(const std::string& comment) {
  if (!Writable()) return;
  switch (kind_) {
    case TagKind::kId3v2: {
      // The comment is the COMM frame without a description; frames that other
      // programs keep under a description of their own stay.
      TagLib::ID3v2::Tag& tag = *static_cast<TagLib::MPEG::File&>(*file_).ID3v2Tag(true);
      const TagLib::ID3v2::FrameList frames = tag.frameList("COMM");
      for (TagLib::ID3v2::Frame* frame : frames) {
        auto* comm = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
        if (comm != nullptr && comm->description().isEmpty()) tag.removeFrame(comm, true);
      }
      if (comment.empty()) break;
      auto* comm = new TagLib::ID3v2::CommentsFrame(String::UTF8);
      comm->setLanguage("eng");
      comm->setDescription(String());
      comm->setText(String(comment, String::UTF8));
      tag.addFrame(comm);
      break;
    }
    case TagKind::kXiph:
      SetXiph(*Xiph(true), "COMMENT", comment);
      break;
    case TagKind::kMp4:
      SetMp4(*static_cast<TagLib::MP4::File&>(*file_).tag(), "\251cmt", comment);
      break;
    case TagKind::kOther:
    case TagKind::kNone:
      break;
  }
}

bool MainTag::Save() {
  if (!Writable()) return false;
  if (kind_ == TagKind::kId3v2) {
    // ID3v2.4: every frame of 2.2 and 2.3 has a 2.4 form, and its UTF-8 texts need no
    // byte order mark. The ID3v1 tag is the caller's, so it keeps its code page.
    return static_cast<TagLib::MPEG::File&>(*file_).save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                                                         TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate);
  }
  return file_->save();
}

}  // namespace jov
