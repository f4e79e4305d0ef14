/*
 * Holds the file system by reference, so that must outlive the journal, and owns the list of
 * record paths.
 */
#include "cli/journal.h"

namespace jov::cli {

RunJournal::RunJournal(FileSystem& fs, std::vector<std::string> records) : fs_(fs), records_(std::move(records)) {}
void RunJournal::WriteAll(const RunPlan&) {}
void RunJournal::Add(const std::string&, const std::string&) {}

}  // namespace jov::cli
