// The conversion types and the filter chain over full paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/errors.h"
#include "core/chain_all.h"
#include "core/convtypes.h"
#include "filters/tag/id3rec.h"
#include "support/fake_env.h"
#include "support/scratch_dir.h"

namespace jov {
namespace {

class ChainEnv : public test::FakeEnv {
 public:
  TConvQueue q;
  ID3Rec buf{};
  ChainEnv() { tag = &buf; }
  void Add(std::uint8_t type, std::string p1 = {}, std::string p2 = {}) { q[q.count++] = {type, p1, p2}; }
  std::span<const ConvRec> Queue() const override { return q.slots; }
  std::string Run(const std::string& path) { return ApplyFilters(*this, q, path); }
};

TEST(ConvTypes, TableInOrder) {
  ASSERT_EQ(ConvTypes.size(), 14u);
  EXPECT_EQ(ConvTypes[0].Name, "Prefix");
  EXPECT_EQ(ConvTypes[5].ParamLabel1, "(1=Lower, 2=Upper, 3=Mixed)");
  EXPECT_EQ(ConvTypes[6].ParamCount, 0);
  EXPECT_EQ(ConvTypes[6].ParamLabel1, "Set default comment in setup!");
  EXPECT_EQ(ConvTypes[9].Description, "Writes ID3 tag from filename (\"Artist - Title\" supported)");
  for (std::size_t k = 0; k < ConvTypes.size(); ++k) {
    EXPECT_EQ(ConvTypes[k].WholePath, k == 6 || k == 7 || k == 9 ? 1 : 0) << k;
  }
  EXPECT_EQ(ConvTypeOf(0), nullptr);
  EXPECT_EQ(ConvTypeOf(13), nullptr);
  EXPECT_EQ(ConvTypeOf(12), &ConvTypes[11]);
  // Rows k < 12 are type k + 1; the two after them keep numbers an older copy never wrote.
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(ConvTypeOf(static_cast<std::uint8_t>(k + 1)), &ConvTypes[k]);
  EXPECT_EQ(ConvTypeOf(19), nullptr);
  EXPECT_EQ(ConvTypeOf(20)->Name, "Regex replace");
  EXPECT_EQ(ConvTypeOf(21)->Name, "Number");
  EXPECT_EQ(ConvTypeOf(21)->ParamLabel2, "Start, step:");
  EXPECT_EQ(ConvTypeOf(22), nullptr);
}

TEST(ConvTypes, OnlyTheTagTypesTouchFilesAndTwoOfThemWriteTags) {
  for (const ConvTypeRec& t : ConvTypes) {
    const auto no = static_cast<int>(t.No);
    EXPECT_EQ(t.Has(kTouchesFiles), no == 7 || no == 8 || no == 10) << no;
    EXPECT_EQ(t.MayRunOnThreads(), !t.Has(kWritesTags)) << no;  // tags read on threads, never written
    EXPECT_EQ(t.Has(kWritesTags), no == 7 || no == 10) << no;
    EXPECT_EQ(t.Has(kParam2Optional), no == 20 || no == 21) << no;
    EXPECT_NE(t.Routine, nullptr) << no;
    // Only a numbering type is told where the file stands.
    EXPECT_EQ(t.Placed != nullptr, t.Has(kNumbersFiles)) << no;
  }
}

TEST(ApplyFilters, EmptyQueueReturnsTheText) {
  ChainEnv env;
  EXPECT_EQ(env.Run("/x/song.mp3"), "/x/song.mp3");
}

TEST(ApplyFilters, NamePartFiltersDropTheFolderAndChain) {
  ChainEnv env;
  env.Add(1, "new_");
  EXPECT_EQ(env.Run("/Music/song.mp3"), "new_song.mp3");
  env.Add(2, "_b");
  EXPECT_EQ(env.Run("/x/song.mp3"), "new_song_b.mp3");
}

TEST(ApplyFilters, EmptySlotsAndUnknownTypesPassTheTextThrough) {
  ChainEnv env;
  env.Add(0);
  env.Add(13, "x");
  env.Add(99, "x");
  EXPECT_EQ(env.Run("/x/song.mp3"), "/x/song.mp3");
  env.Add(1, "a_");
  env.Add(0);
  EXPECT_EQ(env.Run("/x/song.mp3"), "a_song.mp3");
}

TEST(ApplyFilters, WholePathFilterAfterANamePartFilterGetsTheBareName) {
  ChainEnv env;
  env.Add(1, "a_");
  env.rename = true;
  env.Add(7);  // the comment filter opens what it is given and logs a failure
  EXPECT_EQ(env.Run("/nonexistent-folder/song.mp3"), "a_song.mp3");
  ASSERT_FALSE(env.log.empty());
  EXPECT_NE(env.log.back().find("a_song.mp3"), std::string::npos);
  EXPECT_EQ(env.log.back().find("nonexistent-folder"), std::string::npos);
}

TEST(ApplyFilters, ErrorOfARoutineLeavesTheChain) {
  ChainEnv env;
  env.Add(1, "a_");
  env.Add(6, "x");
  EXPECT_THROW(env.Run("/x/song.mp3"), EConvertError);
}

// The whole list at once gives what the chain gives one file after another, also when
// the list is shared out among threads.
TEST(ApplyFiltersToAll, EqualsTheChainFileByFile) {
  ChainEnv env;
  env.Add(3, "a", "e");
  env.Add(6, "3");
  env.Add(4, "xyz", "XYZ");
  env.Add(1, "p_");
  env.Add(6, "2");
  env.Add(12, "E");
  std::vector<std::string> paths;
  for (int i = 0; i < 20000; ++i) {
    paths.push_back("/m/" + std::to_string(i * 7919 % 10007) +
                    (i % 3 ? " an xyz (ab)"
                           : "\xA9"
                             "a") +
                    ".mp3");
  }
  const std::vector<std::string> all = ApplyFiltersToAll(env, env.q, paths);
  ASSERT_EQ(all.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) ASSERT_EQ(all[i], env.Run(paths[i])) << i;
}

// Tags are read on several threads when no filter writes one: names, lines and the
// files that could not be read come as the chain gives them file by file.
class GoingOnEnv : public ChainEnv {
 public:
  bool SkipFailedTagFile(const std::string& path, const std::string& why) override {
    skipped.push_back(path + ": " + why);
    return true;
  }
  bool GoesOnPastFailedTagFiles() const override { return true; }
  std::vector<std::string> skipped;
};

TEST(ApplyFiltersToAll, TagsReadOnThreadsAsFileByFile) {
  test::ScratchDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 300; ++i) {
    std::string bytes(200, 'a');
    if (i % 7 == 3) bytes.resize(20);  // too short for a tag: named, and the run goes on
    if (i % 5 != 0 && bytes.size() == 200) {
      std::string tag = "TAG" + std::string(125, '\0');
      const std::string title = "Title " + std::to_string(i), artist = "Artist " + std::to_string(i % 9);
      tag.replace(3, title.size(), title);
      tag.replace(33, artist.size(), artist);
      bytes += tag;
    }
    paths.push_back(dir.File("f" + std::to_string(i) + ".mp3", bytes));
  }
  GoingOnEnv all;
  all.Add(8);
  const std::vector<std::string> got = ApplyFiltersToAll(all, all.q, paths);
  GoingOnEnv one;
  one.Add(8);
  for (std::size_t i = 0; i < paths.size(); ++i) ASSERT_EQ(got[i], one.Run(paths[i])) << i;
  EXPECT_EQ(all.log, one.log);
  EXPECT_EQ(all.skipped, one.skipped);
  EXPECT_EQ(all.skipped.size(), 43u);
  EXPECT_NE(std::find(got.begin(), got.end(), "Artist 1 - Title 1.mp3"), got.end());
}

// A routine that logs and then raises at file k: the lines of the files up to k, then
// the error, and nothing of the files after it.
TEST(ApplyFiltersToAll, LinesUpToTheFirstErrorThenTheError) {
  for (const std::size_t k : {std::size_t{0}, std::size_t{4999}, std::size_t{19999}}) {
    ChainEnv env;
    env.Add(6, "9");                                // an unknown mode: one line a file of two characters or more
    env.Add(6, "x");                                // not a number: raises for the same files
    std::vector<std::string> paths(20000, "/m/a");  // one character: neither
    for (std::size_t i = k; i < paths.size(); ++i) paths[i] = "/m/ab";
    EXPECT_THROW(ApplyFiltersToAll(env, env.q, paths), EConvertError) << k;
    EXPECT_EQ(env.log, std::vector<std::string>{"[#] cnv_case: Whoa! Got lost in space!"}) << k;
  }
}

// The number of each file follows the list, "@" the file's own folder, whether the list
// is taken in one go (short) or shared out among threads (long).
TEST(ApplyFiltersToAll, NumbersFollowTheListAndEachFolder) {
  for (const std::size_t n : {std::size_t{7}, std::size_t{20000}}) {
    ChainEnv env;
    env.Add(20, "^x", "y");
    env.Add(21, "# @@ *", "10, 5");
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    std::size_t inFolder[3] = {};
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t f = i * i % 3;  // the folders take turns unevenly
      paths.push_back("/f" + std::to_string(f) + "/x" + std::to_string(i) + ".mp3");
      const std::string k = std::to_string(10 + 5 * inFolder[f]++);
      expected.push_back(std::to_string(10 + 5 * i) + " " + std::string(k.size() < 2 ? 2 - k.size() : 0, '0') + k +
                         " y" + std::to_string(i) + ".mp3");
    }
    EXPECT_EQ(ApplyFiltersToAll(env, env.q, paths), expected) << n;
  }
}

// A match that would never end stops the run with an error that names the file, on a
// worker thread as on the caller's.
TEST(ApplyFiltersToAll, AMatchThatWouldNeverEndStopsTheRun) {
  for (const std::size_t n : {std::size_t{5}, std::size_t{20000}}) {
    ChainEnv env;
    env.Add(20, "(a+)+$", "z");
    std::vector<std::string> paths(n, "/m/aab");
    const std::string bad = "/m/" + std::string(50, 'a') + "b";
    paths[n - 2] = bad;
    try {
      ApplyFiltersToAll(env, env.q, paths);
      ADD_FAILURE() << n;
    } catch (const EFilterFailed& e) {
      EXPECT_NE(std::string(e.what()).find("took too long on \"" + bad.substr(3) + "\""), std::string::npos) << n;
    }
  }
}

}  // namespace
}  // namespace jov
