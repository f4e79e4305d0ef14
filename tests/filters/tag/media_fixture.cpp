/*
 * Builds one shell command line for the Python media tool, runs it through popen and returns
 * whatever it printed. The other public helpers only pick the tool's first argument, so failures
 * to start or to exit cleanly are all reported in MediaTool.
 */
#include "media_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

namespace jov::test {

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  // The shell ends the string at a single quote, so each one closes it, adds an escaped quote and
  // reopens it: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string MediaTool(const std::vector<std::string>& args) {
  // Debian's interpreter, which has mutagen, whatever python3 comes first on the path.
  std::string command = "LC_ALL=C.UTF-8 /usr/bin/python3 " + Quote(JOV_MEDIA_TOOL);
  for (const std::string& a : args) command += " " + Quote(a);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "failed: " << command;
    return {};
  }
  return out;
}

void MakeMedia(const std::string& format, const std::string& path) { MediaTool({"make", format, path}); }

nlohmann::json MutagenTags(const std::string& path) {
  const std::string out = MediaTool({"read", path});
  // A failed run has already been reported and yields no text, on which parse would throw.
  return out.empty() ? nlohmann::json::object() : nlohmann::json::parse(out);
}

std::string AudioDigest(const std::string& path) { return MediaTool({"audio", path}); }

}  // namespace jov::test
