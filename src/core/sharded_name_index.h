// A NameIndex of a long list made on several threads: the keys are parted by their
// hash, each part into a table of its own, in list order, so that of equal keys the
// first in the list is the one kept, as in one table.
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
  // take may be called from several threads at once.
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
    std::array<std::vector<std::pair<std::uint32_t, std::uint32_t>>, kShards> again;
    const unsigned shares = SharesFor(n, true) > 1 ? kShards : 1;
    ShareOut(kShards, shares, [&](unsigned, std::size_t begin, std::size_t end) {
      for (std::size_t s = begin; s < end; ++s) {
        // Made apart and moved in at the end, as ShareOut says.
        NameIndex shard(n / kShards + n / (4 * kShards));  // the parts vary a little
        std::vector<std::pair<std::uint32_t, std::uint32_t>> met;
        for (std::uint32_t i = 0; i < n; ++i) {
          if (ShardOf(hashes[i]) != s || !take(i)) continue;
          const auto [first, fresh] = shard.Emplace(keys[i], hashes[i], i);
          if (!fresh) met.emplace_back(first, i);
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
  std::uint32_t Find(std::string_view key, std::size_t h) const { return shards_[ShardOf(h)].Find(key, h); }

 private:
  static constexpr unsigned kShards = 8;
  // Bits that neither pick a slot in a shard of fewer than 2^29 slots nor make its tag.
  static std::size_t ShardOf(std::size_t h) { return (h >> 29) & (kShards - 1); }

  std::array<NameIndex, kShards> shards_;
};

}  // namespace jov
