// dupes: the groups of files with the same bytes. Only files whose size another file
// shares are read; their checksums are computed on several threads, and a group of
// equal checksum and size is split by comparing the bytes.
#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "cli/commands.h"
#include "cli/progress.h"
#include "crc32/crc32.h"
#include "dupes/pairing.h"
#include "dupes/same_contents.h"
#include "platform/executor.h"
#include "platform/ioerror.h"

namespace jov::cli {

namespace {

constexpr std::size_t kNoSize = static_cast<std::size_t>(-1);

// Checksums of the files marked in wanted, on up to eight threads.
void Checksums(FileSystem& fs, const InputFiles& files, const std::vector<bool>& wanted,
               std::vector<FileSum>& sums, Progress& progress) {
  std::atomic<std::size_t> next{0}, done{0};
  auto one = [&](std::size_t i) {
    FileSum& s = sums[i];
    std::int64_t bytes = 0;
    s.code = FileCRC32(files.Path(i), s.crc, bytes, fs);
    s.size = bytes;
    done.fetch_add(1);
  };
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
      if (wanted[i]) one(i);
    }
  };
  const unsigned threads = WorkerLimit();
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  // The main thread works too, and shows the progress between its files.
  for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
    if (wanted[i]) one(i);
    progress.Tick(done.load());
  }
  for (std::thread& t : pool) t.join();
}

}  // namespace

int RunDupes(Common& common, const DupesArgs& args) {
  FileSystem& fs = *common.fs;
  Progress progress(!common.quiet);
  std::vector<std::string> given;
  if (!AllPaths(common, args.paths, args.filesFrom, given)) return kExitRefused;
  ScanOptions scanOptions = args.scan;
  scanOptions.anyDrive = common.anyDrive;
  const ScanResult scan = CollectFiles(fs, common.mounts, given, scanOptions, progress);
  const InputFiles& files = scan.files;
  int errors = scan.errors;

  // A file whose size no other file has cannot have a copy: it is never read.
  std::vector<std::int64_t> sizes(files.size(), -1);
  std::map<std::int64_t, std::size_t> bySize;
  // Another name of a file taken already (a hard link) holds no copy of it: it is left
  // out, unless asked for.
  std::set<std::pair<dev_t, ino_t>> seen;
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    if (const int rc = fs.Stat(files.Path(i), st); rc != 0) {
      Message(files.Shown(i) + ": " + IoErrorMessage(IoErrorCode(-rc)));
      ++errors;
      continue;
    }
    if (!args.hardLinks && !seen.insert({st.st_dev, st.st_ino}).second) continue;
    sizes[i] = st.st_size;
    ++bySize[st.st_size];
  }
  std::vector<bool> wanted(files.size(), false);
  std::vector<FileSum> sums(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    wanted[i] = sizes[i] >= 0 && bySize[sizes[i]] > 1;
    // Never paired: a unique size, or a file that could not be looked at.
    sums[i].size = sizes[i];
    sums[i].code = sizes[i] < 0 ? 2 : 0;
    sums[i].crc = static_cast<std::uint32_t>(i);
    if (!wanted[i]) sums[i].size = -1 - static_cast<std::int64_t>(i);
  }
  progress.Start("checksums", static_cast<std::size_t>(std::count(wanted.begin(), wanted.end(), true)));
  Checksums(fs, files, wanted, sums, progress);
  progress.Done();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (wanted[i] && sums[i].code != 0) {
      Message(files.Shown(i) + ": " + IoErrorMessage(sums[i].code));
      ++errors;
    }
  }

  // Classes of equal bytes: each file of equal checksum and size is compared with the
  // first file of each class so far.
  std::vector<std::size_t> cls(files.size(), kNoSize);
  std::map<std::pair<std::int64_t, std::uint32_t>, std::vector<std::size_t>> firsts;
  progress.Start("comparing", files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    progress.Tick(i);
    if (!wanted[i] || sums[i].code != 0) continue;
    std::vector<std::size_t>& reps = firsts[{sums[i].size, sums[i].crc}];
    for (const std::size_t r : reps) {
      if (SameContents(fs, files.Path(r), files.Path(i))) {
        cls[i] = r;
        break;
      }
    }
    if (cls[i] == kNoSize) {
      cls[i] = i;
      reps.push_back(i);
    }
  }
  progress.Done();

  if (args.pairs) {
    const std::vector<DupePair> pairs =
        PairDuplicates(sums, [&](std::size_t a, std::size_t b) { return cls[a] != kNoSize && cls[a] == cls[b]; });
    for (const DupePair& p : pairs) {
      if (common.form == Form::kJson) {
        Out(JsonLine().Add("a", files.Shown(p.a)).Add("b", files.Shown(p.b)).Line());
      } else if (common.form == Form::kNul) {
        Out(files.Shown(p.a) + std::string(1, '\0') + files.Shown(p.b) + std::string(1, '\0'));
      } else {
        Out("Dupe!: " + std::to_string(p.a) + ":" + files.Shown(p.a) + " and " + std::to_string(p.b) + ":" +
            files.Shown(p.b) + "\n");
      }
    }
  } else {
    std::map<std::size_t, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (cls[i] != kNoSize) groups[cls[i]].push_back(i);
    }
    bool first = true;
    for (const auto& [rep, members] : groups) {
      if (members.size() < 2) continue;
      std::vector<std::string> paths;
      for (const std::size_t m : members) paths.push_back(files.Shown(m));
      if (common.form == Form::kJson) {
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", sums[rep].crc);
        Out(JsonLine().Add("size", sums[rep].size).Add("crc32", crc).Add("files", paths).Line());
        continue;
      }
      if (!first) Out(common.form == Form::kNul ? std::string(1, '\0') : std::string("\n"));
      first = false;
      for (const std::string& p : paths) {
        Out(p);
        Out(common.form == Form::kNul ? std::string(1, '\0') : std::string("\n"));
      }
    }
  }
  return errors > 0 ? kExitRefused : kExitDone;
}

}  // namespace jov::cli
