// An index of a long list of texts made on several threads: the keys are parted by their
// hash, each part into a table of its own, in list order, so that of equal keys the
// first in the list is the one kept, as in one table. A table's slots hold a part of
// the hash and the key's place in the list, whose texts the index reads where they lie.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/name_index.h"
#include "core/share_out.h"

namespace jov {

class ShardedNameIndex {
 public:
  // Adds keys[i] with the value i, for each i that take(i) accepts, in list order.
  // Returns (first, i) for each key met again: first is the index it was added with.
  // take may be called from several threads at once. The keys must stay as they are
  // while the index is asked.
  template <class Take>
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Build(std::span<const std::string_view> keys, Take&& take) {
    std::vector<std::size_t> hashes(keys.size());
    ShareOut(keys.size(), SharesFor(keys.size(), true), [&](unsigned, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) hashes[i] = NameIndex::Hash(keys[i]);
    });
    return Build(keys, hashes, take);
  }
  // The same with each key's NameIndex::Hash, made already.
  template <class Take>
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Build(std::span<const std::string_view> keys,
                                                             std::span<const std::size_t> hashes, Take&& take) {
    const std::size_t n = keys.size();
    keys_ = keys;
    std::array<std::vector<std::pair<std::uint32_t, std::uint32_t>>, kShards> again;
    const unsigned shares = SharesFor(n, true) > 1 ? kShards : 1;
    ShareOut(kShards, shares, [&](unsigned, std::size_t begin, std::size_t end) {
      for (std::size_t s = begin; s < end; ++s) {
        // Made apart and moved in at the end: the shards lie side by side, and
        // growing them in place would make the threads fight over those bytes.
        Shard shard(n / kShards + n / (4 * kShards));  // the parts vary a little
        std::vector<std::pair<std::uint32_t, std::uint32_t>> met;
        for (std::uint32_t i = 0; i < n; ++i) {
          if (ShardOf(hashes[i]) != s || !take(i)) continue;
          if (const std::uint32_t first = shard.Emplace(keys_, hashes[i], i); first != i) met.emplace_back(first, i);
        }
        shards_[s] = std::move(shard);
        again[s] = std::move(met);
      }
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (auto& part : again) out.insert(out.end(), part.begin(), part.end());
    return out;
  }

  // The first index with this key, or NameIndex::kNone.
  std::uint32_t Find(std::string_view key) const { return Find(key, NameIndex::Hash(key)); }
  // The same with the key's NameIndex::Hash, made already.
  std::uint32_t Find(std::string_view key, std::size_t h) const { return shards_[ShardOf(h)].Find(keys_, key, h); }

 private:
  static constexpr unsigned kShards = 8;
  // Bits that neither pick a slot in a shard of fewer than 2^29 slots nor make its tag.
  static std::size_t ShardOf(std::size_t h) { return (h >> 29) & (kShards - 1); }

  class Shard {
   public:
    explicit Shard(std::size_t expected = 0) { Grow(expected, {}); }

    // The index of key, keys[i], when it is there already; else i, added.
    std::uint32_t Emplace(std::span<const std::string_view> keys, std::size_t h, std::uint32_t i) {
      if ((count_ + 1) * 2 > slots_.size()) Grow(count_ + 1, keys);
      const auto tag = static_cast<std::uint32_t>(h >> 32);
      for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
        Slot& slot = slots_[at];
        if (slot.index == NameIndex::kNone) {
          slot = Slot{tag, i};
          ++count_;
          return i;
        }
        if (slot.tag == tag && keys[slot.index] == keys[i]) return slot.index;
      }
    }

    std::uint32_t Find(std::span<const std::string_view> keys, std::string_view key, std::size_t h) const {
      if (count_ == 0) return NameIndex::kNone;
      const auto tag = static_cast<std::uint32_t>(h >> 32);
      for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.index == NameIndex::kNone) return NameIndex::kNone;
        if (slot.tag == tag && keys[slot.index] == key) return slot.index;
      }
    }

   private:
    struct Slot {
      std::uint32_t tag = 0;                   // the hash's upper half
      std::uint32_t index = NameIndex::kNone;  // the key's place in the list
    };

    void Grow(std::size_t want, std::span<const std::string_view> keys) {
      std::size_t cap = 16;
      while (cap < want * 2) cap *= 2;
      if (cap <= slots_.size()) return;
      std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(cap));
      mask_ = cap - 1;
      for (const Slot& slot : old) {
        if (slot.index == NameIndex::kNone) continue;
        const std::size_t h = NameIndex::Hash(keys[slot.index]);
        std::size_t at = h & mask_;
        while (slots_[at].index != NameIndex::kNone) at = (at + 1) & mask_;
        slots_[at] = slot;
      }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
  };

  std::span<const std::string_view> keys_;
  std::array<Shard, kShards> shards_;
};

}  // namespace jov
