// A main window for tests: dialogs that answer from a queue and record every box, a
// pump that runs queued actions, a measure of 7 pixels a character, and a scratch
// folder that is removed afterwards.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/frm_main.h"
#include "support/scratch_dir.h"

namespace jov::test {

class FakeDialogs : public Dialogs, public MessagePump, public TextMeasure {
 public:
  std::deque<std::vector<std::string>> fileAnswers;  // an empty answer cancels
  std::deque<std::optional<std::string>> inputAnswers;
  std::vector<std::string> boxes;  // "TITLE: TEXT"
  std::deque<std::function<void()>> pumped;

  bool Execute(TFileDialog& d) override {
    if (fileAnswers.empty()) return false;
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    if (a.empty()) return false;
    d.Files = a;
    d.FileName = a.front();
    return true;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    if (inputAnswers.empty()) return std::nullopt;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
  }
  void MessageBox(const std::string& title, const std::string& text, BoxKind) override {
    boxes.push_back(title + ": " + text);
  }
  void ProcessMessages() override {
    auto now = std::move(pumped);
    pumped.clear();
    for (auto& f : now) f();
  }
  int TextWidth(const std::string&, const std::string& text) override { return 7 * static_cast<int>(text.size()); }
};

// The window with the real start-up, every mount of the system, and the scratch
// folder as the program folder.
class TestWindow {
 public:
  explicit TestWindow(FileSystem& fs = RealFileSystem()) : mounts(MountTable::FromSystem()) {
    mounts.Set(dir.Path(), kDriveFixed);
    form = std::make_unique<Tfrm_Main>(Services{dialogs, dialogs, dialogs, fs, mounts, dir.Path() + "/sd/", true});
    form->Init();
    form->dbug.Clear();
  }
  // Adds the paths through the open dialog.
  void Add(std::vector<std::string> paths) {
    dialogs.fileAnswers.push_back(std::move(paths));
    form->AddFilesButton.Click();
  }
  void AddFilter(int typeIndex, const std::string& p1 = {}, const std::string& p2 = {}) {
    form->ConvType.Select(typeIndex);
    form->ConvText1.SetText(p1);
    form->ConvText2.SetText(p2);
    form->AddQueueButton.Click();
  }

  ScratchDir dir;
  FakeDialogs dialogs;
  MountTable mounts;
  std::unique_ptr<Tfrm_Main> form;
};

}  // namespace jov::test
