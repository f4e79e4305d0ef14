// The three output forms of the commands (plain lines, JSON lines, NUL-separated
// paths) and the messages on standard error.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace jov::cli {

enum class Form { kPlain, kJson, kNul };

// "jovaro-cli: TEXT" on standard error.
void Message(std::string_view text);

// "1 file", "2 files"; "1 conflict", "2 conflicts".
std::string Files(std::size_t n);
std::string Plural(std::size_t n, const char* word);

// A log text of several lines (CR LF) as one line.
std::string OneLine(std::string text);

// Writes to standard output as it is, bytes and all; flushed at exit.
void Out(std::string_view text);
void FlushOut();
// Flushes standard output; the error number of the first write that failed, 0 when all
// of the output got through.
int FinishOut();

// A JSON string literal of bytes: valid UTF-8 as the library escapes it, each byte
// that is not UTF-8 as the lone surrogate \udcXX (XX the byte), so no byte is lost.
std::string JsonText(std::string_view bytes);

// One JSON object on one line, fields in the order they are added.
class JsonLine {
 public:
  JsonLine& Add(std::string_view key, std::string_view text);
  JsonLine& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
  JsonLine& Add(std::string_view key, std::int64_t number);
  JsonLine& Add(std::string_view key, bool value);
  JsonLine& Add(std::string_view key, const std::vector<std::string>& texts);
  // The object and a line feed.
  std::string Line() const { return text_ + "}\n"; }

 private:
  void Key(std::string_view key);
  std::string text_ = "{";
};

// The change of one file in the chosen form: "FROM -> TO" (or "FROM = FROM" when the
// name stays), FROM NUL TO NUL, or the JSON line {KEYS[0]: FROM, KEYS[1]: TO, "status":
// STATUS}.
struct ChangeKeys {
  const char* from;
  const char* to;
};
inline constexpr ChangeKeys kRenameKeys{"old", "new"};
inline constexpr ChangeKeys kUndoKeys{"from", "to"};
void PrintChange(Form form, ChangeKeys keys, const std::string& from, const std::string& to, bool unchanged,
                 const char* status);
// The same line added to out, for a caller that writes many at once.
void AppendChange(std::string& out, Form form, ChangeKeys keys, std::string_view from, std::string_view to,
                  bool unchanged, const char* status);

}  // namespace jov::cli
