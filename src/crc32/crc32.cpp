#include "crc32/crc32.h"

#include <libdeflate.h>

#include <memory>
#include <optional>

#include "base/errors.h"

namespace jov {

static_assert(kCRC32Table[1] == 0x77073096u && kCRC32Table[255] == 0x2D02EF8Du);

void CRC32Update(const void* data, std::uint32_t len, std::uint32_t& crc) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::uint32_t c = crc;
  for (std::uint32_t i = 0; i < len; ++i) c = kCRC32Table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  crc = c;
}

void CRC32UpdateFast(const void* data, std::size_t len, std::uint32_t& crc) {
  // The library keeps its value complemented between calls; ours is kept plain.
  crc = ~libdeflate_crc32(~crc, data, len);
}

namespace {

// Reads at most n bytes; 0 at the end of the file. code gets the read's result.
std::size_t ReadBlock(FileHandle& file, unsigned char* buffer, std::size_t n, int& code) {
  try {
    return file.ReadSome(buffer, n);
  } catch (const EInOutError& e) {
    code = e.Code();
    return 0;
  }
}

// The span from at again in blocks of the checksum's own size, after a large read
// failed there, so a failure leaves the value and the count of the bytes before it, as
// reading by blocks would. Gives the size of the last block read: 0 at the end of the
// file or on a failure (code).
std::size_t RereadInBlocks(FileHandle& file, std::int64_t at, unsigned char* buffer, std::uint32_t& value,
                           std::int64_t& byteCount, int& code) {
  code = 0;
  file.Seek(at);
  std::size_t n = 0;
  for (std::size_t done = 0; code == 0 && done < kCRC32ReadSize; done += n) {
    n = ReadBlock(file, buffer, kCRC32BlockSize, code);
    if (code != 0 || n == 0) break;
    CRC32UpdateFast(buffer, n, value);
    byteCount += static_cast<std::int64_t>(n);
  }
  return n;
}

// Sums the open file to its end; gives the code of a failed read, else 0.
int SumFile(FileHandle& file, unsigned char* buffer, std::uint32_t& value, std::int64_t& byteCount) {
  int code = 0;
  byteCount = 0;
  for (;;) {
    const std::int64_t at = file.Position();
    const std::size_t n = ReadBlock(file, buffer, kCRC32ReadSize, code);
    if (code != 0) {
      if (RereadInBlocks(file, at, buffer, value, byteCount, code) == 0 || code != 0) return code;
      continue;
    }
    if (n == 0) return 0;
    CRC32UpdateFast(buffer, n, value);
    byteCount += static_cast<std::int64_t>(n);
  }
}

}  // namespace

// Page-aligned: on this processor the kernel copies out of the page cache at less than
// half the speed into a buffer that starts 16 bytes into a line, as heap blocks do.
struct alignas(4096) ReadBuffer {
  unsigned char bytes[kCRC32ReadSize];
};

int FileCRC32(const std::string& path, std::uint32_t& crc, std::int64_t& byteCount, FileSystem& fs) {
  // Each thread keeps its buffer: made for every file, a block this large would go back
  // to the system and come again, a page fault a page, on every file of a dupe check.
  thread_local std::unique_ptr<ReadBuffer> block;
  if (!block) block = std::make_unique_for_overwrite<ReadBuffer>();
  std::uint32_t value = 0xFFFFFFFFu;
  int code = 0;
  std::optional<FileHandle> file;
  try {
    file.emplace(fs, path, OpenMode::kRead);
  } catch (const EInOutError& e) {
    code = e.Code();
  }
  if (file) {
    code = SumFile(*file, block->bytes, value, byteCount);
    file->Close();
  }
  crc = ~value;
  return code;
}

}  // namespace jov
