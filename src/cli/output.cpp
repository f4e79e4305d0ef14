/*
 * Formats results for standard output and messages for standard error, and remembers the first
 * output failure. A change passes from PrintChange to AppendChange, which builds the whole record,
 * then to Out; its JSON form is put together by JsonLine, with JsonText quoting keys and strings.
 * Out and FlushOut report no failure to their caller, so FinishOut must come after the last write
 * to learn of one.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/utf8.h"

namespace jov::cli {

void Message(std::string_view text) {
  // Pushes out buffered results first, so that on a shared terminal the message follows the output
  // that preceded it.
  FlushOut();
  std::string line = "jovaro-cli: ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string Plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }
std::string Files(std::size_t n) { return Plural(n, "file"); }

std::string OneLine(std::string text) {
  // The break goes without a space in its place: "a\r\nb" becomes "ab". A lone CR or LF stays.
  for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;) text.erase(p, 2);
  return text;
}

namespace {

// The error of the first write to standard output that failed; 0 while none did.
int outError = 0;

void Failed() {
  // EIO stands in when errno is 0, since a stored 0 would read as success.
  if (outError == 0) outError = errno != 0 ? errno : EIO;
}

}  // namespace

void Out(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Failed();
}
void FlushOut() {
  if (std::fflush(stdout) != 0) Failed();
}
int FinishOut() {
  FlushOut();
  if (std::ferror(stdout) != 0) Failed();
  return outError;
}

namespace {

// The length of the valid UTF-8 sequence at the start of text, 0 when it is not one.
std::size_t ValidSequence(std::string_view text) {
  for (std::size_t n = 1; n <= 4 && n <= text.size(); ++n) {
    if (IsValidUtf8(text.substr(0, n))) return n;
  }
  return 0;
}

}  // namespace

std::string JsonText(std::string_view bytes) {
  // The library's dump throws on invalid UTF-8, so only checked text reaches it, here and in
  // flush.
  if (IsValidUtf8(bytes)) return nlohmann::json(std::string(bytes)).dump();
  std::string out = "\"";
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    const std::string quoted = nlohmann::json(run).dump();
    // Drops the quotes dump puts around each run; the outer pair is added once.
    out.append(quoted, 1, quoted.size() - 2);
    run.clear();
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = ValidSequence(bytes.substr(i));
    if (n > 0) {
      run.append(bytes.substr(i, n));
      i += n;
      continue;
    }
    flush();
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\udc%02x", static_cast<unsigned char>(bytes[i]));
    out += escape;
    ++i;
  }
  flush();
  return out + "\"";
}

void JsonLine::Key(std::string_view key) {
  // The text starts as "{", so a longer one already holds a field.
  if (text_.size() > 1) text_ += ',';
  text_ += JsonText(key);
  text_ += ':';
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view text) {
  Key(key);
  text_ += JsonText(text);
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, std::int64_t number) {
  Key(key);
  text_ += std::to_string(number);
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, const std::vector<std::string>& texts) {
  Key(key);
  text_ += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) text_ += ',';
    text_ += JsonText(texts[i]);
  }
  text_ += ']';
  return *this;
}

void AppendChange(std::string& out, Form form, ChangeKeys keys, std::string_view from, std::string_view to,
                  bool unchanged, const char* status) {
  switch (form) {
    case Form::kPlain:
    case Form::kNul: {
      const bool plain = form == Form::kPlain;
      out += from;
      // The explicit length keeps the NUL; from a bare literal the view would be empty.
      out += plain ? (unchanged ? " = " : " -> ") : std::string_view("\0", 1);
      out += unchanged ? from : to;
      out += plain ? '\n' : '\0';
      break;
    }
    case Form::kJson:
      out += JsonLine().Add(keys.from, from).Add(keys.to, unchanged ? from : to).Add("status", status).Line();
      break;
  }
}

void PrintChange(Form form, ChangeKeys keys, const std::string& from, const std::string& to, bool unchanged,
                 const char* status) {
  // One write a line: a run prints tens of thousands of them.
  static std::string line;
  // The buffer is shared by all calls, so two threads must not print changes at once.
  line.clear();
  AppendChange(line, form, keys, from, to, unchanged, status);
  Out(line);
}

}  // namespace jov::cli
