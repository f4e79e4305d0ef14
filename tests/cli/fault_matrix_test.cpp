// Runs, undos and undos of undos of jovaro-cli killed with SIGKILL at random moments,
// over swaps, 3-cycles and chains, with the no-replace rename and with the link
// fallback; after each kill one of the ways a user would take it back (the same record
// again, the newest record, the killed undo's own record), itself killed now and then,
// until one runs to its end. Then every file is under a name of the original tree or
// of the run's result, no file is lost or has two names, and none is under a hidden
// name. Prints the seed and the figures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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

#include "support/scratch_dir.h"

namespace jov::test {
namespace {

namespace stdfs = std::filesystem;
using std::chrono::microseconds;

constexpr int kFiles = 1800;  // a multiple of 6: swaps, 3-cycles and chains

struct Outcome {
  bool ended = false;  // ran to its end
  int exit = -1;
};

// Runs the program with args; kills it after delay unless delay is negative.
Outcome Launch(const std::string& cli, const std::vector<std::string>& args, bool fallback, microseconds delay) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (fallback) ::setenv("JOV_TEST_LINK_FALLBACK", "1", 1);
    std::vector<char*> argv{const_cast<char*>(cli.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(cli.c_str(), argv.data());
    ::_exit(127);
  }
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// name -> contents of every entry of the folder.
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> t;
  for (const auto& e : stdfs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    t[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return t;
}

// The records of the undo folder, oldest write first.
std::vector<std::string> Records(const std::string& undo) {
  std::vector<std::pair<stdfs::file_time_type, std::string>> found;
  for (const auto& e : stdfs::directory_iterator(undo)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".JVU") && name[0] != '.') found.emplace_back(e.last_write_time(), e.path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [t, p] : found) out.push_back(p);
  return out;
}

struct Round {
  ScratchDir dir;
  std::string cli, m, undo, map;
  std::map<std::string, std::string> original;  // name -> contents
  std::set<std::string> resultNames;

  explicit Round(const std::string& built) {
    stdfs::create_directories(dir.Path("prog"));
    cli = dir.Path("prog/jovaro-cli");
    stdfs::copy_file(built, cli);
    stdfs::permissions(cli, stdfs::perms::owner_all);
    undo = dir.Path("prog/JOV-Undo");
    stdfs::create_directories(undo);
    stdfs::permissions(undo, stdfs::perms::owner_all, stdfs::perm_options::replace);
    m = dir.Path("m");
    stdfs::create_directories(m);
    std::ofstream lines(map = dir.Path("map.tsv"));
    char name[16];
    auto path = [&](int i) {
      std::snprintf(name, sizeof name, "f%04d", i);
      return std::string(name);
    };
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(m + "/" + path(i)) << path(i);
      original[path(i)] = path(i);
    }
    // Six files at a time: a swap, a 3-cycle, and a chain into a fresh name.
    for (int i = 0; i < kFiles; i += 6) {
      const std::pair<int, std::string> moves[] = {{i, path(i + 1)},     {i + 1, path(i)},
                                                   {i + 2, path(i + 3)}, {i + 3, path(i + 4)},
                                                   {i + 4, path(i + 2)}, {i + 5, "g" + path(i + 5)}};
      for (const auto& [from, to] : moves) {
        lines << m << "/" << path(from) << "\t" << to << "\n";
        resultNames.insert(to);
      }
    }
  }
};

TEST(FaultMatrix, EveryKilledRunAndUndoEndsUnderANameOfTheTreeOrTheResult) {
  const std::string built = JOV_CLI_PATH;
  const unsigned seed = std::random_device{}();
  std::printf("fault matrix seed %u\n", seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // How long a whole run takes, each way, so that the kills land all over it.
  std::map<bool, long> whole;
  for (const bool fallback : {false, true}) {
    Round r(built);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Launch(r.cli, {"rename", "--map", r.map, "--apply"}, fallback, microseconds(-1)).exit, 0);
    whole[fallback] = std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start).count();
    std::set<std::string> names;
    for (const auto& [name, content] : Tree(r.m)) names.insert(name);
    ASSERT_EQ(names, r.resultNames);
  }
  std::printf("whole run: %ld us, %ld us over the link fallback\n", whole[false], whole[true]);
  int runs = 0, kills = 0, lost = 0, stranded = 0;
  for (int round = 0; round < 24; ++round) {
    const bool fallback = round % 2 == 1;
    Round r(built);
    std::uniform_int_distribution<long> moment(0, whole[fallback] * 6 / 5);
    const microseconds at(moment(rng));
    SCOPED_TRACE("round " + std::to_string(round) + (fallback ? ", link fallback" : "") + ", run killed after " +
                 std::to_string(at.count()) + " us");
    ++runs;
    kills += !Launch(r.cli, {"rename", "--map", r.map, "--apply"}, fallback, at).ended;
    const std::vector<std::string> after = Records(r.undo);
    const std::string record = after.empty() ? std::string() : after.front();
    // Up to three ways back, each killed now and then; the last runs to its end.
    std::string lastUndo;
    std::string story =
        "run " + (record.empty() ? std::string("(no record)") : stdfs::path(record).filename().string());
    for (int step = 0; step < 3 && !record.empty(); ++step) {
      const bool last = step == 2 || std::uniform_int_distribution<int>(0, 2)(rng) == 0;
      std::vector<std::string> args{"undo", "--apply"};
      switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
        case 0:
          args.push_back(record);
          break;
        case 1:
          break;  // the newest
        default:
          args.push_back(lastUndo.empty() ? record : lastUndo);
          break;
      }
      const std::size_t before = Records(r.undo).size();
      const microseconds when(last ? -1 : moment(rng));
      ++runs;
      const Outcome o = Launch(r.cli, args, fallback, when);
      kills += !o.ended;
      story += " then undo " + (args.size() > 2 ? stdfs::path(args[2]).filename().string() : std::string("newest")) +
               (o.ended ? " (exit " + std::to_string(o.exit) + ")" : " (killed)");
      const std::vector<std::string> now = Records(r.undo);
      if (now.size() > before) lastUndo = now.back();
      if (last) break;
    }
    SCOPED_TRACE(story);
    const auto tree = Tree(r.m);
    std::set<std::string> contents;
    for (const auto& [name, content] : tree) {
      contents.insert(content);
      const bool known = r.original.count(name) != 0 || r.resultNames.count(name) != 0;
      if (!known) {
        ++stranded;
        ADD_FAILURE() << name << " holds " << content;
      }
    }
    const int missing = static_cast<int>(r.original.size() - contents.size());
    lost += missing;
    EXPECT_EQ(missing, 0) << "files lost";
    EXPECT_EQ(tree.size(), r.original.size()) << "a file under two names";
    if (HasFailure()) break;
  }
  std::printf("fault matrix: %d runs and undos, %d killed, %d files lost, %d stranded\n", runs, kills, lost, stranded);
}

}  // namespace
}  // namespace jov::test
