// Times one phase of the program inside the process, for bench/compare.sh:
//   phase_bench names STARTUP FOLDER MAP   the old and new names of the three filters
//   phase_bench run STARTUP FOLDER         seconds of the Process click, renaming
//   phase_bench crc FILE                   checksum and seconds of FileCRC32
//   phase_bench memory STARTUP FOLDER      the memory held with the preview filled and
//                                          the peak on the way there, in MB
// The folder is added through the Add folder dialog first, outside the timing.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#ifdef __GLIBC__  // defined by the headers above
#include <malloc.h>
#endif

#include "crc32/crc32.h"
#include "filters/names.h"
#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"
#include "platform/allocator.h"
#include "proc_status.h"

namespace {

class QuietUi : public jov::Dialogs, public jov::MessagePump, public jov::TextMeasure {
 public:
  bool Execute(jov::TFileDialog&) override { return false; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void MessageBox(const std::string& title, const std::string& text, jov::BoxKind) override {
    std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
  }
  void ProcessMessages() override {}
  int TextWidth(const std::string&, const std::string& text) override { return 7 * static_cast<int>(text.size()); }
};

using jov::bench::StatusMB;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A window holding the files of folder with the three filters of the rename row.
struct Window {
  QuietUi ui;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  std::unique_ptr<jov::Tfrm_Main> form;

  Window(const std::string& startup, const std::string& folder) {
    mounts.Set(folder, jov::kDriveFixed);
    form = std::make_unique<jov::Tfrm_Main>(jov::Services{ui, ui, ui, jov::RealFileSystem(), mounts, startup, true});
    form->Init();
    form->AddFolderForm->dirbox1.SetDirectory(folder);
    form->AddFolderForm->wildcard.SetText("*.*");
    form->AddFolderForm->AddButton.Click();
    Filter(0, "New ", "");
    Filter(2, "Track", "Song");
    Filter(1, " x", "");
  }
  void Filter(int type, const std::string& a, const std::string& b) {
    form->ConvType.Select(type);
    form->ConvText1.SetText(a);
    form->ConvText2.SetText(b);
    form->AddQueueButton.Click();
  }
};

}  // namespace

int main(int argc, char** argv) {
  jov::TuneAllocator();
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "names" && argc == 5) {
    Window w(argv[2], argv[3]);
    std::ofstream map(argv[4]);
    for (const std::string& p : w.form->FileList.Entries()) {
      map << jov::ExtractNamePart(p) << '\t' << jov::ExtractNamePart(w.form->ApplyFilters(p)) << '\n';
    }
    return map ? 0 : 1;
  }
  if (what == "run" && argc == 4) {
    Window w(argv[2], argv[3]);
    w.form->renchk.SetChecked(true);
    const auto start = std::chrono::steady_clock::now();
    w.form->gobutton.Click();
    std::printf("%.6f\n", Seconds(start));
    return w.form->status.Panel(2) == "[!] Everything OK." ? 0 : 1;
  }
  if (what == "memory" && argc == 4) {
    Window w(argv[2], argv[3]);
    w.form->PageControl1.Open(&w.form->TabSheet3);
    w.form->FinishBackgroundWork();
    // What the window holds, without what the allocator keeps free for later.
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
    std::printf("%.1f %.1f %zu\n", StatusMB("VmRSS"), StatusMB("VmHWM"), w.form->FileList.Count());
    return 0;
  }
  if (what == "crc" && argc == 3) {
    std::uint32_t crc = 0;
    std::int64_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    const int code = jov::FileCRC32(argv[2], crc, count);
    std::printf("%08X %.6f\n", crc, Seconds(start));
    return code;
  }
  std::fprintf(stderr, "usage: phase_bench names|run|crc ...\n");
  return 2;
}
