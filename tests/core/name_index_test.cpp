// The check's tables: one made on several threads answers as one made in order, and
// what a long list held is freed by a thread of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/disk_listings.h"
#include "core/sharded_name_index.h"
#include "platform/deferred_free.h"

namespace jov::test {
namespace {

TEST(ShardedNameIndex, AnswersAsOneTableMadeInOrder) {
  // Enough keys for threads; many met two or three times; some left out.
  std::mt19937 rng(7);
  std::vector<std::string> texts;
  for (int i = 0; i < 12000; ++i) texts.push_back("/music/" + std::to_string(rng() % 7000) + ".mp3");
  const std::vector<std::string_view> keys(texts.begin(), texts.end());
  const auto take = [](std::uint32_t i) { return i % 7 != 3; };

  NameIndex one(keys.size());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> want;
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    if (!take(i)) continue;
    const auto [first, fresh] = one.Emplace(keys[i], i);
    if (!fresh) want.emplace_back(first, i);
  }
  ShardedNameIndex sharded;
  auto got = sharded.Build(keys, take);
  std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(got, want);
  // The same pairs from the parts made half at a time and not kept.
  std::vector<std::uint32_t> hashes;
  for (const std::string_view key : keys) hashes.push_back(ShardedNameIndex::Hash(key));
  auto met = ShardedNameIndex::MetAgain(IndexKeys::Of(keys), hashes, take);
  std::sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(met, want);
  for (const std::string_view key : keys) ASSERT_EQ(sharded.Find(key), one.Find(key)) << key;
  EXPECT_EQ(sharded.Find("/music/none.mp3"), NameIndex::kNone);
}

// Short lists too, whose tables start small and grow as they fill.
TEST(ShardedNameIndex, AnswersAsOneTableAtEverySize) {
  for (const std::size_t size : {1U, 2U, 40U, 300U, 5000U}) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < size; ++i) texts.push_back("/f/" + std::to_string(i % (size / 2 + 1)));
    const std::vector<std::string_view> keys(texts.begin(), texts.end());
    NameIndex one(keys.size());
    for (std::uint32_t i = 0; i < keys.size(); ++i) one.Emplace(keys[i], i);
    ShardedNameIndex sharded;
    const auto again = sharded.Build(keys, [](std::uint32_t) { return true; });
    EXPECT_EQ(again.size(), size - std::min(size, size / 2 + 1)) << size;
    for (const std::string_view key : keys) ASSERT_EQ(sharded.Find(key), one.Find(key)) << size << " " << key;
    EXPECT_EQ(sharded.Find("/f/none"), NameIndex::kNone) << size;
  }
}

// Keys that all fall into one part, far beyond the room a part is given at first.
TEST(ShardedNameIndex, AnswersAsOneTableWhenAllKeysFallIntoOnePart) {
  std::vector<std::string> texts;
  for (int i = 0; texts.size() < 400; ++i) {
    std::string key = "/g/" + std::to_string(i);
    if ((ShardedNameIndex::Hash(key) >> 29) == 0) texts.push_back(std::move(key));  // the index's parting
  }
  for (std::size_t i = 0; i < 100; ++i) texts.push_back(texts[i * 3]);  // some met again
  const std::vector<std::string_view> keys(texts.begin(), texts.end());
  ShardedNameIndex sharded;
  const auto again = sharded.Build(keys, [](std::uint32_t) { return true; });
  EXPECT_EQ(again.size(), 100u);
  for (std::uint32_t i = 0; i < 400; ++i) ASSERT_EQ(sharded.Find(keys[i]), i) << keys[i];
}

// A folder's listing finds each name it holds, and no other: names that begin
// alike, the last one, a name listed twice (the first counts), at every size.
TEST(DiskListing, FindsEachNameItHoldsAndNoOther) {
  for (const std::size_t size : {0U, 1U, 11U, 12U, 13U, 500U}) {
    DiskListingBuilder builder(7, size);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < size; ++i) names.push_back(std::string(i % 5 + 1, 'a') + std::to_string(i / 5));
    for (std::size_t i = 0; i < size; ++i) {
      builder.Add(names[i], 1000 + i);
      if (i == size / 2) builder.Add(names[0], 1);  // met again
    }
    const std::unique_ptr<DiskListing> listing = builder.Done();
    EXPECT_EQ(listing->dev, 7u);
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t n = listing->Find(names[i]);
      ASSERT_NE(n, DiskListing::kNone) << size << " " << names[i];
      EXPECT_EQ(listing->inos[n], 1000 + i) << names[i];
      EXPECT_EQ(listing->Name(n), names[i]);
    }
    for (const char* other : {"", "a", "aa", "a0a", "zzz"}) {
      EXPECT_EQ(listing->Find(other), DiskListing::kNone) << size << " " << other;
    }
  }
}

struct Counted {
  std::atomic<int>* freed;
  explicit Counted(std::atomic<int>& f) : freed(&f) {}
  Counted(Counted&& o) noexcept : freed(o.freed) { o.freed = nullptr; }
  ~Counted() {
    if (freed != nullptr) ++*freed;
  }
};

TEST(DeferredFree, FreesEverythingGivenByTheTimeItIsWaitedForOrGoes) {
  std::atomic<int> freed = 0;
  {
    DeferredFree later;
    later.Give(Counted(freed));
    later.Give(std::vector<Counted>{});
    later.Give(Counted(freed));
    later.Wait();
    EXPECT_EQ(freed, 2);
    later.Give(Counted(freed));
  }
  EXPECT_EQ(freed, 3);
}

// The freer for a program about to end frees nothing, waited for or not.
TEST(DeferredFree, TheOneKeptToExitFreesNothing) {
  static std::atomic<int> freed = 0;  // what is kept outlives the test
  DeferredFree& kept = DeferredFree::KeptToExit();
  EXPECT_EQ(&kept, &DeferredFree::KeptToExit());
  kept.Give(Counted(freed));
  kept.Give(Counted(freed));
  kept.Wait();
  EXPECT_EQ(freed, 0);
}

// What is given goes on while an earlier gift is still being freed, from any thread.
TEST(DeferredFree, GivingNeverWaitsForTheFreeingBeforeIt) {
  struct Slow {
    std::shared_future<void> release;
    explicit Slow(std::shared_future<void> r) : release(std::move(r)) {}
    Slow(Slow&&) noexcept = default;
    ~Slow() {
      if (release.valid()) release.wait();
    }
  };
  std::promise<void> go;
  std::atomic<int> freed = 0;
  DeferredFree later;
  later.Give(Slow(go.get_future().share()));
  auto others = std::async(std::launch::async, [&] {
    std::vector<std::thread> givers;
    for (int t = 0; t < 4; ++t) {
      givers.emplace_back([&] {
        for (int k = 0; k < 50; ++k) later.Give(Counted(freed));
      });
    }
    for (std::thread& g : givers) g.join();
  });
  const bool gave = others.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  go.set_value();
  others.wait();
  EXPECT_TRUE(gave) << "a gift waited for the one being freed";
  later.Wait();
  EXPECT_EQ(freed, 200);
}

}  // namespace
}  // namespace jov::test
