#include "cli/moves.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <unordered_set>

#include "base/strconv.h"
#include "cli/output.h"
#include "filters/names.h"
#include "platform/ioerror.h"

namespace jov::cli {

namespace {

std::string ReadAll(FileSystem& fs, const std::string& path) {
  if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  FileHandle file(fs, path, OpenMode::kRead);
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = file.ReadSome(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// The lines of a text, each with its number from 1; a last line without a line feed
// counts, blank lines are left out.
template <typename Each>
void ForEachLine(const std::string& text, Each each) {
  std::size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) each(number, text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> ReadPathList(const std::string& path, bool nul) {
  // Read as a stream: "<(find ...)" hands over a pipe, and standard input often is one.
  const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseIoError(errno);
  std::string text;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      if (fd != STDIN_FILENO) ::close(fd);
      RaiseIoError(error);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  std::vector<std::string> paths;
  const char end = nul ? '\0' : '\n';
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    if (stop > start) paths.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return paths;
}

namespace {

// The OLD<TAB>NEW lines of a map, each with its line number.
struct MapLines {
  std::vector<std::string> olds, news;
  std::vector<int> numbers;
};

// Says where a map is at fault; counts the faults.
struct MapFaults {
  std::string where;
  int count = 0;
  void operator()(int number, const std::string& why) {
    Message(where + ":" + std::to_string(number) + ": " + why);
    ++count;
  }
};

MapLines ParseMap(const std::string& text, MapFaults& fault) {
  MapLines lines;
  ForEachLine(text, [&](int number, const std::string& line) {
    // Neither byte is taken as part of a name: the system would cut the name at a NUL,
    // and a carriage return at the end is what an editor's CR LF line end leaves.
    if (line.find('\0') != std::string::npos) return fault(number, "the line holds a NUL byte, which no file name can");
    if (line.back() == '\r') {
      return fault(number, "the line ends in a carriage return (a map saved with CR LF line ends?)");
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return fault(number, "not an OLD<TAB>NEW line");
    std::string oldPath = line.substr(0, tab), newPath = line.substr(tab + 1);
    if (oldPath.empty() || newPath.empty()) return fault(number, "an empty name");
    if (ExtractNamePart(newPath).empty() || ExtractNamePart(newPath) == "." || ExtractNamePart(newPath) == "..") {
      return fault(number, "the new name is empty: " + newPath);
    }
    // A bare new name stays in the old file's folder.
    if (newPath.find('/') == std::string::npos) newPath = ExtractFolderPart(oldPath) + newPath;
    lines.olds.push_back(std::move(oldPath));
    lines.news.push_back(std::move(newPath));
    lines.numbers.push_back(number);
  });
  return lines;
}

// CollectFiles takes a file once: a map that names it twice is refused.
void FaultListedTwice(const MapLines& lines, MapFaults& fault) {
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < lines.olds.size(); ++i) {
    const std::string real = RealFolderOf(lines.olds[i]) + ExtractNamePart(lines.olds[i]);
    if (!seen.insert(real).second) fault(lines.numbers[i], "the file is listed twice: " + lines.olds[i]);
  }
}

}  // namespace

MapResult ReadMap(FileSystem& fs, const MountTable& mounts, const std::string& path, bool anyDrive,
                  Progress& progress) {
  MapResult result;
  std::string text;
  try {
    text = ReadAll(fs, path);
  } catch (const std::exception& e) {
    Message(path + ": " + e.what());
    return result;
  }
  MapFaults fault{path == "-" ? std::string("standard input") : path};
  MapLines lines = ParseMap(text, fault);

  ScanOptions scanOptions;
  scanOptions.filesOnly = true;
  scanOptions.anyDrive = anyDrive;
  ScanResult scan = CollectFiles(fs, mounts, lines.olds, scanOptions, progress);
  fault.count += scan.errors;
  if (fault.count == 0 && scan.files.size() != lines.olds.size()) FaultListedTwice(lines, fault);
  if (lines.olds.empty() && fault.count == 0) {
    Message(fault.where + ": no OLD<TAB>NEW lines");
    return result;
  }
  std::vector<Move> moves;
  for (std::size_t i = 0; fault.count == 0 && i < lines.olds.size(); ++i) {
    const std::string folder = RealFolderOf(lines.news[i]);
    if (folder.empty()) {
      fault(lines.numbers[i], "no such folder: " + ExtractFolderPart(lines.news[i]));
      continue;
    }
    moves.push_back({std::string(scan.files.Path(i)), folder + ExtractNamePart(lines.news[i])});
  }
  if (fault.count > 0) return result;
  result.run.plan = PlanOfMoves(moves);
  result.run.shownOld = std::move(lines.olds);
  result.run.shownNew = std::move(lines.news);
  result.ok = true;
  return result;
}

namespace {

// A temporary file that is removed however the edit ends.
class TempFile {
 public:
  TempFile() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/jovaro-cli-XXXXXX.txt";
    fd_ = ::mkstemps(path_.data(), 4);
    if (fd_ < 0) RaiseIoError(errno);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// The editor's exit code; the editor gets the terminal, as it would from a shell.
int RunEditor(const std::string& file) {
  const char* editor = std::getenv("VISUAL");
  if (editor == nullptr || *editor == '\0') editor = std::getenv("EDITOR");
  if (editor == nullptr || *editor == '\0') editor = "vi";
  FlushOut();
  const pid_t pid = ::fork();
  if (pid < 0) RaiseIoError(errno);
  if (pid == 0) {
    // The variable may hold options ("code --wait"): the shell splits it.
    const std::string script = std::string(editor) + " \"$1\"";
    ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

namespace {

// A name with a line break cannot be one line of the file the editor gets; how many.
int FaultNamesWithBreaks(const InputFiles& files) {
  int faults = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (ExtractNamePart(files.Path(i)).find('\n') != std::string::npos) {
      Message(files.Shown(i) + ": a name with a line break cannot be edited as a line");
      ++faults;
    }
  }
  return faults;
}

// "NUMBER<TAB>NAME" for each file, numbered from 1.
void WriteNumberedNames(int fd, const InputFiles& files) {
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i)
    text += std::to_string(i + 1) + "\t" + ExtractNamePart(files.Path(i)) + "\n";
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) RaiseIoError(errno);
    done += static_cast<std::size_t>(n);
  }
}

// The new names of the edited lines; a file whose line was taken out keeps no entry.
// The faults are said and counted.
std::vector<std::optional<std::string>> EditedNames(const std::string& edited, std::size_t count, int& faults) {
  std::vector<std::optional<std::string>> names(count);
  ForEachLine(edited, [&](int number, const std::string& line) {
    auto fault = [&](const std::string& why) {
      Message("line " + std::to_string(number) + ": " + why + ": " + line);
      ++faults;
    };
    const std::size_t tab = line.find('\t');
    const std::optional<std::int32_t> n = tab == std::string::npos || tab == 0 || line[0] < '0' || line[0] > '9'
                                              ? std::nullopt
                                              : TryStrToInt(line.substr(0, tab));
    if (!n || *n < 1 || static_cast<std::size_t>(*n) > count) return fault("does not match a listed file");
    const std::size_t i = static_cast<std::size_t>(*n) - 1;
    if (names[i]) return fault("the number is there twice");
    std::string name = line.substr(tab + 1);
    if (name.empty()) return fault("an empty name");
    if (name.find('/') != std::string::npos) return fault("a name with \"/\"");
    if (name == "." || name == "..") return fault("not a file name");
    names[i] = std::move(name);
  });
  return names;
}

}  // namespace

EditResult EditNames(FileSystem& fs, const InputFiles& files) {
  EditResult result;
  if (FaultNamesWithBreaks(files) > 0) return result;

  TempFile temp;
  WriteNumberedNames(temp.Fd(), files);
  if (const int rc = RunEditor(temp.Path()); rc != 0) {
    Message("the editor ended with exit code " + std::to_string(rc));
    return result;
  }
  // Read by path: an editor may write a new file in place of the old one.
  int faults = 0;
  const std::vector<std::optional<std::string>> names = EditedNames(ReadAll(fs, temp.Path()), files.size(), faults);
  if (faults > 0) return result;

  // A line taken out leaves its file as it is.
  std::vector<Move> moves;
  moves.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = names[i] ? *names[i] : std::string(ExtractNamePart(files.Path(i)));
    moves.push_back({std::string(files.Path(i)), ExtractFolderPart(files.Path(i)) + name});
    result.run.shownOld.push_back(files.Shown(i));
    result.run.shownNew.push_back(ExtractFolderPart(files.Shown(i)) + name);
  }
  result.run.plan = PlanOfMoves(moves);
  result.ok = true;
  return result;
}

}  // namespace jov::cli
