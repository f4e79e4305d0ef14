// The file list: one entry per path ignoring letter case, and its sort.
#include "core/filelist.h"

#include <gtest/gtest.h>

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
