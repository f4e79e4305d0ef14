#include "filters/tag/id3rec.h"

#include <cstring>

namespace jov {

void ClearTag(ID3Rec& tag) { std::memset(&tag, 0, sizeof tag); }

void NewTag(ID3Rec& tag) {
  ClearTag(tag);
  std::memcpy(tag.TagId.data(), "TAG", 3);
}

bool TagPresent(const ID3Rec& tag) { return FieldBytes(tag.TagId) == "TAG"; }

void ReadTag(FileHandle& file, ID3Rec& tag) {
  file.Seek(file.Size() - static_cast<std::int64_t>(kTagSize));
  file.ReadExact(&tag, kTagSize);
}

void WriteTagInPlace(FileHandle& file, const ID3Rec& tag) {
  file.Seek(file.Size() - static_cast<std::int64_t>(kTagSize));
  file.Write(&tag, kTagSize);
}

void AppendTag(FileHandle& file, const ID3Rec& tag) {
  file.Seek(file.Size());
  file.Write(&tag, kTagSize);
}

}  // namespace jov
