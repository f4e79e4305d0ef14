// A real driver process renaming 5,000 files with 2,500 swaps in them, killed with
// SIGKILL at random moments: afterwards no file is missing or under two names, each is
// under its old name, its new name or a temporary name written down in the journal, and
// the undo brings back the original tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/filesystem.h"
#include "support/scratch_dir.h"
#include "undodb/undo_journal.h"

namespace jov::test {
namespace {

namespace stdfs = std::filesystem;
constexpr int kPairs = 2500;

// Runs the driver on a script; kills it after delay unless delay is negative. Returns
// true when the process ran to its end.
bool Drive(const std::string& startupDir, const std::string& script, std::chrono::microseconds delay) {
  const std::string scriptPath = startupDir + "/../script.txt";
  std::ofstream(scriptPath) << script;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    ::execl(JOV_DRIVE_PATH, JOV_DRIVE_PATH, "--startup-dir", startupDir.c_str(), scriptPath.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> t;
  for (const auto& e : stdfs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    t[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return t;
}

struct Fixture {
  ScratchDir dir;
  std::string m, sd, run;
  std::map<std::string, std::string> original;

  Fixture() : m(dir.Path("m")), sd(dir.Path("sd")) {
    stdfs::create_directories(sd + "/JOV-Undo");
    stdfs::create_directories(m);
    std::string answer = "answer OpenDialog1";
    char name[32];
    for (const char c : {'a', 'b'}) {
      for (int i = 0; i < kPairs; ++i) {
        std::snprintf(name, sizeof name, "%c%04d.txt", c, i);
        std::ofstream(m + "/" + name) << name;
        answer += " " + m + "/" + name;
      }
    }
    original = Tree(m);
    // The character mapping a -> z, b -> a, z -> b swaps every a-file with its b-file.
    run = answer + "\nclick AddFilesButton\nset ConvType 3\nset ConvText1 abz\nset ConvText2 zab\n" +
          "click AddQueueButton\nset renchk 1\nclick gobutton\n";
  }
  static std::string Swapped(const std::string& name) {
    std::string s = name;
    s[0] = s[0] == 'a' ? 'b' : 'a';
    return s;
  }
};

TEST(KilledRun, LeavesEveryFileFindableAndTheUndoRestoresTheTree) {
  // How long a whole run takes here, so the kills land all over it.
  std::chrono::microseconds whole{};
  {
    Fixture f;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Drive(f.sd, f.run, std::chrono::microseconds(-1)));
    whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    for (const auto& [name, content] : Tree(f.m)) ASSERT_EQ(content, Fixture::Swapped(name));
  }
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed) + ", whole run " + std::to_string(whole.count()) + " us");
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> moment(whole.count() / 5, whole.count());
  for (int round = 0; round < 10; ++round) {
    Fixture f;
    const std::chrono::microseconds at(moment(rng));
    SCOPED_TRACE("killed after " + std::to_string(at.count()) + " us");
    Drive(f.sd, f.run, at);

    std::set<std::string> temps;
    for (const auto& e : stdfs::directory_iterator(f.sd + "/JOV-Undo")) {
      if (e.path().extension() != ".JVJ") continue;
      if (const auto j = ReadJournal(RealFileSystem(), e.path().string())) {
        for (const JournalEntry& t : j->entries) temps.insert(stdfs::path(t.path).filename().string());
      }
    }
    const auto after = Tree(f.m);
    ASSERT_EQ(after.size(), f.original.size());
    int moved = 0;
    for (const auto& [name, content] : after) moved += name != content ? 1 : 0;
    std::printf("round %d: killed after %ld us, %d files moved\n", round, static_cast<long>(at.count()), moved);
    std::set<std::string> seen;
    for (const auto& [name, content] : after) {
      ASSERT_TRUE(seen.insert(content).second) << content << " under two names";
      ASSERT_TRUE(name == content || name == Fixture::Swapped(content) || temps.count(name) != 0)
          << name << " holds " << content;
    }

    ASSERT_TRUE(Drive(f.sd, "page TabSheet4\nselect undo 1 1\nclick UndoRunButton\n", std::chrono::microseconds(-1)));
    ASSERT_EQ(Tree(f.m), f.original);
    for (const auto& e : stdfs::directory_iterator(f.sd + "/JOV-Undo")) {
      EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "partial record left: " << e.path();
    }
  }
}

}  // namespace
}  // namespace jov::test
