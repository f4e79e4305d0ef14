#include "base/text_rows.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace jov {

namespace {

// Counts and lengths are stored in 7-bit groups, low group first: a name's length
// takes one or two bytes.
std::size_t VarSize(std::size_t v) {
  std::size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

char* PutVar(char* p, std::size_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<char>(v);
  return p;
}

std::size_t GetVar(const char*& p) {
  std::size_t v = 0;
  unsigned shift = 0;
  for (;;) {
    const auto byte = static_cast<unsigned char>(*p++);
    v |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return v;
    shift += 7;
  }
}

// The cells stored of a row: trailing empty cells are left out.
std::size_t StoredCells(std::span<const std::string_view> texts) {
  std::size_t n = texts.size();
  while (n > 0 && texts[n - 1].empty()) --n;
  return n;
}

constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
// Waste below this is never worth a copy of the rows.
constexpr std::size_t kTolerableWaste = 64 * 1024;

}  // namespace

const char* TextRows::RowStart(std::size_t row) const {
  const std::uint64_t at = at_[row];
  if (at == kNoBytes) return nullptr;
  const Block& b = blocks_[static_cast<std::size_t>(at >> kOffsetBits)];
  return b.bytes.get() + (at & ((std::uint64_t{1} << kOffsetBits) - 1));
}

std::size_t TextRows::RowSize(std::size_t row) const {
  const char* start = RowStart(row);
  if (start == nullptr) return 0;
  const char* p = start;
  const std::size_t n = GetVar(p);
  for (std::size_t i = 0; i < n; ++i) p += GetVar(p);
  return static_cast<std::size_t>(p - start);
}

std::string_view TextRows::Cell(std::size_t row, std::size_t col) const {
  if (row >= at_.size()) return {};
  const char* p = RowStart(row);
  if (p == nullptr) return {};
  const std::size_t n = GetVar(p);
  if (col >= n) return {};
  for (std::size_t i = 0; i < col; ++i) p += GetVar(p);
  const std::size_t len = GetVar(p);
  return {p, len};
}

std::size_t TextRows::CellCount(std::size_t row) const {
  if (row >= at_.size()) return 0;
  const char* p = RowStart(row);
  return p == nullptr ? 0 : GetVar(p);
}

char* TextRows::Allot(std::size_t bytes, std::uint64_t& place) {
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes) {
    // Blocks grow with the rows, so that a small grid stays small and a large one
    // needs few blocks.
    const std::size_t size = std::max(bytes, std::clamp(held_ / 2, kFirstBlock, kLargestBlock));
    blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size), 0, size});
    held_ += size;
  }
  Block& b = blocks_.back();
  place = (static_cast<std::uint64_t>(blocks_.size() - 1) << kOffsetBits) | b.used;
  char* p = b.bytes.get() + b.used;
  b.used += bytes;
  return p;
}

std::uint64_t TextRows::Write(std::span<const std::string_view> texts) {
  const std::size_t n = StoredCells(texts);
  if (n == 0) return kNoBytes;
  std::size_t size = VarSize(n);
  for (std::size_t i = 0; i < n; ++i) size += VarSize(texts[i].size()) + texts[i].size();
  std::uint64_t place = 0;
  char* p = PutVar(Allot(size, place), n);
  for (std::size_t i = 0; i < n; ++i) {
    p = PutVar(p, texts[i].size());
    if (!texts[i].empty()) std::memcpy(p, texts[i].data(), texts[i].size());
    p += texts[i].size();
  }
  live_ += size;
  return place;
}

void TextRows::Grow(std::size_t rows) {
  if (at_.capacity() - at_.size() < rows) at_.reserve(std::max(at_.size() + rows, 2 * at_.size()));
}

void TextRows::Add(std::span<const std::string_view> texts) {
  // The capacity comes first: the push cannot fail once the row is written.
  Grow(1);
  at_.push_back(Write(texts));
}

void TextRows::Replace(std::size_t row, std::span<const std::string_view> texts) {
  if (row >= at_.size()) return;
  // The texts may be views of this row's own cells: the new row is written before the
  // old one counts as waste, and blocks never move.
  const std::size_t old = RowSize(row);
  at_[row] = Write(texts);
  waste_ += old;
  live_ -= old;
  CompactIfWasteful();
}

void TextRows::Resize(std::size_t rows) {
  for (std::size_t r = rows; r < at_.size(); ++r) {
    const std::size_t size = RowSize(r);
    waste_ += size;
    live_ -= size;
  }
  at_.resize(rows, kNoBytes);
  CompactIfWasteful();
}

void TextRows::Append(TextRows&& more) {
  if (&more == this || more.at_.empty()) return;
  if (blocks_.size() + more.blocks_.size() >= (std::size_t{1} << (64 - kOffsetBits))) {
    AppendCopy(more, 0, more.Count());
    more = TextRows();
    return;
  }
  const std::uint64_t shift = static_cast<std::uint64_t>(blocks_.size()) << kOffsetBits;
  Grow(more.at_.size());
  for (const std::uint64_t at : more.at_) at_.push_back(at == kNoBytes ? at : at + shift);
  // The last block of the two stays the one new rows go into.
  blocks_.reserve(blocks_.size() + more.blocks_.size());
  for (Block& b : more.blocks_) blocks_.push_back(std::move(b));
  held_ += more.held_;
  waste_ += more.waste_;
  live_ += more.live_;
  more = TextRows();
}

void TextRows::AppendCopy(const TextRows& other, std::size_t begin, std::size_t end) {
  end = std::min(end, other.Count());
  if (begin >= end) return;
  Grow(end - begin);
  for (std::size_t r = begin; r < end; ++r) {
    const std::size_t size = other.RowSize(r);
    std::uint64_t place = kNoBytes;
    if (size > 0) {
      std::memcpy(Allot(size, place), other.RowStart(r), size);
      live_ += size;
    }
    at_.push_back(place);
  }
}

void TextRows::CompactIfWasteful() {
  if (waste_ <= kTolerableWaste || waste_ <= live_) return;
  TextRows fresh;
  if (live_ > 0) {
    fresh.blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(live_), 0, live_});
    fresh.held_ = live_;
  }
  fresh.AppendCopy(*this, 0, Count());
  *this = std::move(fresh);
}

std::size_t TextRows::BlockBytes() const { return held_; }

}  // namespace jov
