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
  EXPECT_TRUE(l.Contains("c:/music/a.MP3"));
  EXPECT_TRUE(l.Contains("C:/MUSIC/A.MP3"));
  EXPECT_FALSE(l.Contains("C:/Music/A.mp4"));
  l.Append("/m/\xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1.mp3");  // "Αθήνα"
  EXPECT_TRUE(l.Contains("/m/\xce\xb1\xce\xb8\xce\xae\xce\xbd\xce\xb1.MP3"));
  EXPECT_TRUE(l.Contains("/M/\xc3\x89T\xc3\x89.mp3") == false);
}

// On a case-sensitive volume two spellings are two files; on a volume blind to case
// they are one, whichever folder of the list the rule is asked about.
TEST(FileList, TheFoldersCaseRuleDecidesBetweenSpellings) {
  TFileList l;
  std::vector<std::string> asked;
  l.SetCaseRule([&](std::string_view folder) {
    asked.emplace_back(folder);
    return folder.starts_with("/usb/");
  });
  EXPECT_TRUE(l.AppendIfAbsent("/home/m/a_b.mp3"));
  EXPECT_TRUE(l.AppendIfAbsent("/home/m/A_B.mp3"));
  EXPECT_FALSE(l.AppendIfAbsent("/home/m/A_B.mp3"));  // the same bytes: asks nobody
  EXPECT_TRUE(l.AppendIfAbsent("/usb/m/a_b.mp3"));
  EXPECT_FALSE(l.AppendIfAbsent("/usb/m/A_B.MP3"));
  EXPECT_EQ(l.Count(), 3u);
  EXPECT_TRUE(l.Contains("/home/m/a_b.mp3"));
  EXPECT_FALSE(l.Contains("/home/m/a_B.mp3"));
  EXPECT_TRUE(l.Contains("/usb/m/A_b.Mp3"));
  for (const std::string& f : asked) EXPECT_TRUE(f == "/home/m/" || f == "/usb/m/") << f;
  // Delete and Set keep the rule: the first spelling gone, the second is found alone.
  l.Delete(0);
  EXPECT_FALSE(l.Contains("/home/m/a_b.mp3"));
  EXPECT_TRUE(l.Contains("/home/m/A_B.mp3"));
  l.Set(0, "/home/m/x.mp3");
  EXPECT_TRUE(l.AppendIfAbsent("/home/m/X.mp3"));
}

TEST(FileList, KeysFollowSetDeleteAndDuplicates) {
  TFileList l;
  l.Append("/a");
  l.Append("/b");
  l.Set(1, "/a");  // a list may hold a path twice after a run
  l.Delete(0);
  EXPECT_TRUE(l.Contains("/A"));
  EXPECT_FALSE(l.Contains("/b"));
  l.Delete(0);
  EXPECT_FALSE(l.Contains("/a"));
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
    ASSERT_EQ(l.Contains(q), inModel(q)) << step << " " << q;
  }
}

// Setting many entries at once, most of them (the table made again) or a few (moved
// one by one): the keys answer as the entries say, a path held twice included.
TEST(FileList, SetEachKeepsTheKeysOfEveryEntry) {
  for (const int every : {1, 10}) {
    SCOPED_TRACE(every);
    TFileList l;
    for (int i = 0; i < 200; ++i) l.Append("/m/f" + std::to_string(i));
    l.MarkShown();
    l.SetEach([&](std::size_t i, std::string& path) {
      if (i % static_cast<std::size_t>(every) != 0 || i == 7) return false;
      path = i == 20 ? "/m/F7" : "/m/G" + std::to_string(i);
      return true;
    });
    EXPECT_EQ(l.FirstChanged(), 0u);
    for (std::size_t i = 0; i < 200; ++i) {
      const bool set = i % static_cast<std::size_t>(every) == 0 && i != 7;
      const std::string expected = !set ? "/m/f" + std::to_string(i) : i == 20 ? "/m/F7" : "/m/G" + std::to_string(i);
      ASSERT_EQ(l[i], expected) << i;
      EXPECT_TRUE(l.Contains(expected)) << i;
      EXPECT_EQ(l.Contains("/m/f" + std::to_string(i)), !set) << i;
    }
    EXPECT_FALSE(l.AppendIfAbsent("/m/g40"));
    // The path held twice goes with one of its entries and stays with the other.
    l.Delete(20);
    EXPECT_TRUE(l.Contains("/m/f7"));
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
