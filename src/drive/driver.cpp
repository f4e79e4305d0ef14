/*
 * Plays the user for a main window that has no display: script lines become calls on its controls
 * and handlers, and results go to one output stream. RunLine splits a line and tries the verbs
 * that stand alone, then those of a control, then those of a grid. Two queues hold what the script
 * prepares ahead: answers by dialog name, taken when the program opens a dialog in the middle of
 * an action, and pumped lines, run when the program processes its messages. So an answer has to be
 * queued before the line that opens its dialog, and Start has to come before lines that reach the
 * form.
 */
#include "drive/driver.h"

#include <charconv>
#include <chrono>

#include "base/strconv.h"
#include "base/utf8.h"
#include "drive/script.h"
#include "filters/names.h"
#include "mainwindow/program.h"

namespace jov {

namespace {

// Keeps a box on a single output line by writing each line break as a backslash and an n. The CR
// of a CR LF pair is dropped and its LF written, so a pair gives one mark, as a lone CR or LF
// does.
std::string OneLine(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// The whole word has to be a decimal int: "-3" gives -3, while "12x", "+5", an empty word and a
// value too large for int give nullopt.
std::optional<int> Number(const std::string& word) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

// The stream and the mount table are held by reference and have to outlive the driver.
Driver::Driver(std::ostream& out, MountTable& mounts, std::string startupDir)
    : out_(out), mounts_(mounts), startupDir_(std::move(startupDir)) {}

// Cleanup runs here, while the queues and the stream reference still exist, because the form may
// call back into the driver. Without a Start there is no form to clean up.
Driver::~Driver() {
  if (form_) form_->Cleanup();
}

// The driver passes itself three times, as dialogs, message pump and text measure. form_ stays
// empty until StartProgram returns.
void Driver::Start() {
  Services svc{*this, *this, *this, RealFileSystem(), mounts_, startupDir_, true};
  form_ = StartProgram(svc, "/QUIETGO");
}

template <typename F>
void Driver::Act(F&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    form_->ShowException(e);
  }
}

// An answer without words counts as a cancel, like a missing one, and the dialog's fields are then
// left as they were.
bool Driver::Execute(TFileDialog& dialog) {
  std::vector<std::string> answer;
  if (!NextAnswer(dialog.Name, answer) || answer.empty()) return false;
  dialog.Files = answer;
  dialog.FileName = answer.front();
  // The extension is appended as it stands, so it brings its own dot: "list" with ".txt" becomes
  // "list.txt", while "list.old" is kept. The first entry of Files is changed too, so that it
  // agrees with FileName.
  if (dialog.Save && !dialog.DefaultExt.empty() && ExtractNamePart(dialog.FileName).find('.') == std::string::npos) {
    dialog.FileName += dialog.DefaultExt;
    dialog.Files.front() = dialog.FileName;
  }
  return true;
}

// Every input box draws on the one queue "InputBox", whatever its caption. The words are joined
// again with single spaces, and an answer without words gives an empty text, not a cancel.
std::optional<std::string> Driver::InputBox(const std::string&, const std::string&, const std::string&) {
  std::vector<std::string> answer;
  if (!NextAnswer("InputBox", answer)) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < answer.size(); ++i) text += (i ? " " : "") + answer[i];
  return text;
}

void Driver::MessageBox(const std::string& title, const std::string& text, BoxKind) {
  out_ << "box " << title << ": " << OneLine(text) << "\n";
}

bool Driver::Confirm(const std::string& title, const std::string& text) {
  auto it = answers_.find("Confirm");
  // The queue is looked at before NextAnswer is called, since that returns false both for no
  // answer, which means yes here, and for a cancel, which means no.
  if (it == answers_.end() || it->second.empty()) return true;
  std::vector<std::string> answer;
  NextAnswer("Confirm", answer);
  const bool yes = answer.size() == 1 && (answer[0] == "yes" || answer[0] == "Yes");
  out_ << "box " << title << ": " << OneLine(text) << " [" << (yes ? "Yes" : "No") << "]\n";
  return yes;
}

void Driver::ProcessMessages() {
  std::deque<std::string> now;
  // The swap leaves lines queued while these run for the next call, so a pumped line that pumps
  // another cannot keep this loop going, and a nested call does not run the same lines twice.
  now.swap(pumped_);
  for (const std::string& line : now) {
    if (!RunLine(line)) out_ << "pump: cannot understand: " << line << "\n";
  }
}

// Counts code points, not bytes, so an accented letter of two bytes in UTF-8 is still 7 wide.
int Driver::TextWidth(const std::string&, const std::string& text) {
  return 7 * static_cast<int>(CodePointCount(text));
}

// Takes the oldest answer off the queue, a cancel included, so each serves one dialog. words is
// left untouched when nothing is queued.
bool Driver::NextAnswer(const std::string& dialog, std::vector<std::string>& words) {
  auto it = answers_.find(dialog);
  if (it == answers_.end() || it->second.empty()) return false;
  Answer answer = std::move(it->second.front());
  it->second.pop_front();
  words = std::move(answer.words);
  return !answer.cancel;
}

bool Driver::RunLine(const std::string& line) {
  const auto parsed = SplitWords(line);
  if (!parsed) return false;
  const std::vector<std::string>& w = *parsed;
  if (w.empty() || w[0][0] == '#') return true;
  if (const std::optional<bool> understood = RunScriptLine(line, w)) return *understood;
  Control* c = w.size() >= 2 ? form_->FindControl(w[1]) : nullptr;
  return c != nullptr && RunControlLine(w, *c);
}

std::optional<bool> Driver::RunScriptLine(const std::string& line, const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  if (verb == "pump" && w.size() >= 2) {
    // The raw rest of the line is kept, not its split words, so quoting is still there when
    // RunLine splits it later.
    pumped_.push_back(RestAfterFirstWord(line));
    return true;
  }
  if (verb == "answer" && w.size() >= 2) {
    Answer answer;
    answer.words.assign(w.begin() + 2, w.end());
    // Only the single word cancels: "cancel now" is an ordinary answer of two words.
    answer.cancel = answer.words.size() == 1 && answer.words[0] == "cancel";
    answers_[w[1]].push_back(std::move(answer));
    return true;
  }
  if (verb == "mount" && w.size() == 3) {
    const auto type = Number(w[2]);
    if (!type || *type < 0 || *type > 6) return false;
    mounts_.Set(w[1], *type);
    return true;
  }
  if (verb == "print" && w.size() >= 2) return Print(w);
  if (verb == "page" && w.size() == 2) {
    Tfrm_Main& f = *form_;
    // The cast gives null both for an unknown name and for a control that is not a page.
    auto* page = dynamic_cast<TTabSheet*>(f.FindControl(w[1]));
    if (page == nullptr) return false;
    Act([&] { f.PageControl1.Open(page); });
    return true;
  }
  // A verb above with the wrong number of words also ends here, and is refused once no control
  // line matches it.
  return std::nullopt;
}

bool Driver::RunControlLine(const std::vector<std::string>& w, Control& c) {
  const std::string& verb = w[0];
  if (verb == "set" && w.size() == 3) {
    // Stays true when the action throws: the line was understood, and the error has gone to the
    // error box.
    bool understood = true;
    Act([&] { understood = c.UserSet(w[2]); });
    return understood;
  }
  if (verb == "click" && w.size() == 2) {
    bool understood = true;
    Act([&] { understood = c.UserClick(); });
    return understood;
  }
  if ((verb == "show" || verb == "close") && w.size() == 2) {
    auto* form = dynamic_cast<TForm*>(&c);
    if (form == nullptr) return false;
    const Handler& request = verb == "show" ? form->ShowRequest : form->CloseRequest;
    // A form without a handler for the request does nothing, yet the line counts as understood.
    if (request) Act([&] { request(); });
    return true;
  }
  if (verb == "key" && w.size() == 3) {
    if (c.OnKeyDown) Act([&] { c.OnKeyDown(w[2]); });
    return true;
  }
  return RunGridLine(w, c);
}

bool Driver::RunGridLine(const std::vector<std::string>& w, Control& c) {
  const std::string& verb = w[0];
  auto* grid = dynamic_cast<TStringGrid*>(&c);
  if (verb == "wheel" && w.size() == 3) {
    if (grid == nullptr || (w[2] != "up" && w[2] != "down")) return false;
    if (grid->OnMouseWheel) Act([&] { grid->OnMouseWheel(w[2] == "down"); });
    return true;
  }
  if ((verb == "select" || verb == "drag") && w.size() == 4) {
    const auto a = Number(w[2]);
    const auto b = Number(w[3]);
    if (grid == nullptr || !a || !b) return false;
    if (verb == "select") {
      grid->Select(*a, *b);
    } else if (grid->OnRowMoved) {
      // Only the handler is told of the move; no rows are moved here.
      Act([&] { grid->OnRowMoved(*a, *b); });
    }
    return true;
  }
  return false;
}

bool Driver::Print(const std::vector<std::string>& w) {
  Tfrm_Main& f = *form_;
  const std::string& what = w[1];
  const std::string property = w.size() >= 3 ? w[2] : std::string();
  // The names below are tried before the controls, and they ignore a third word.
  if (w.size() > 3) return false;
  if (what == "caption") {
    out_ << f.Caption() << "\n";
    return true;
  }
  if (what == "FileList") {
    for (const auto& e : f.FileList.Entries()) out_ << e << "\n";
    return true;
  }
  if (what == "ConvQueue") {
    for (std::uint16_t i = 0; i < f.ConvQueue.count; ++i) {
      const ConvRec& r = f.ConvQueue[i];
      out_ << static_cast<int>(r.TypeNo) << "|" << r.Param1 << "|" << r.Param2 << "\n";
    }
    return true;
  }
  if (what == "RunStats") {
    out_ << "processed " << f.RunStats.processed << ", changed " << f.RunStats.changed << ", remained same "
         << f.RunStats.remainedSame << ", read-only " << f.RunStats.readOnly << "\n";
    return true;
  }
  if (what == "clock") {
    // Microseconds of a steady clock, for timing a part of a script.
    out_ << std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count()
         << "\n";
    return true;
  }
  if (what == "TotalFileSize") {
    out_ << f.TotalFileSize << "\n";
    return true;
  }
  if (what == "NewNameList") {
    for (const auto& e : f.NewNameList) out_ << e << "\n";
    return true;
  }
  Control* c = f.FindControl(what);
  return c != nullptr && PrintControl(*c, property);
}

bool Driver::PrintControl(Control& c, const std::string& property) {
  if (property == "visible") {
    out_ << (c.Visible() ? 1 : 0) << "\n";
  } else if (property == "enabled") {
    out_ << (c.Enabled() ? 1 : 0) << "\n";
  } else if (property == "width") {
    out_ << c.Width() << "\n";
  } else if (property == "left" || property == "top") {
    out_ << (property == "left" ? c.Left : c.Top) << "\n";
  } else if (property == "hint") {
    out_ << c.Hint() << "\n";
  } else if (const auto* memo = dynamic_cast<const TMemo*>(&c); memo && property.empty()) {
    // A log of a long run is printed from its own lines, not from a copy of them.
    for (const std::string_view line : memo->Lines()) out_ << line << "\n";
  } else if (property.empty()) {
    for (const auto& line : c.StateLines()) out_ << line << "\n";
  } else {
    // Properties not known to every control are left to grids; on another control the line is
    // refused.
    auto* grid = dynamic_cast<TStringGrid*>(&c);
    return grid != nullptr && PrintGrid(*grid, property);
  }
  return true;
}

bool Driver::PrintGrid(TStringGrid& grid, const std::string& property) {
  if (property == "colwidths") {
    for (int col = 0; col < grid.ColCount(); ++col) out_ << (col ? "|" : "") << grid.ColWidth(col);
    out_ << "\n";
  } else if (property == "selection") {
    out_ << grid.SelTop() << "|" << grid.SelBottom() << "\n";
  } else if (property == "marked") {
    // The rows shown as in conflict, in the grid's own line form.
    const std::vector<std::string> lines = grid.StateLines();
    // Relies on StateLines giving row r at index r.
    for (int r = 0; r < grid.RowCount(); ++r) {
      if (grid.RowMarked(r)) out_ << lines[static_cast<std::size_t>(r)] << "\n";
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace jov
