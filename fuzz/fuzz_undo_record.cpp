// Fuzzes the undo record reader: any 24 bytes decode to a header, and a record made
// from the input's lines decodes back to its own count and stamp.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "undodb/undo_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size >= jov::kUndoHeaderSize) {
    const jov::UndoHeader h = jov::DecodeUndoHeader(std::span<const char, jov::kUndoHeaderSize>(bytes.data(), 24));
    if (std::memcmp(h.Magic.data(), bytes.data(), 4) != 0) std::abort();
  }

  // Lines alternate between old paths and new names.
  std::vector<std::string> oldPaths, newNames;
  std::size_t at = 0;
  for (bool old = true; at <= size; old = !old) {
    const std::size_t nl = bytes.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? size : nl;
    (old ? oldPaths : newNames).emplace_back(bytes.substr(at, end - at));
    at = end + 1;
    if (oldPaths.size() > 64) break;
  }
  double stamp = 0;
  std::memcpy(&stamp, data, size < sizeof stamp ? size : sizeof stamp);
  const std::string record = jov::EncodeUndoRecord(stamp, oldPaths, newNames);
  if (record.size() != jov::kUndoHeaderSize + jov::kUndoEntrySize * oldPaths.size()) std::abort();
  const jov::UndoHeader h = jov::DecodeUndoHeader(std::span<const char, jov::kUndoHeaderSize>(record.data(), 24));
  if (std::memcmp(h.Magic.data(), "JVU1", 4) != 0 || h.Count != oldPaths.size()) std::abort();
  if (std::memcmp(&h.Stamp, &stamp, sizeof stamp) != 0) std::abort();
  for (std::size_t i = 0; i < oldPaths.size(); ++i) {
    const char* entry = record.data() + jov::kUndoHeaderSize + jov::kUndoEntrySize * i;
    if (entry[0] != static_cast<char>(jov::kUndoEntryKind)) std::abort();
    // A stored text is a prefix of what was given, at most 255 bytes.
    const auto length = static_cast<unsigned char>(entry[1]);
    if (std::string_view(entry + 2, length) != std::string_view(oldPaths[i]).substr(0, length)) std::abort();
  }
  return 0;
}
