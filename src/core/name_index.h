// A flat hash index from texts to numbers for the check of a run: the keys stay where
// they are (views), the slots hold only a part of each hash and the key's number, so
// the table of tens of thousands of paths stays small enough for the caches.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace jov {

class NameIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  explicit NameIndex(std::size_t expected = 0) {
    keys_.reserve(expected);
    values_.reserve(expected);
    Grow(expected);
  }

  // The value of key, inserting value when the key is new; second is true when it was.
  std::pair<std::uint32_t, bool> Emplace(std::string_view key, std::uint32_t value) {
    return Emplace(key, Hash(key), value);
  }
  // The same with the key's Hash, made already.
  std::pair<std::uint32_t, bool> Emplace(std::string_view key, std::size_t h, std::uint32_t value) {
    if ((keys_.size() + 1) * 2 > slots_.size()) Grow(keys_.size() + 1);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.at == kNone) {
        s = Slot{tag, static_cast<std::uint32_t>(keys_.size())};
        keys_.push_back(key);
        values_.push_back(value);
        return {value, true};
      }
      if (s.tag == tag && keys_[s.at] == key) return {values_[s.at], false};
    }
  }

  std::uint32_t Find(std::string_view key) const { return Find(key, Hash(key)); }
  std::uint32_t Find(std::string_view key, std::size_t h) const {
    if (keys_.empty()) return kNone;
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.at == kNone) return kNone;
      if (s.tag == tag && keys_[s.at] == key) return values_[s.at];
    }
  }

  static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

 private:
  struct Slot {
    std::uint32_t tag = 0;     // the hash's upper half
    std::uint32_t at = kNone;  // the key's number in keys_
  };

  void Grow(std::size_t want) {
    std::size_t cap = 16;
    while (cap < want * 2) cap *= 2;
    if (cap <= slots_.size()) return;
    slots_.assign(cap, Slot{});
    mask_ = cap - 1;
    for (std::uint32_t k = 0; k < keys_.size(); ++k) {
      const std::size_t h = std::hash<std::string_view>{}(keys_[k]);
      for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
        if (slots_[i].at == kNone) {
          slots_[i] = Slot{static_cast<std::uint32_t>(h >> 32), k};
          break;
        }
      }
    }
  }

  std::vector<Slot> slots_;
  std::vector<std::string_view> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t mask_ = 0;
};

}  // namespace jov
