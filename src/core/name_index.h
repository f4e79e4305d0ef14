// A flat hash index from texts to numbers for the check of a run: the keys stay where
// they are (views), one slot array, no node per key; tens of thousands of paths are
// indexed and looked up several times a run.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace jov {

class NameIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  explicit NameIndex(std::size_t expected = 0) { Grow(expected); }

  // The value of key, inserting value when the key is new; second is true when it was.
  std::pair<std::uint32_t, bool> Emplace(std::string_view key, std::uint32_t value) {
    if ((size_ + 1) * 2 > slots_.size()) Grow(size_ + 1);
    const std::uint64_t h = Hash(key);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.value == kNone) {
        s = Slot{h, value, key};
        ++size_;
        return {value, true};
      }
      if (s.hash == h && s.key == key) return {s.value, false};
    }
  }

  std::uint32_t Find(std::string_view key) const {
    if (size_ == 0) return kNone;
    const std::uint64_t h = Hash(key);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.value == kNone) return kNone;
      if (s.hash == h && s.key == key) return s.value;
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t value = kNone;
    std::string_view key;
  };

  static std::uint64_t Hash(std::string_view key) {
    // FNV-1a over 8-byte words, then a final mix: fast for path-long keys.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ key.size();
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
      std::uint64_t w = 0;
      for (std::size_t k = 0; k < 8; ++k) w |= std::uint64_t{static_cast<unsigned char>(key[i + k])} << (8 * k);
      h = (h ^ w) * 0x100000001b3ULL;
      h ^= h >> 29;
    }
    for (; i < key.size(); ++i) h = (h ^ static_cast<unsigned char>(key[i])) * 0x100000001b3ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
  }

  void Grow(std::size_t want) {
    std::size_t cap = 16;
    while (cap < want * 2) cap *= 2;
    if (cap <= slots_.size()) return;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(cap, Slot{});
    mask_ = cap - 1;
    size_ = 0;
    for (const Slot& s : old) {
      if (s.value == kNone) continue;
      for (std::size_t i = s.hash & mask_;; i = (i + 1) & mask_) {
        if (slots_[i].value == kNone) {
          slots_[i] = s;
          ++size_;
          break;
        }
      }
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace jov
