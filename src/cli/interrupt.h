// A command that a stop signal ended part-way: what it says and how it exits.
#pragma once

#include <cstddef>
#include <string>

namespace jov::cli {

// "jovaro-cli undo --apply RECORD", the path quoted for a shell where it needs it.
std::string UndoCommand(const std::string& recordPath);

// Says on standard error, whatever --quiet, that the signal stopped the command after
// done of total files (what: "renamed", "renamed back"), and returns 128 + the signal.
// then: how the user takes the run back or finishes it; empty when nothing can.
int ReportInterrupted(std::size_t done, std::size_t total, const char* what, const std::string& then);

}  // namespace jov::cli
