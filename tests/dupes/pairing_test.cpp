#include "dupes/pairing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace jov {
namespace {

// The plain rule: every ordered pair, in order, skipping files already reported.
std::vector<DupePair> DoubleLoop(const std::vector<FileSum>& s, const std::vector<int>& content) {
  std::vector<DupePair> pairs;
  std::vector<bool> flagged(s.size());
  for (std::size_t a = 0; a < s.size(); ++a)
    for (std::size_t b = 0; b < s.size(); ++b)
      if (a != b && s[a].crc == s[b].crc && !flagged[a] && !flagged[b] && s[a].code == 0 && s[b].code == 0 &&
          s[a].size == s[b].size && content[a] == content[b]) {
        pairs.push_back({a, b});
        flagged[a] = flagged[b] = true;
      }
  return pairs;
}

// Few checksums, sizes and contents, so that groups are large and mixed, with
// checksum collisions between different contents and some unreadable files.
TEST(PairDuplicates, SameAsDoubleLoopOnManyCollisions) {
  std::mt19937 rng(42);
  for (std::size_t n : {0u, 1u, 2u, 3u, 10u, 200u, 1500u}) {
    for (int round = 0; round < 5; ++round) {
      std::vector<FileSum> sums(n);
      std::vector<int> content(n);
      for (std::size_t i = 0; i < n; ++i) {
        sums[i].crc = rng() % 4;
        sums[i].size = rng() % 2;
        sums[i].code = rng() % 10 == 0 ? 2 : 0;
        content[i] = static_cast<int>(rng() % 3);
      }
      std::size_t asked = 0;
      std::vector<std::size_t> progressed;
      const auto pairs = PairDuplicates(
          sums,
          [&](std::size_t a, std::size_t b) {
            ++asked;
            EXPECT_EQ(sums[a].crc, sums[b].crc);
            EXPECT_EQ(sums[a].size, sums[b].size);
            EXPECT_TRUE(sums[a].code == 0 && sums[b].code == 0);
            return content[a] == content[b];
          },
          [&](std::size_t a) { progressed.push_back(a); });
      EXPECT_EQ(pairs, DoubleLoop(sums, content)) << "n=" << n << " round " << round;
      ASSERT_EQ(progressed.size(), n);
      for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(progressed[i], i);
    }
  }
}

TEST(PairDuplicates, IdenticalRunsPairInListOrder) {
  // Files 0, 2, 3, 5, 6 identical; 1 and 4 another content; 7 unreadable with the
  // checksum of an empty file, 8 and 9 empty.
  std::vector<FileSum> s = {{7, 3, 0}, {9, 3, 0}, {7, 3, 0}, {7, 3, 0}, {9, 3, 0},
                            {7, 3, 0}, {7, 3, 0}, {0, 0, 5}, {0, 0, 0}, {0, 0, 0}};
  const auto pairs = PairDuplicates(s, [](std::size_t, std::size_t) { return true; });
  const std::vector<DupePair> want = {{0, 2}, {1, 4}, {3, 5}, {8, 9}};
  EXPECT_EQ(pairs, want);
}

}  // namespace
}  // namespace jov
