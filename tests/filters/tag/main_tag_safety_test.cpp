// Main-tag writes never damage a file: whatever call fails, or wherever the program is
// killed, the file holds its old bytes or its new ones; what the ID3v1 routines refuse
// stays refused; damaged tags are skipped or refused with a line in the log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/errors.h"
#include "filters/names.h"
#include "filters/tag/tag_filters.h"
#include "media_fixture.h"
#include "tag_fixture.h"

namespace jov::test {
namespace {

struct Outcome {
  std::string output;
  std::vector<std::string> log;
  int failures = 0;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

Outcome RunCaught(ConvRoutine routine, TagEnv& env, const std::string& path) {
  env.log.clear();
  env.failures = 0;
  Outcome out;
  try {
    out.output = Run(routine, env, 0, path);
  } catch (const EInOutError& e) {
    out.error = e.what();
  }
  out.log = env.log;
  out.failures = env.failures;
  return out;
}

void Overwrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class MainTagSafety : public ::testing::Test {
 protected:
  MainTagSafety() {
    env.rename = true;
    env.id3v2 = true;
  }
  // A tagged file of this format named "Artist - Title.ext".
  std::string Tagged(const char* format, const char* ext) {
    const std::string path = dir.Path(std::string("Artist - Title") + ext);
    MakeMedia(format, path);
    MediaTool({"write", path, "V23", "artist=Old", "title=Old"});
    return path;
  }
  ScratchDir dir;
  TagEnv env;
};

// Bare names, read-only files, FIFOs and files shorter than an ID3v1 tag get the
// answers the ID3v1 routines give.
TEST_F(MainTagSafety, RefusedAsWithoutTheSwitch) {
  const std::string mp3 = Tagged("mp3", ".mp3");
  ASSERT_EQ(::chmod(mp3.c_str(), 0444), 0);
  const std::string fifo = dir.Path("Pipe - Line.mp3");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string shortFile = dir.Write("Short - File.mp3", "ID3\x04" + std::string(40, '\0'));
  const std::string before = ReadAll(mp3);
  struct Case {
    ConvRoutine routine;
    std::string path;
  };
  const Case cases[] = {{cnv_addcomment, mp3},
                        {cnv_filetotag, mp3},
                        {cnv_tagtofile, fifo},
                        {cnv_filetotag, fifo},
                        {cnv_addcomment, fifo},
                        {cnv_tagtofile, shortFile},
                        {cnv_filetotag, shortFile},
                        {cnv_addcomment, shortFile},
                        {cnv_tagtofile, "Artist - Title.mp3"},
                        {cnv_filetotag, "Artist - Title.mp3"},
                        {cnv_addcomment, "Artist - Title.mp3"}};
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    env.id3v2 = false;
    const Outcome plain = RunCaught(c.routine, env, c.path);
    env.id3v2 = true;
    EXPECT_EQ(RunCaught(c.routine, env, c.path), plain);
    EXPECT_TRUE(!plain.error.empty() || plain.failures > 0 || c.routine != cnv_filetotag);
  }
  std::filesystem::current_path(cwd);
  EXPECT_EQ(ReadAll(mp3), before);
  EXPECT_EQ(dir.Names().size(), 3u);
}

// Each seam call of a write fails in turn: the file is its old bytes or its new ones,
// the new ones whenever the routine reported no error, and no copy is left behind.
TEST_F(MainTagSafety, AnyFailedCallLeavesTheOldOrTheNewFile) {
  for (const auto& [format, ext] : {std::pair{"flac", ".flac"}, {"mp3", ".mp3"}, {"m4a", ".m4a"}, {"opus", ".opus"}}) {
    SCOPED_TRACE(format);
    const std::string path = Tagged(format, ext);
    if (std::string(format) == "mp3") {
      std::ofstream(path, std::ios::binary | std::ios::app) << TagBytes({.title = "Old", .artist = "Old"});
    }
    const std::string old = ReadAll(path);
    FailingFs counting;
    env.fs = &counting;
    ASSERT_EQ(RunCaught(cnv_filetotag, env, path).error, "");
    const std::string fresh = ReadAll(path);
    ASSERT_NE(fresh, old);
    const std::vector<FailingFs::Call> calls = counting.calls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      Overwrite(path, old);
      FailingFs fs;
      env.fs = &fs;
      int nth = 0;
      for (std::size_t j = 0; j <= i; ++j) nth += calls[j].op == calls[i].op;
      fs.FailCall(calls[i].op, nth, calls[i].op == FsOp::kPWrite ? ENOSPC : EIO);
      const Outcome out = RunCaught(cnv_filetotag, env, path);
      const std::string now = ReadAll(path);
      EXPECT_TRUE(now == old || now == fresh) << "call " << i;
      if (out.error.empty() && out.failures == 0) {
        EXPECT_EQ(now, fresh) << "call " << i;
      }
      EXPECT_EQ(dir.Names(), std::vector<std::string>{ExtractNamePart(path)}) << "call " << i;
    }
    env.fs = &RealFileSystem();
    std::filesystem::remove(path);
  }
}

// The program killed at any call of a write: old bytes or new ones.
TEST_F(MainTagSafety, KilledAtAnyCallLeavesTheOldOrTheNewFile) {
  const std::string path = Tagged("flac", ".flac");
  const std::string old = ReadAll(path);
  FailingFs counting;
  env.fs = &counting;
  RunCaught(cnv_filetotag, env, path);
  const std::string fresh = ReadAll(path);
  const std::size_t count = counting.calls.size();
  for (std::size_t i = 1; i <= count; ++i) {
    Overwrite(path, old);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FailingFs fs;
      fs.before = [&fs, i](const FailingFs::Call&) {
        if (fs.calls.size() == i) ::raise(SIGKILL);
      };
      env.fs = &fs;
      RunCaught(cnv_filetotag, env, path);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "call " << i;
    const std::string now = ReadAll(path);
    EXPECT_TRUE(now == old || now == fresh) << "call " << i;
    // What a kill can leave is a hidden copy, never a file under another visible name.
    for (const std::string& name : dir.Names()) {
      if (name == ExtractNamePart(path)) continue;
      EXPECT_TRUE(name.starts_with(".") && name.ends_with(".tag")) << name;
      std::filesystem::remove(dir.Path(name));
    }
  }
  env.fs = &RealFileSystem();
}

// The new file is the old one in all but its bytes: mode, owner, extended attributes; a
// symbolic link stays a link.
TEST_F(MainTagSafety, KeepsModeOwnerAttributesAndLinks) {
  const std::string real = Tagged("flac", ".flac");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(real.c_str(), 1234, 2345), 0);
  }
  const bool xattrs = ::setxattr(real.c_str(), "user.jov", "kept", 4, 0) == 0;
  const std::string link = dir.Path("Linked - Name.flac");
  std::filesystem::create_symlink(real, link);
  struct stat before {};
  ASSERT_EQ(::stat(real.c_str(), &before), 0);

  RunCaught(cnv_filetotag, env, link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(MutagenTags(real)["artist"], nlohmann::json({"Linked"}));
  struct stat after {};
  ASSERT_EQ(::stat(real.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  if (xattrs) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(real.c_str(), "user.jov", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
}

// Damaged tags: nothing crashes or hangs; a tag that cannot be trusted is skipped with a
// line when read and refused when written, and the file keeps its bytes.
TEST_F(MainTagSafety, DamagedTagsAreSkippedOrRefused) {
  const std::string mp3 = dir.Path("probe.mp3");
  MakeMedia("mp3", mp3);
  const std::string frames = ReadAll(mp3);
  std::filesystem::remove(mp3);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"Bad - Syncsafe.mp3", std::string("ID3\x04\x00\x00\x00\x00\x01\x80", 10) + frames},
      {"Past - End.mp3", std::string("ID3\x03\x00\x00\x00\x7f\x7f\x7f", 10) + frames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, c.bytes);
    Outcome out = RunCaught(cnv_tagtofile, env, path);
    EXPECT_EQ(out.output, path);
    EXPECT_EQ(out.log, std::vector<std::string>{"[!] " + std::string(c.name) + ": Unreadable ID3v2 tag, skipped!"});
    out = RunCaught(cnv_filetotag, env, path);
    EXPECT_EQ(out.log.back(), "[!] " + std::string(c.name) + ": Unreadable ID3v2 tag, not writing it!");
    EXPECT_EQ(out.failures, 1);
    out = RunCaught(cnv_addcomment, env, path);
    EXPECT_EQ(out.log.back(), "[!] " + std::string(c.name) + ": Unreadable ID3v2 tag, not writing it!");
    EXPECT_EQ(ReadAll(path), c.bytes);
  }
}

// An MP4 tag that holds a box whose offsets TagLib moves (sample offsets, a fragment's
// header) cannot be trusted: its save would move them with the tag. Such a box in place
// of the tag's handler is refused, and the file keeps its bytes.
TEST_F(MainTagSafety, OffsetBoxesInsideTheMp4TagAreRefused) {
  for (const char* box : {"stco", "co64", "tfhd"}) {
    SCOPED_TRACE(box);
    const std::string path = Tagged("m4a", ".m4a");
    std::string bytes = ReadAll(path);
    const std::size_t meta = bytes.find("meta");
    ASSERT_NE(meta, std::string::npos);
    const std::size_t handler = bytes.find("hdlr", meta);
    ASSERT_NE(handler, std::string::npos);
    bytes.replace(handler, 4, box);
    Overwrite(path, bytes);
    const Outcome out = RunCaught(cnv_filetotag, env, path);
    ASSERT_FALSE(out.log.empty());
    EXPECT_EQ(out.log.back(), "[!] Artist - Title.m4a: Unreadable MP4 tag, not writing it!");
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(ReadAll(path), bytes);
  }
}

// Lengths of 4 GB and blocks past the end in the other formats: no crash or hang, the
// name never gains a folder, and a file that is written keeps its audio.
TEST_F(MainTagSafety, DamagedLengthsInOtherFormats) {
  struct Case {
    const char* format;
    const char* ext;
    const char* mark;
    int offset;  // where the 4 bytes patched start, from the mark
    std::string value = std::string(4, '\xff');
  };
  env.addTag = true;
  int written = 0;
  const Case cases[] = {
      {"flac", ".flac", "fLaC", 5},        // STREAMINFO's length: past the end
      {"flac", ".flac", "reference", -4},  // the vendor length of the comment
      {"ogg", ".ogg", "\x03vorbis", 7},    // the vendor length
      {"opus", ".opus", "OpusTags", 8},    // the vendor length
      {"opus", ".opus", "ARTIST=", -4},    // a field's length
      {"m4a", ".m4a", "moov", 4},          // the first box inside moov
      {"m4a", ".m4a", "ilst", 4},          // the first item
      // More sample offsets than the box holds: moving them would overwrite the audio.
      {"m4a", ".m4a", "stco", 8, std::string("\0\0\x01\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.mark);
    const std::string path = Tagged(c.format, c.ext);
    const std::string audio = AudioDigest(path);
    std::string bytes = ReadAll(path);
    const std::size_t at = bytes.find(c.mark);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(static_cast<std::size_t>(static_cast<long>(at) + c.offset), 4, c.value);
    Overwrite(path, bytes);
    const Outcome read = RunCaught(cnv_tagtofile, env, path);
    EXPECT_TRUE(read.output == path || ExtractFolderPart(read.output).empty()) << read.output;
    RunCaught(cnv_filetotag, env, path);
    RunCaught(cnv_addcomment, env, path);
    if (ReadAll(path) != bytes) {
      ++written;
      EXPECT_EQ(AudioDigest(path), audio);
    }
  }
  // The damage some formats shrug off (an unreadable comment is replaced) was written.
  EXPECT_GT(written, 0);
}

}  // namespace
}  // namespace jov::test
