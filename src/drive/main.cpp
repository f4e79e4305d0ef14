// jovaro-drive: the main window without a display, driven by a script.
#include <fstream>
#include <iostream>

#include "drive/driver.h"
#include "platform/allocator.h"
#include "platform/jov_version.h"
#include "platform/mounts.h"

namespace {

constexpr const char* kUsage = "usage: jovaro-drive --startup-dir DIR [--mount PATH=TYPE]... [SCRIPT]\n";

// Exit code 2 covers a bad command line, a script that cannot be opened and a script line the
// driver rejects.
int Usage() {
  std::cerr << kUsage;
  return 2;
}

int Help() {
  std::cout << kUsage
            << "Runs the main window of Jovaro without a display, one user action a line of SCRIPT\n"
               "(or of standard input).\n"
               "  --startup-dir DIR  the program folder: configuration, undo records, filter lists\n"
               "  --mount PATH=TYPE  PATH is a mount of drive type TYPE (0-6, 3 a fixed disk)\n"
               "  -h, --help         print this help and exit\n"
               "  --version          print the version and exit\n"
               "See jovaro-drive(1) for the lines of a script.\n";
  // Flushing here makes a failed write, such as one to a full disk, show up as exit code 1.
  return std::cout.flush() ? 0 : 1;
}

struct Options {
  std::string startupDir;
  std::string scriptPath;
};

// Reads the command line into options and mounts; an exit code when the program is
// to stop at once (help, version, a usage error), else -1.
int ReadArguments(int argc, char** argv, Options& options, jov::MountTable& mounts) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Help();
    if (arg == "--version") {
      std::cout << "jovaro-drive " << jov::kVersionMajor << "." << jov::kVersionMinor << "." << jov::kVersionRelease
                << "." << jov::kVersionBuild << "\n";
      return std::cout.flush() ? 0 : 1;
    }
    // An option given last, without its value, fails this test and the next two, since it begins
    // with "--", and so ends in Usage.
    if (arg == "--startup-dir" && i + 1 < argc) {
      options.startupDir = argv[++i];
    } else if (arg == "--mount" && i + 1 < argc) {
      const std::string spec = argv[++i];
      // Splitting at the last '=' lets the path hold one itself: "/mnt/a=b=3" gives the path
      // "/mnt/a=b" and type 3.
      const auto eq = spec.rfind('=');
      // Exactly one character may follow the '='; the size test comes first, so spec[eq + 1]
      // exists when it is read.
      if (eq == std::string::npos || eq + 2 != spec.size() || spec[eq + 1] < '0' || spec[eq + 1] > '6') return Usage();
      mounts.Set(spec.substr(0, eq), spec[eq + 1] - '0');
    } else if (options.scriptPath.empty() && arg.rfind("--", 0) != 0) {
      // A second plain word finds scriptPath filled and goes to Usage.
      options.scriptPath = arg;
    } else {
      return Usage();
    }
  }
  // The exit codes are 0 or above, so -1 can tell main to carry on. An empty DIR counts as a
  // missing one.
  return options.startupDir.empty() ? Usage() : -1;
}

// Runs the script's lines; 2 at the first line the driver cannot understand.
int RunScript(jov::Driver& driver, std::istream& in) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // getline leaves the carriage return of a CRLF script on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!driver.RunLine(line)) {
      // Results of the lines already run go out before the error message, which keeps the two
      // streams in order on a shared terminal.
      std::cout.flush();
      std::cerr << "jovaro-drive: line " << number << ": cannot understand: " << line << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  jov::TuneAllocator();
  Options options;
  jov::MountTable mounts = jov::MountTable::FromSystem();
  // The --mount entries are set on top of the system's table, before the driver is given it.
  if (const int code = ReadArguments(argc, argv, options, mounts); code >= 0) return code;

  std::ifstream file;
  if (!options.scriptPath.empty()) {
    file.open(options.scriptPath);
    if (!file) {
      std::cerr << "jovaro-drive: cannot open " << options.scriptPath << "\n";
      return 2;
    }
  }
  // Both arms are lvalues, so this refers to one of the two streams without copying it.
  std::istream& in = options.scriptPath.empty() ? std::cin : file;

  jov::Driver driver(std::cout, mounts, options.startupDir);
  driver.Start();
  return RunScript(driver, in);
}
