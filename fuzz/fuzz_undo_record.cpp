// Fuzzes the undo record reader: any bytes are a record or refused with UndoRecordError,
// any 24 bytes decode to a header, and a record made from the input's lines reads back
// to its own count, stamp and texts.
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
  try {
    const jov::UndoRecordFile rec = jov::DecodeUndoRecord(bytes);
    if (rec.entries.size() != rec.header.Count) std::abort();
    for (const jov::UndoRecordEntry& e : rec.entries) {
      if (e.OldPath.size() > 255 || e.NewName.size() > 255) std::abort();
    }
  } catch (const jov::UndoRecordError&) {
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
  const jov::UndoRecordFile back = jov::DecodeUndoRecord(record);
  if (back.entries.size() != oldPaths.size()) std::abort();
  for (std::size_t i = 0; i < oldPaths.size(); ++i) {
    // A stored text is a prefix of what was given, at most 255 bytes, cut only when
    // it was longer.
    const jov::UndoRecordEntry& e = back.entries[i];
    const std::string_view newName = i < newNames.size() ? std::string_view(newNames[i]) : std::string_view();
    if (std::string_view(oldPaths[i]).substr(0, e.OldPath.size()) != e.OldPath) std::abort();
    if (newName.substr(0, e.NewName.size()) != e.NewName) std::abort();
    if (oldPaths[i].size() <= 255 ? e.OldPath != oldPaths[i] : e.OldPath.size() < 252) std::abort();
  }
  return 0;
}
