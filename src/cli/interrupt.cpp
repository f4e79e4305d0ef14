/*
 * Builds the two texts a stopped command needs: a shell line that takes the run back, and the
 * report whose return value becomes the exit code.
 */
#include "cli/interrupt.h"

#include "cli/output.h"
#include "platform/stop_signals.h"

namespace jov::cli {

std::string UndoCommand(const std::string& recordPath) {
  // An empty path counts as not plain, so it is printed as '' and stays an argument of its own.
  bool plain = !recordPath.empty();
  for (const char c : recordPath) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                      c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':' || c == '@';
    plain = plain && safe;
  }
  std::string quoted = recordPath;
  if (!plain) {
    quoted = "'";
    // No escape works inside single quotes, so a quote in the path closes them, adds \' and opens
    // them again: it's becomes 'it'\''s'.
    for (const char c : recordPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
  }
  return "jovaro-cli undo --apply " + quoted;
}

int ReportInterrupted(std::size_t done, std::size_t total, const char* what, const std::string& then) {
  const int sig = StopSignal();
  Message(std::string("stopped by ") + SignalName(sig) + " after " + std::to_string(done) + " of " + Files(total) +
          " " + what + "; the others were left as they were");
  if (!then.empty()) Message(then);
  // The shell's convention for an end by signal: SIGINT, 2, gives 130.
  return 128 + sig;
}

}  // namespace jov::cli
