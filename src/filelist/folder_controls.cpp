/*
 * Keeps the state of the folder, file and drive lists. The folder list is one vector: the folders
 * above the current one, the current one at currentIndex_, then its subfolders. A key press only
 * moves the selection, while OpenCurrent, a typed folder or a chosen drive goes through
 * SetDirectory, which rebuilds the vector and then reports a changed folder through OnChange.
 * Typed paths pass through NormalFolder first, so they can be compared as plain strings. The file
 * list reads its folder only when its items are asked for.
 */
#include "filelist/folder_controls.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/ioerror.h"

namespace jov {

namespace fs = std::filesystem;

namespace {

// Names of the entries of a folder that are (or are not) folders; links count as
// what they point to. A folder that cannot be read lists nothing. The listing's own
// entry types spare a stat for every name.
std::vector<std::string> NamesIn(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    bool isDir = e->d_type == DT_DIR;
    // A link has to be followed, and some file systems give no entry type. When the stat fails, as
    // for a dangling link, the name is listed among the files.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      isDir = ::fstatat(::dirfd(dir.get()), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir == folders) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool KeyIs(const std::string& key, const char* name, int code) { return key == name || key == std::to_string(code); }

// Works on the text of the path, without resolving links: with /home/u as the working directory,
// "../v/" becomes "/home/v".
std::string NormalFolder(const std::string& path) {
  fs::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    p = (ec ? fs::path("/") : cwd) / p;
  }
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool TEditComboBox::UserSet(const std::string& value) {
  SetText(value);
  return true;
}

TDirectoryListBox::TDirectoryListBox(std::string name) : Control(std::move(name)) {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  directory_ = ec ? "/" : NormalFolder(cwd.string());
  BuildList();
}

void TDirectoryListBox::BuildList() {
  items_.clear();
  // The folders along the path, "/" first.
  for (std::size_t pos = 0; pos != std::string::npos; pos = directory_.find('/', pos + 1)) {
    // For "/a/b" the slashes at 0 and 2 give "/" and "/a"; the folder itself is added after the
    // loop, so currentIndex_ becomes 2.
    items_.push_back(pos == 0 ? "/" : directory_.substr(0, pos));
  }
  if (directory_ != "/") items_.push_back(directory_);
  currentIndex_ = static_cast<int>(items_.size()) - 1;
  const std::string prefix = directory_ == "/" ? "/" : directory_ + "/";
  for (const std::string& name : NamesIn(directory_, true)) items_.push_back(prefix + name);
  itemIndex_ = currentIndex_;
}

void TDirectoryListBox::SetDirectory(const std::string& folder) {
  // This makes a new string before the rebuild, which matters because OpenCurrent passes a
  // reference into items_ and BuildList clears that vector.
  const std::string normal = NormalFolder(folder);
  const bool other = normal != directory_;
  directory_ = normal;
  BuildList();
  Changed();
  // Runs last, so a handler sees the finished list; setting the same folder again refreshes the
  // list without calling it.
  if (other && OnChange) OnChange();
}

// BuildList always puts in "/", so the upper bound is never below 0, as clamp requires.
void TDirectoryListBox::SetItemIndex(int i) { Set(itemIndex_, std::clamp(i, 0, static_cast<int>(items_.size()) - 1)); }

void TDirectoryListBox::OpenCurrent() { SetDirectory(items_[static_cast<std::size_t>(itemIndex_)]); }

void TDirectoryListBox::ListKeyDown(const std::string& key) {
  if (KeyIs(key, "Up", 38) || KeyIs(key, "Left", 37)) SetItemIndex(itemIndex_ - 1);
  if (KeyIs(key, "Down", 40) || KeyIs(key, "Right", 39)) SetItemIndex(itemIndex_ + 1);
}

bool TDirectoryListBox::UserSet(const std::string& value) {
  std::error_code ec;
  const std::string folder = NormalFolder(value);
  // Tested before SetDirectory, while the old folder and list are still in place.
  if (!fs::is_directory(folder, ec)) RaiseIoError(ENOENT);
  SetDirectory(folder);
  return true;
}

std::vector<std::string> TDirectoryListBox::StateLines() const {
  std::vector<std::string> out{directory_};
  // Folders above the current one are not listed below, so a selection there gets a line of its
  // own.
  if (itemIndex_ < currentIndex_) out.push_back("> " + items_[static_cast<std::size_t>(itemIndex_)]);
  // Cuts the parent and its slash: under "/a/b" the skip is 5, and "/a/b/c" shows as "c".
  const std::size_t skip = directory_ == "/" ? 1 : directory_.size() + 1;
  for (std::size_t i = static_cast<std::size_t>(currentIndex_) + 1; i < items_.size(); ++i) {
    out.push_back((static_cast<int>(i) == itemIndex_ ? "> " : "  ") + items_[i].substr(skip));
  }
  return out;
}

void TFileListBox::SetDirectory(const std::string& folder) {
  directory_ = folder;
  // Only marks the listing as stale; the next call of Items reads the folder, and later calls
  // return that same listing.
  listed_ = false;
  Changed();
}

const std::vector<std::string>& TFileListBox::Items() const {
  if (!listed_) {
    items_ = NamesIn(directory_, false);
    listed_ = true;
  }
  return items_;
}

std::vector<std::string> TDriveComboBox::Items() const {
  std::vector<std::string> drives;
  for (const MountEntry& m : mounts_.Entries()) {
    // A target mounted more than once is offered once, at its first place in the table.
    if (m.type != kDriveUnknown && m.type != kDriveNoRoot &&
        std::find(drives.begin(), drives.end(), m.target) == drives.end()) {
      drives.push_back(m.target);
    }
  }
  return drives;
}

bool TDriveComboBox::UserSet(const std::string& value) {
  const std::string point = NormalFolder(value);
  const std::vector<std::string> drives = Items();
  // Only a listed mount point is accepted; a folder beneath one gives false and leaves the folder
  // list as it was.
  if (std::find(drives.begin(), drives.end(), point) == drives.end()) return false;
  SetDroppedDown(false);
  dirList_.SetDirectory(point);
  return true;
}

}  // namespace jov
