// The folder tree list and the file list of the Add folder dialog: which entries are
// folders (links as what they point to), sorted, and the file list of the folder the
// tree moved to.
#include "filelist/folder_controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace jov {
namespace {

TEST(FolderControls, LinksCountAsWhatTheyPointToAndNamesAreSorted) {
  test::ScratchDir dir;
  dir.File("m/b.txt");
  dir.File("m/A.mp3");
  std::filesystem::create_directories(dir.Path("m/sub"));
  std::filesystem::create_directories(dir.Path("m/Zed"));
  ASSERT_EQ(::symlink(dir.Path("m/sub").c_str(), dir.Path("m/to-sub").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path("m/b.txt").c_str(), dir.Path("m/to-b").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path("m/none").c_str(), dir.Path("m/broken").c_str()), 0);

  TDirectoryListBox folders("dirbox1");
  TFileListBox files("FileListBox1");
  folders.OnChange = [&] { files.SetDirectory(folders.Directory()); };
  folders.SetDirectory(dir.Path("m"));
  const std::vector<std::string>& items = folders.Items();
  const std::vector<std::string> below(items.begin() + folders.CurrentIndex() + 1, items.end());
  EXPECT_EQ(below, (std::vector<std::string>{dir.Path("m/Zed"), dir.Path("m/sub"), dir.Path("m/to-sub")}));
  EXPECT_EQ(files.Items(), (std::vector<std::string>{"A.mp3", "b.txt", "broken", "to-b"}));

  // The file list follows the folder, also when it was not looked at in between.
  folders.SetDirectory(dir.Path("m/sub"));
  dir.File("m/Zed/z.mp3");
  folders.SetDirectory(dir.Path("m/Zed"));
  EXPECT_EQ(files.StateLines(), (std::vector<std::string>{"z.mp3"}));
  folders.SetDirectory(dir.Path("m/gone"));
  EXPECT_TRUE(files.Items().empty());
}

}  // namespace
}  // namespace jov
