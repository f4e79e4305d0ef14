// Rows of text cells held in a few large blocks of bytes: for each row its place in a
// block, and there the row's cells (their count, then each one's length and bytes).
// A grid of a million rows then costs a few dozen allocations and about ten bytes a
// row beside its texts, where a string or a block of its own per row costs a heap
// allocation each with its header and rounding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace jov {

class TextRows {
 public:
  TextRows() = default;
  TextRows(TextRows&&) noexcept = default;
  TextRows& operator=(TextRows&&) noexcept = default;
  TextRows(const TextRows&) = delete;
  TextRows& operator=(const TextRows&) = delete;

  std::size_t Count() const { return at_.size(); }
  bool Empty() const { return at_.empty(); }
  // Capacity for rows more rows (their texts go into blocks that grow to 1 MiB).
  void Reserve(std::size_t rows) { at_.reserve(at_.size() + rows); }

  // A row of cells 0, 1, ... holding texts; the cells after them are empty.
  void Add(std::span<const std::string_view> texts);
  void Add(std::initializer_list<std::string_view> texts) { Add(std::span(texts.begin(), texts.size())); }
  // Empty beyond the rows and beyond a row's cells. The view stays good until a row
  // is replaced or dropped (which may copy every row into new blocks).
  std::string_view Cell(std::size_t row, std::size_t col) const;
  // The number of cells the row stores (the cells after them are empty).
  std::size_t CellCount(std::size_t row) const;
  // The row holds texts from now on. Its former bytes become waste; once the waste
  // outgrows the texts in use, every row is copied into new blocks.
  void Replace(std::size_t row, std::span<const std::string_view> texts);
  // Count() becomes rows: the rows added are empty, the rows dropped are forgotten.
  void Resize(std::size_t rows);
  // The rows of more after these, in order. Its blocks move here: no text is copied.
  void Append(TextRows&& more);
  // Copies rows [begin, end) of other (not this) after these.
  void AppendCopy(const TextRows& other, std::size_t begin, std::size_t end);

  // The bytes held in blocks (texts in use, waste and free capacity), for tests.
  std::size_t BlockBytes() const;

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
    std::size_t size = 0;
  };
  // A row's place: its block in the high bits, the offset in it in the low ones.
  static constexpr unsigned kOffsetBits = 40;
  static constexpr std::uint64_t kNoBytes = ~std::uint64_t{0};  // a row of empty cells

  const char* RowStart(std::size_t row) const;
  std::size_t RowSize(std::size_t row) const;
  // The place of a new row of texts, written.
  std::uint64_t Write(std::span<const std::string_view> texts);
  // bytes at the end of the last block (a new block when they do not fit); place says where.
  char* Allot(std::size_t bytes, std::uint64_t& place);
  // Capacity for rows more places, growing geometrically.
  void Grow(std::size_t rows);
  void CompactIfWasteful();

  std::vector<std::uint64_t> at_;
  std::vector<Block> blocks_;
  std::size_t held_ = 0;   // the bytes of all blocks
  std::size_t waste_ = 0;  // bytes of rows replaced or dropped
  std::size_t live_ = 0;   // bytes of the rows in use
};

}  // namespace jov
