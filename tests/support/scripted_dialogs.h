// The one scripted dialogs class of the tests: each dialog answers from its own queue,
// as the driver's "answer DIALOG WORDS" does, every box is recorded as "TITLE: TEXT",
// pumped actions run at the next processing of pending messages, and texts measure 7
// pixels a character, as the driver measures them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "mainwindow/dialogs.h"

namespace jov::test {

class ScriptedDialogs : public Dialogs, public MessagePump, public TextMeasure {
 public:
  // The next run of the dialog (OpenDialog1, SaveFiltersDlg, LoadFiltersDlg) gives
  // these files; an empty list cancels it. Without an answer a dialog is cancelled.
  void Answer(const std::string& dialog, std::vector<std::string> files) {
    fileAnswers_[dialog].push_back(std::move(files));
  }
  // The next input box gives the text; nothing cancels it.
  void AnswerInput(std::optional<std::string> text) { inputAnswers_.push_back(std::move(text)); }
  // Answers not yet taken by the dialog.
  std::size_t Pending(const std::string& dialog) const {
    const auto it = fileAnswers_.find(dialog);
    return it == fileAnswers_.end() ? 0 : it->second.size();
  }
  // Runs at the next processing of pending window messages.
  void Pump(std::function<void()> action) { pumped_.push_back(std::move(action)); }

  std::vector<std::string> boxes;  // "TITLE: TEXT", in order

  bool Execute(TFileDialog& d) override {
    auto& queue = fileAnswers_[d.Name];
    if (queue.empty()) return false;
    std::vector<std::string> answer = std::move(queue.front());
    queue.pop_front();
    if (answer.empty()) return false;
    d.Files = std::move(answer);
    d.FileName = d.Files.front();
    return true;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    if (inputAnswers_.empty()) return std::nullopt;
    std::optional<std::string> a = std::move(inputAnswers_.front());
    inputAnswers_.pop_front();
    return a;
  }
  void MessageBox(const std::string& title, const std::string& text, BoxKind) override {
    boxes.push_back(title + ": " + text);
  }
  // The next question gets this answer; a question without one is confirmed, as the
  // driver does. Each question is recorded as "TITLE: TEXT".
  void AnswerConfirm(bool yes) { confirmAnswers_.push_back(yes); }
  std::vector<std::string> questions;
  bool Confirm(const std::string& title, const std::string& text) override {
    questions.push_back(title + ": " + text);
    if (confirmAnswers_.empty()) return true;
    const bool yes = confirmAnswers_.front();
    confirmAnswers_.pop_front();
    return yes;
  }
  void ProcessMessages() override {
    std::deque<std::function<void()>> now;
    now.swap(pumped_);
    for (auto& f : now) f();
  }
  int TextWidth(const std::string&, const std::string& text) override {
    return 7 * static_cast<int>(CodePointCount(text));
  }

 private:
  std::map<std::string, std::deque<std::vector<std::string>>> fileAnswers_;
  std::deque<std::optional<std::string>> inputAnswers_;
  std::deque<bool> confirmAnswers_;
  std::deque<std::function<void()>> pumped_;
};

}  // namespace jov::test
