// The Add folder scan over a tree of 60,000 files in 3,000 folders, side by side with
// find ROOT -type f -printf '%s\n' | wc -l (which reads every size too) on the same
// tree. The grid is brought up to date after every folder, so a scan that refilled it
// whole each time would show here as a quadratic cost. Prints the ratio at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "mainwindow/add_folder_form.h"
#include "mainwindow/frm_main.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTop = 60;        // folders below the root
constexpr int kSub = 49;        // subfolders in each: 60 + 60 * 49 = 3,000 folders
constexpr int kFilesEach = 20;  // 3,000 * 20 = 60,000 files

// The tree in a scratch folder of /tmp, removed at the end.
class Tree {
 public:
  Tree() {
    std::string tmpl = "/tmp/jov-scan-bench-XXXXXX";
    root_ = ::mkdtemp(tmpl.data());
    fs::create_directories(root_ + "/sd");
    char name[64];
    for (int a = 0; a < kTop; ++a) {
      std::snprintf(name, sizeof name, "/tree/Artist %02d", a);
      const std::string top = root_ + name;
      Fill(top);
      for (int b = 0; b < kSub; ++b) {
        std::snprintf(name, sizeof name, "/Album %02d", b);
        Fill(top + name);
      }
    }
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string Folder() const { return root_ + "/tree"; }
  std::string StartupDir() const { return root_ + "/sd/"; }

 private:
  static void Fill(const std::string& folder) {
    fs::create_directories(folder);
    char name[64];
    for (int t = 1; t <= kFilesEach; ++t) {
      std::snprintf(name, sizeof name, "/%02d - Track title.mp3", t);
      std::ofstream(folder + name) << "ID3 data " << t;
    }
  }
  std::string root_;
};

const Tree& TheTree() {
  static const Tree tree;
  return tree;
}

class QuietUi : public jov::Dialogs, public jov::MessagePump, public jov::TextMeasure {
 public:
  bool Execute(jov::TFileDialog&) override { return false; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void MessageBox(const std::string&, const std::string&, jov::BoxKind) override {}
  void ProcessMessages() override {}
  int TextWidth(const std::string&, const std::string& text) override { return 7 * static_cast<int>(text.size()); }
};

void Find(benchmark::State& state) {
  const std::string command = "find '" + TheTree().Folder() + "' -type f -printf '%s\\n' | wc -l";
  for (auto _ : state) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    long files = 0;
    if (!pipe || std::fscanf(pipe.get(), "%ld", &files) != 1 || files != kTop * (kSub + 1) * kFilesEach) {
      state.SkipWithError("find did not count the files");
    }
  }
}

// Add on the dialog: the fixed-disk test, the scan with the grid after every folder,
// the log line. A fresh window each time, made and dropped outside the timing.
void AddFolderScan(benchmark::State& state) {
  const Tree& tree = TheTree();
  QuietUi ui;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  mounts.Set(tree.Folder(), jov::kDriveFixed);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<jov::Tfrm_Main>(
        jov::Services{ui, ui, ui, jov::RealFileSystem(), mounts, tree.StartupDir(), true});
    form->Init();
    form->AddFolderForm->dirbox1.SetDirectory(tree.Folder());
    form->AddFolderForm->wildcard.SetText("*.*");
    state.ResumeTiming();
    form->AddFolderForm->AddButton.Click();
    state.PauseTiming();
    if (form->FileList.Count() != static_cast<std::size_t>(kTop * (kSub + 1) * kFilesEach) ||
        form->fnamelist.RowCount() != static_cast<int>(form->FileList.Count())) {
      state.SkipWithError("the scan missed files");
    }
    form.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(Find)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(AddFolderScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The console output, and the ratio of the scan to find from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.iterations > 0) perIteration_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto find = perIteration_.find("Find");
    const auto scan = perIteration_.find("AddFolderScan");
    if (find != perIteration_.end() && scan != perIteration_.end() && find->second > 0) {
      std::printf("Add folder scan / find: %.2f (bench/compare.sh times it as a whole process)\n",
                  scan->second / find->second);
    }
  }

 private:
  std::map<std::string, double> perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheTree();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
