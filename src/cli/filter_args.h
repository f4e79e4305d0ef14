// The command line's filter arguments before the option parser sees them.
#pragma once

#include <string>
#include <vector>

namespace jov::cli {

// The arguments with "--number TEMPLATE START,STEP" as "--number TEMPLATE
// --number-start=START,STEP": the optional value goes to an option of its own, so that
// a path after the template is never taken for it. Only a word of the form START,STEP
// (two whole numbers) is taken.
std::vector<std::string> NumberStartsApart(int argc, char** argv);

}  // namespace jov::cli
