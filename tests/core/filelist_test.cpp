// The file list: one entry per path ignoring letter case, and its sort.
#include "core/filelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace jov {
namespace {

TEST(FileList, EntriesEqualIgnoringCaseAreOne) {
  TFileList l;
  l.Append("C:/Music/A.mp3");
  EXPECT_TRUE(l.ContainsIgnoringCase("c:/music/a.MP3"));
  EXPECT_TRUE(l.ContainsIgnoringCase("C:/MUSIC/A.MP3"));
  EXPECT_FALSE(l.ContainsIgnoringCase("C:/Music/A.mp4"));
  l.Append("/m/\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1.mp3");  // "Αθήνα"
  EXPECT_TRUE(l.ContainsIgnoringCase("/m/\xce\xb1\xce\xb8\xce\xae\xce\xbd\xce\xb1.MP3"));
  EXPECT_TRUE(l.ContainsIgnoringCase("/M/\xc3\x89T\xc3\x89.mp3") == false);
}

TEST(FileList, KeysFollowSetDeleteAndDuplicates) {
  TFileList l;
  l.Append("/a");
  l.Append("/b");
  l.Set(1, "/a");  // a list may hold a path twice after a run
  l.Delete(0);
  EXPECT_TRUE(l.ContainsIgnoringCase("/A"));
  EXPECT_FALSE(l.ContainsIgnoringCase("/b"));
  l.Delete(0);
  EXPECT_FALSE(l.ContainsIgnoringCase("/a"));
}

// Many edits against a plain model: the table of keys must answer like a scan of the
// list after every step (probe runs cross deleted slots and wrap at the end; shifted
// indices after a delete; the same path held twice; removal keeping the order).
TEST(FileList, KeyTableAgreesWithTheListThroughManyEdits) {
  TFileList l;
  std::vector<std::string> model;
  std::mt19937 rng(7);
  const auto name = [&] { return "/m/F" + std::to_string(rng() % 300) + (rng() % 2 ? ".MP3" : ".mp3"); };
  const auto fold = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const auto inModel = [&](const std::string& p) {
    return std::any_of(model.begin(), model.end(), [&](const std::string& e) { return fold(e) == fold(p); });
  };
  for (int step = 0; step < 4000; ++step) {
    const std::string p = name();
    switch (rng() % 6) {
      case 0:
        l.Append(p);
        model.push_back(p);
        break;
      case 1:
      case 2:
        ASSERT_EQ(l.AppendIfAbsent(p), !inModel(p)) << step;
        if (!inModel(p)) model.push_back(p);
        break;
      case 3:
        if (!model.empty()) {
          const std::size_t i = rng() % model.size();
          l.Set(i, p);
          model[i] = p;
        }
        break;
      case 4:
        if (!model.empty()) {
          const std::size_t i = rng() % model.size();
          l.Delete(i);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
      default:
        if (step % 50 == 0) {
          const char digit = static_cast<char>('0' + rng() % 10);
          const auto drop = [&](const std::string& e) { return e[4] == digit; };
          l.RemoveIf(drop);
          std::erase_if(model, drop);
        }
    }
    ASSERT_EQ(l.Entries(), model) << step;
    const std::string q = name();
    ASSERT_EQ(l.ContainsIgnoringCase(q), inModel(q)) << step << " " << q;
  }
}

TEST(FileList, SortIgnoresCase) {
  TFileList l;
  for (const char* p : {"/m/b.mp3", "/m/C.mp3", "/m/a.mp3", "/m/B2.mp3"}) l.Append(p);
  l.Sort();
  EXPECT_EQ(l.Entries(), (std::vector<std::string>{"/m/a.mp3", "/m/b.mp3", "/m/B2.mp3", "/m/C.mp3"}));
}

TEST(FileList, TellsTheFirstEntryChangedSinceShown) {
  TFileList l;
  l.Append("/a");
  l.Append("/b");
  EXPECT_EQ(l.FirstChanged(), 0u);
  l.MarkShown();
  EXPECT_EQ(l.FirstChanged(), 2u);
  l.AppendIfAbsent("/c");
  l.AppendIfAbsent("/A");  // a duplicate changes nothing
  EXPECT_EQ(l.FirstChanged(), 2u);
  l.MarkShown();
  l.Set(1, "/x");
  l.Delete(2);
  EXPECT_EQ(l.FirstChanged(), 1u);
  l.MarkShown();
  l.Sort();
  EXPECT_EQ(l.FirstChanged(), 0u);
}

}  // namespace
}  // namespace jov
