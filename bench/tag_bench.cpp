// Tag -> Filename over 10,000 MP3 files: with their ID3v2 tags through TagLib ("Prefer
// ID3v2 tag"), and the same run over files with ID3v1 tags through the ID3v1 reader.
// The files are made once in a scratch folder under $TMPDIR; the page cache holds them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filters/tag/id3rec.h"
#include "filters/tag/tag_filters.h"
#include "platform/allocator.h"
#include "platform/filesystem.h"

namespace {

constexpr int kFiles = 10000;

class BenchEffects : public jov::ConvEffects {
 public:
  void LogDebug(const std::string& line) override { logged += line.size(); }
  jov::ID3Rec& TagBuf() override { return tag_; }
  jov::FileSystem& Fs() override { return jov::RealFileSystem(); }
  void CountFailure(const std::string&) override {}
  std::size_t logged = 0;

 private:
  jov::ID3Rec tag_{};
};

std::string SyncSafe(std::size_t n) {
  return {static_cast<char>((n >> 21) & 0x7f), static_cast<char>((n >> 14) & 0x7f), static_cast<char>((n >> 7) & 0x7f),
          static_cast<char>(n & 0x7f)};
}

// An ID3v2.4 text frame in UTF-8.
std::string TextFrame(const char* id, const std::string& text) {
  return std::string(id, 4) + SyncSafe(text.size() + 1) + std::string(2, '\0') + '\x03' + text;
}

// Four MPEG frames: what TagLib and the ID3v1 reader look at is the start and the end.
std::string Frames() {
  std::string out;
  for (int f = 0; f < 4; ++f) {
    out += "\xff\xfb\x90\x64";
    for (int j = 4; j < 417; ++j) out.push_back(static_cast<char>(1 + (f * 31 + j * 7) % 250));
  }
  return out;
}

std::string Padded(const std::string& s, std::size_t n) {
  std::string out = s.substr(0, n);
  out.resize(n, '\0');
  return out;
}

struct Corpus {
  std::string dir;
  std::vector<std::string> v1, v2;
  Corpus() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp != nullptr ? tmp : "/tmp") + "/jovtagbench-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    const std::string frames = Frames();
    for (int i = 0; i < kFiles; ++i) {
      const std::string artist = "Μίκης Θεοδωράκης " + std::to_string(i % 97);
      const std::string title = "Το τραίνο φεύγει στις οχτώ " + std::to_string(i);
      const std::string body = TextFrame("TPE1", artist) + TextFrame("TIT2", title) +
                               TextFrame("TALB", "Album " + std::to_string(i % 13)) + TextFrame("TDRC", "1967") +
                               std::string(256, '\0');  // padding, as taggers leave
      v2.push_back(dir + "/v2-" + std::to_string(i) + ".mp3");
      std::ofstream(v2.back(), std::ios::binary)
          << "ID3\x04" << std::string(2, '\0') << SyncSafe(body.size()) << body << frames;
      v1.push_back(dir + "/v1-" + std::to_string(i) + ".mp3");
      std::ofstream(v1.back(), std::ios::binary) << frames << "TAG" << Padded("Title " + std::to_string(i), 30)
                                                 << Padded("Artist " + std::to_string(i % 97), 30)
                                                 << Padded("Album", 30) << "1967" << Padded("", 30) << '\x0c';
    }
  }
  ~Corpus() { std::filesystem::remove_all(dir); }
};

Corpus& Files() {
  static Corpus corpus;
  return corpus;
}

void Run(benchmark::State& state, bool id3v2) {
  // The allocator as the programs set it up.
  jov::TuneAllocator();
  const std::vector<std::string>& files = id3v2 ? Files().v2 : Files().v1;
  BenchEffects effects;
  jov::ConvSettings settings;
  settings.preferId3v2 = id3v2;
  jov::ConvEnv env({}, settings, effects);
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const std::string& path : files) {
      std::string out = path;
      jov::cnv_tagtofile(env, 0, path, out);
      bytes += out.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles);
}

void TagToFilenameId3v1(benchmark::State& state) { Run(state, false); }
void TagToFilenameId3v2(benchmark::State& state) { Run(state, true); }

BENCHMARK(TagToFilenameId3v1)->Unit(benchmark::kMillisecond);
BENCHMARK(TagToFilenameId3v2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
