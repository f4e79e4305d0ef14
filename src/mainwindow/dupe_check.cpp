// The Dupe check command: finds the files of the list that hold the same bytes and
// writes each pair to the debug log, keeping the window alive during the checksums.
#include <array>
#include <cstdint>
#include <memory>

#include "base/strconv.h"
#include "dupes/dupe_finder.h"
#include "mainwindow/frm_main.h"
#include "platform/ioerror.h"

namespace jov {

namespace {

// index / last * 100 rounded to the nearest integer, halves to the even neighbour;
// exact, so that 1 of 200 gives 0 and 1 of 8 gives 12.
std::int64_t Percent(std::size_t index, std::size_t last) {
  const auto num = static_cast<std::uint64_t>(index) * 100;
  const auto den = static_cast<std::uint64_t>(last);
  std::uint64_t q = num / den;
  const std::uint64_t twiceRest = 2 * (num % den);
  if (twiceRest > den || (twiceRest == den && q % 2 == 1)) ++q;
  return static_cast<std::int64_t>(q);
}

// Fewer progress updates for small lists of files than for large ones.
std::size_t ProgressStep(std::int64_t totalBytes) {
  if (totalBytes > 0 && totalBytes <= 15'000'000) return 5;
  if (totalBytes > 15'000'000 && totalBytes <= 50'000'000) return 3;
  return 2;
}

// Gives cfgDebug its former state back on every way out.
class DebugForced {
 public:
  explicit DebugForced(TCheckBox& box) : box_(box), was_(box.Checked()) { box_.SetChecked(true); }
  ~DebugForced() { box_.SetChecked(was_); }
  DebugForced(const DebugForced&) = delete;
  DebugForced& operator=(const DebugForced&) = delete;

 private:
  TCheckBox& box_;
  bool was_;
};

// The window caption and the five main buttons while the check runs: both are put
// back on every way out, also when an I/O error ends the check.
class BusyWindow {
 public:
  BusyWindow(TForm& form, std::array<TButton*, 5> buttons) : form_(form), caption_(form.Caption()), buttons_(buttons) {}
  ~BusyWindow() {
    form_.SetCaption(caption_);
    SetButtons(true);
  }
  BusyWindow(const BusyWindow&) = delete;
  BusyWindow& operator=(const BusyWindow&) = delete;

  const std::string& Caption() const { return caption_; }
  void SetButtons(bool enabled) {
    for (TButton* b : buttons_) b->SetEnabled(enabled);
  }

 private:
  TForm& form_;
  std::string caption_;
  std::array<TButton*, 5> buttons_;
};

}  // namespace

void Tfrm_Main::checkabort(const std::string& key) {
  // Keys come by name or by their virtual-key code; 27 is Escape.
  if (key != "Escape" && key != "27") return;
  AbortRequested = true;
  SetStatus("You requested to abort processing!");
}

void Tfrm_Main::DupeCheckButtonClick() {
  const DebugForced debugOn(cfgDebug);
  const std::size_t count = FileList.Count();
  if (count < 2) {
    svc_.dialogs.MessageBox(kAppTitle,
                            "D'OH! You gotta have at least two files to Dupe check!\n(I think it kinda makes sense...)",
                            BoxKind::kPlain);
    return;
  }
  // The finder keeps its own copy of the list: entries deleted from the grid while
  // window messages are processed cannot shift the indices of this check.
  DupeFinder finder(svc_.fs, FileList.Entries());
  LogDebug("[i] CRC buffers: " + IntToStr(static_cast<std::int64_t>(count) * 8));
  SetStatus("CRC: init...");
  const std::size_t step = ProgressStep(TotalFileSize);
  const std::size_t last = count - 1;
  BusyWindow busy(*this, {&gobutton, &AddFilesButton, &AddFolderButton, &ClearListButton, &DupeCheckButton});
  // Tells the views to hand Escape to checkabort, wherever the focus is meanwhile.
  DupeCheckRunning = true;
  const std::unique_ptr<bool, void (*)(bool*)> running(&DupeCheckRunning, [](bool* b) { *b = false; });

  while (!finder.ChecksumsDone()) {
    const std::size_t i = finder.ChecksumNext();
    if (const FileSum& sum = finder.Sum(i); sum.code != 0) {
      // An unreadable file is compared with nothing, so it can never pass for a copy of
      // an empty file; the log says why it is missing from the results.
      LogDebug("[!] CRC: cannot read " + finder.Path(i) + ": " + IoErrorMessage(sum.code));
    }
    if (i % step == 0) {
      const std::string pct = IntToStr(Percent(i, last));
      SetStatus("CRC: phase 1/2 [ " + pct + "% ]: " + finder.Path(i));
      SetCaption("CRC " + pct + "% ... " + busy.Caption());
      busy.SetButtons(false);
      // Here an Escape on the button reaches checkabort.
      svc_.pump.ProcessMessages();
    }
    if (AbortRequested) {
      AbortRequested = false;
      SetCaption(busy.Caption());
      svc_.dialogs.MessageBox("Information", "Requested to abort dupe checking!", BoxKind::kInformation);
      return;
    }
  }

  SetCaption(busy.Caption());
  SetStatus("CRC: phase 2/2 ...");
  const std::vector<DupePair> pairs = finder.FindPairs([&](std::size_t a) {
    if (a % step == 0) SetStatus("Calculating results [ " + IntToStr(Percent(a, last)) + "% ] ...");
  });
  for (const DupePair& p : pairs) {
    LogDebug("Dupe!: " + IntToStr(static_cast<std::int64_t>(p.a)) + ":" + finder.Path(p.a) + " and " +
             IntToStr(static_cast<std::int64_t>(p.b)) + ":" + finder.Path(p.b));
  }
  if (pairs.empty()) {
    SetStatus("No identical files found!");
  } else {
    SetStatus(IntToStr(static_cast<std::int64_t>(pairs.size())) + " duplicate file(s) found, check debug output.");
  }
}

}  // namespace jov
