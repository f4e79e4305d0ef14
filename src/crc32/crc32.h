// CRC-32 (the ZIP/PNG/zlib checksum, reflected polynomial 0xEDB88320) of byte blocks
// and of whole files, for the duplicate finder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/filesystem.h"

namespace jov {

namespace crc32_detail {
constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
}  // namespace crc32_detail

// Entry i is the checksum step of the byte value i; built by the compiler.
inline constexpr std::array<std::uint32_t, 256> kCRC32Table = crc32_detail::MakeTable();

// Folds len bytes into the running value, one table step a byte. It neither sets the
// initial value 0xFFFFFFFF nor complements the result.
void CRC32Update(const void* data, std::uint32_t len, std::uint32_t& crc);

// The same running value as CRC32Update, computed with the fast library routine.
void CRC32UpdateFast(const void* data, std::size_t len, std::uint32_t& crc);

// The checksum's block. FileCRC32 reads 32 of them at a time (a MiB: fewer calls into
// the kernel for a large file), and a read that fails is read again block by block, so
// the outcome is that of block reads.
inline constexpr std::size_t kCRC32BlockSize = 32768;
inline constexpr std::size_t kCRC32ReadSize = 32 * kCRC32BlockSize;

// Checksums a whole file. Returns the result of the last file operation: 0, or the
// run-time code of the failure (2 no such file, 5 access denied, ...). The checksum is
// that of the bytes read before a failure (0 when the open failed); byteCount is the
// number of bytes read, left as it was when the open fails. Only a failed close raises
// (EInOutError).
int FileCRC32(const std::string& path, std::uint32_t& crc, std::int64_t& byteCount, FileSystem& fs = RealFileSystem());

}  // namespace jov
