// The controls of the Add folder dialog that the common control set lacks: an editable
// drop-down, the folder tree list, the file list of its folder and the drive list.
#pragma once

#include <string>
#include <vector>

#include "controls/controls.h"
#include "platform/mounts.h"

namespace jov {

// True when key is the named key or its virtual-key code ("Enter" or "13").
bool KeyIs(const std::string& key, const char* name, int code);

// "/a/b" for "/a//b/", "/a/./b" and (against the working folder) "b"; "/" stays "/".
std::string NormalFolder(const std::string& path);

// A drop-down whose text the user may also type.
class TEditComboBox : public Control {
 public:
  TEditComboBox(std::string name, std::vector<std::string> items)
      : Control(std::move(name)), items_(std::move(items)) {}
  const std::vector<std::string>& Items() const { return items_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string t) { Set(text_, std::move(t)); }
  // Typing or picking an item: the text becomes the value.
  bool UserSet(const std::string& value) override;
  std::vector<std::string> StateLines() const override { return {text_}; }

 private:
  std::vector<std::string> items_;
  std::string text_;
};

// The folder tree list: the folders along the current path from "/" down to the
// current folder, then the subfolders of the current one, sorted by name. One item is
// highlighted; opening it makes it the current folder.
class TDirectoryListBox : public Control {
 public:
  explicit TDirectoryListBox(std::string name);

  const std::string& Directory() const { return directory_; }
  // Moves to the folder (made absolute and normal) and lists it again; OnChange fires
  // when the folder is another one than before.
  void SetDirectory(const std::string& folder);
  // Full paths of the items.
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i);
  // The item of the current folder.
  int CurrentIndex() const { return currentIndex_; }
  // The highlighted folder becomes the current one.
  void OpenCurrent();
  // The list's own handling of a key: Up and Left move the highlight one item up,
  // Down and Right one item down.
  void ListKeyDown(const std::string& key);

  Handler OnChange;
  // The user opens the folder VALUE; one that does not exist raises "File not found".
  bool UserSet(const std::string& value) override;
  // The current folder; "> PATH" for the highlighted item when it is one of the folders
  // above; then one line per subfolder, "> NAME" when highlighted, "  NAME" otherwise.
  std::vector<std::string> StateLines() const override;

 private:
  void BuildList();
  std::string directory_;
  std::vector<std::string> items_;
  int currentIndex_ = 0;
  int itemIndex_ = 0;
};

// The files of a folder, every file whatever its name or attributes, sorted by name.
// Display only: the folder is listed when someone looks, so picking a folder of many
// files in the dialog does not wait for a list that nobody reads.
class TFileListBox : public Control {
 public:
  explicit TFileListBox(std::string name) : Control(std::move(name)) {}
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& folder);
  const std::vector<std::string>& Items() const;
  std::vector<std::string> StateLines() const override { return Items(); }

 private:
  std::string directory_;
  mutable std::vector<std::string> items_;
  mutable bool listed_ = true;
};

// The drive list: the mounts of the live mount table that hold a known kind of drive.
// Choosing one moves the linked folder list to its mount point; the current drive is
// the mount that holds the folder list's folder.
class TDriveComboBox : public Control {
 public:
  TDriveComboBox(std::string name, const MountTable& mounts, TDirectoryListBox& dirList)
      : Control(std::move(name)), mounts_(mounts), dirList_(dirList) {}
  std::vector<std::string> Items() const;
  std::string Drive() const { return mounts_.MountPointOf(dirList_.Directory()); }
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool d) { Set(droppedDown_, d); }
  // The user picks the drive whose mount point is VALUE; false when it is not a drive.
  bool UserSet(const std::string& value) override;
  std::vector<std::string> StateLines() const override { return {Drive()}; }

 private:
  const MountTable& mounts_;
  TDirectoryListBox& dirList_;
  bool droppedDown_ = false;
};

}  // namespace jov
