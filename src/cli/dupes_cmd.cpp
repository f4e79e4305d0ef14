// dupes: the groups of files with the same bytes, found by the duplicate finder of
// the desktop program: only files whose size another file shares are read, and a group
// of equal checksum and size is split by comparing the bytes.
#include <cstdio>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "dupes/dupe_finder.h"
#include "platform/ioerror.h"

namespace jov::cli {

namespace {

// Says why each file that could not be looked at or read was left out; how many.
int ReportUnread(const InputFiles& files, const DupeFinder& finder) {
  int errors = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (const int code = finder.LookError(i); code != 0) {
      Message(files.Shown(i) + ": " + IoErrorMessage(IoErrorCode(code)));
      ++errors;
    }
  }
  return errors;
}

int TakeChecksums(const InputFiles& files, DupeFinder& finder, Progress& progress) {
  progress.Start("checksums", finder.Wanted().size());
  while (!finder.ChecksumsDone()) {
    finder.ChecksumNext();
    progress.Tick(finder.ChecksumsMade());
  }
  progress.Done();
  int errors = 0;
  for (const std::size_t i : finder.Wanted()) {
    if (finder.Sum(i).code != 0) {
      Message(files.Shown(i) + ": " + IoErrorMessage(finder.Sum(i).code));
      ++errors;
    }
  }
  return errors;
}

void PrintPairs(Form form, const InputFiles& files, DupeFinder& finder, Progress& progress) {
  progress.Start("comparing", files.size());
  const std::vector<DupePair> pairs = finder.FindPairs([&](std::size_t a) { progress.Tick(a); });
  progress.Done();
  for (const DupePair& p : pairs) {
    if (form == Form::kJson) {
      Out(JsonLine().Add("a", files.Shown(p.a)).Add("b", files.Shown(p.b)).Line());
    } else if (form == Form::kNul) {
      Out(files.Shown(p.a) + std::string(1, '\0') + files.Shown(p.b) + std::string(1, '\0'));
    } else {
      Out("Dupe!: " + std::to_string(p.a) + ":" + files.Shown(p.a) + " and " + std::to_string(p.b) + ":" +
          files.Shown(p.b) + "\n");
    }
  }
}

void PrintGroups(Form form, const InputFiles& files, DupeFinder& finder, Progress& progress) {
  progress.Start("comparing", files.size());
  const std::vector<std::vector<std::size_t>> groups = finder.FindGroups([&](std::size_t i) { progress.Tick(i); });
  progress.Done();
  const std::string end = form == Form::kNul ? std::string(1, '\0') : std::string("\n");
  bool first = true;
  for (const std::vector<std::size_t>& members : groups) {
    std::vector<std::string> paths;
    paths.reserve(members.size());
    for (const std::size_t m : members) paths.push_back(files.Shown(m));
    if (form == Form::kJson) {
      const FileSum& sum = finder.Sum(members.front());
      char crc[9];
      std::snprintf(crc, sizeof crc, "%08x", sum.crc);
      Out(JsonLine().Add("size", sum.size).Add("crc32", crc).Add("files", paths).Line());
      continue;
    }
    if (!first) Out(end);
    first = false;
    for (const std::string& p : paths) {
      Out(p);
      Out(end);
    }
  }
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

  DupeOptions options;
  options.sharedSizesOnly = true;
  // Another name of a file taken already (a hard link) holds no copy of it: it is left
  // out, unless asked for.
  options.skipHardLinks = !args.hardLinks;
  options.readsAll = true;
  DupeFinder finder(fs, files.PathStrings(), options);
  int errors = scan.errors + ReportUnread(files, finder);
  errors += TakeChecksums(files, finder, progress);
  if (args.pairs) {
    PrintPairs(common.form, files, finder, progress);
  } else {
    PrintGroups(common.form, files, finder, progress);
  }
  return errors > 0 ? kExitRefused : kExitDone;
}

}  // namespace jov::cli
