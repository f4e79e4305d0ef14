// A NameIndex of a long list made on several threads: the keys are parted by their
// hash, each part into a table of its own, in list order, so that of equal keys the
// first in the list is the one kept, as in one table.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/name_index.h"
#include "core/share_out.h"

namespace jov {

// The key of each number, as an index of keys kept elsewhere asks for it: only when
// a part of its hash matches, so a call through a pointer costs little.
struct IndexKeys {
  const void* keys = nullptr;
  std::string_view (*at)(const void* keys, std::uint32_t i) = nullptr;
  std::string_view operator()(std::uint32_t i) const { return at(keys, i); }

  static IndexKeys Of(std::span<const std::string_view> keys) {
    return {keys.data(), [](const void* k, std::uint32_t i) { return static_cast<const std::string_view*>(k)[i]; }};
  }
};

class ShardedNameIndex {
 public:
  // Adds keys[i] with the value i, for each i that take(i) accepts, in list order.
  // Returns (first, i) for each key met again: first is the index it was added with.
  // take may be called from several threads at once. The index keeps no copy of the
  // keys: they stay where they are, unchanged, while it is asked.
  template <class Take>
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Build(std::span<const std::string_view> keys, Take&& take) {
    std::vector<std::uint32_t> hashes(keys.size());
    ShareOut(keys.size(), SharesFor(keys.size(), true), [&](unsigned, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) hashes[i] = Hash(keys[i]);
    });
    return Build(IndexKeys::Of(keys), hashes, take);
  }
  // The same with keys told by number, and each key's Hash made already (one a key:
  // hashes.size() keys).
  template <class Take>
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Build(IndexKeys keys, std::span<const std::uint32_t> hashes,
                                                             Take&& take) {
    keys_ = keys;
    return Pairs(keys, hashes, take, true);
  }
  // What Build returns, for a caller that asks the index nothing after: each part's
  // table goes once its keys are in.
  template <class Take>
  static std::vector<std::pair<std::uint32_t, std::uint32_t>> MetAgain(IndexKeys keys,
                                                                       std::span<const std::uint32_t> hashes,
                                                                       Take&& take) {
    ShardedNameIndex none;
    return none.Pairs(keys, hashes, take, false);
  }

  // The first index with this key, or NameIndex::kNone.
  std::uint32_t Find(std::string_view key) const { return Find(key, Hash(key)); }
  // The same with the key's Hash, made already.
  std::uint32_t Find(std::string_view key, std::uint32_t h) const { return shards_[ShardOf(h)].Find(keys_, key, h); }

  // The hash the index places a key by: 32 bits, for a table of a long list's keys.
  static std::uint32_t Hash(std::string_view key) {
    const std::size_t h = NameIndex::Hash(key);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }

 private:
  static constexpr unsigned kShards = 8;

  template <class Take>
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Pairs(const IndexKeys& keys,
                                                             std::span<const std::uint32_t> hashes, Take&& take,
                                                             bool keep) {
    const std::size_t n = hashes.size();
    std::array<std::vector<std::pair<std::uint32_t, std::uint32_t>>, kShards> again;
    ShareOut(kShards, SharesFor(n, true) > 1 ? kShards : 1, [&](unsigned, std::size_t begin, std::size_t end) {
      for (std::size_t s = begin; s < end; ++s) {
        // Made apart and moved in at the end, as ShareOut says.
        Shard shard(ExpectedIn(n));
        std::vector<std::pair<std::uint32_t, std::uint32_t>> met;
        for (std::uint32_t i = 0; i < n; ++i) {
          if (ShardOf(hashes[i]) != s || !take(i)) continue;
          const std::uint32_t first = shard.Emplace(keys, hashes, i);
          if (first != i) met.emplace_back(first, i);
        }
        if (keep) shards_[s] = std::move(shard);
        again[s] = std::move(met);
      }
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (auto& part : again) out.insert(out.end(), part.begin(), part.end());
    return out;
  }
  // The keys a part gets of n: n / kShards, give or take a few standard deviations.
  static std::size_t ExpectedIn(std::size_t n) {
    return n / kShards + 4 * static_cast<std::size_t>(std::sqrt(static_cast<double>(n / kShards))) + 16;
  }
  // The top bits of the hash; the others pick a key's first slot in its part.
  static std::size_t ShardOf(std::uint32_t h) { return h >> 29; }

  // Open addressing over the keys' numbers: a slot holds a part of the hash and the
  // number of its key, nothing else; filled to three quarters at most. The table has
  // just the slots it needs: a key's first slot is scaled from its hash.
  class Shard {
   public:
    explicit Shard(std::size_t expected = 0) { Grow({}, expected); }

    // The first number with the key of number i, adding i when there is none.
    std::uint32_t Emplace(const IndexKeys& keys, std::span<const std::uint32_t> hashes, std::uint32_t i) {
      if ((count_ + 1) * 4 > slots_.size() * 3) Grow(hashes, count_ + 1);
      const std::uint32_t h = hashes[i];
      const std::uint32_t tag = h;
      for (std::size_t k = StartOf(h);; k = Next(k)) {
        Slot& s = slots_[k];
        if (s.at == NameIndex::kNone) {
          s = Slot{tag, i};
          ++count_;
          return i;
        }
        if (s.tag == tag && keys(s.at) == keys(i)) return s.at;
      }
    }
    std::uint32_t Find(const IndexKeys& keys, std::string_view key, std::uint32_t h) const {
      if (count_ == 0) return NameIndex::kNone;
      const std::uint32_t tag = h;
      for (std::size_t k = StartOf(h);; k = Next(k)) {
        const Slot& s = slots_[k];
        if (s.at == NameIndex::kNone) return NameIndex::kNone;
        if (s.tag == tag && keys(s.at) == key) return s.at;
      }
    }

   private:
    struct Slot {
      std::uint32_t tag = 0;                // the key's hash
      std::uint32_t at = NameIndex::kNone;  // the key's number
    };
    // Room for want keys; the keys in it are placed again by their hashes.
    // The bits below the shard's: the same in every key of a shard.
    std::size_t StartOf(std::uint32_t h) const { return ((h & ((1U << 29) - 1)) * slots_.size()) >> 29; }
    std::size_t Next(std::size_t k) const { return k + 1 == slots_.size() ? 0 : k + 1; }
    // Room for want keys (twice as many when it has to grow); the keys in it are placed
    // again by their hashes.
    void Grow(std::span<const std::uint32_t> hashes, std::size_t want) {
      const std::size_t cap = std::max<std::size_t>({16, want * 4 / 3 + 1, slots_.size() * 2});
      std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(cap));
      for (const Slot& o : old) {
        if (o.at == NameIndex::kNone) continue;
        for (std::size_t k = StartOf(hashes[o.at]);; k = Next(k)) {
          if (slots_[k].at == NameIndex::kNone) {
            slots_[k] = o;
            break;
          }
        }
      }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
  };

  IndexKeys keys_;
  std::array<Shard, kShards> shards_;
};

}  // namespace jov
