// A main window for tests: the scripted dialogs, every mount of the system, and a
// scratch folder that is removed afterwards.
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
#include "support/scripted_dialogs.h"

namespace jov::test {

// The window with the real start-up, every mount of the system, and the scratch
// folder as the program folder.
class TestWindow {
 public:
  // pump, when given, processes the window messages in place of the scripted dialogs.
  explicit TestWindow(FileSystem& fs = RealFileSystem(), MessagePump* pump = nullptr)
      : mounts(MountTable::FromSystem()) {
    mounts.Set(dir.Path(), kDriveFixed);
    form = std::make_unique<Tfrm_Main>(
        Services{dialogs, pump != nullptr ? *pump : dialogs, dialogs, fs, mounts, dir.Path() + "/sd/", true});
    form->Init();
    form->dbug.Clear();
  }
  // Adds the paths through the open dialog.
  void Add(std::vector<std::string> paths) {
    dialogs.Answer("OpenDialog1", std::move(paths));
    form->AddFilesButton.Click();
  }
  void AddFilter(int typeIndex, const std::string& p1 = {}, const std::string& p2 = {}) {
    form->ConvType.Select(typeIndex);
    form->ConvText1.SetText(p1);
    form->ConvText2.SetText(p2);
    form->AddQueueButton.Click();
  }

  ScratchDir dir;
  ScriptedDialogs dialogs;
  MountTable mounts;
  std::unique_ptr<Tfrm_Main> form;
};

}  // namespace jov::test
