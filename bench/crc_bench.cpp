// Throughput of the checksum: a whole 2 GiB file from the page cache, and the table
// and library block routines on a buffer in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "crc32/crc32.h"

namespace {

// The operand is widened before the shift because 2 << 30 is 2147483648, one more than a 32-bit
// int holds.
constexpr std::int64_t kFileSize = std::int64_t{2} << 30;

// The file lives in /tmp for the benchmark only.
class BigFile {
 public:
  BigFile() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "jovcrcbench.XXXXXX").string();
    // mkstemp replaces the X's in tmpl and creates the file, so the name is unique; the stream
    // below reopens it by path.
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) std::abort();
    ::close(fd);
    path_ = tmpl;
    std::vector<char> block(1 << 20);
    std::mt19937 rng(1);
    for (char& c : block) c = static_cast<char>(rng());
    std::ofstream out(path_, std::ios::binary);
    for (std::int64_t done = 0; done < kFileSize; done += static_cast<std::int64_t>(block.size())) {
      // The first byte carries the low bits of the block number, so neighbouring blocks differ: at
      // done = 3 MiB it is 3, and at block 256 it is 0 again.
      block[0] = static_cast<char>(done >> 20);
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  ~BigFile() { std::filesystem::remove(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void BM_FileCRC32_2GiB(benchmark::State& state) {
  BigFile file;
  std::uint32_t crc = 0;
  std::int64_t count = 0;
  jov::FileCRC32(file.Path(), crc, count);  // into the page cache
  for (auto _ : state) {
    // A short read counts as a failure too, since the rate below assumes kFileSize bytes in each
    // iteration.
    if (jov::FileCRC32(file.Path(), crc, count) != 0 || count != kFileSize) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}
// The rate is taken from wall time, so time spent waiting counts as well as CPU time.
BENCHMARK(BM_FileCRC32_2GiB)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<unsigned char> Buffer() {
  std::vector<unsigned char> b(1 << 20);
  // The fixed seed gives both block benchmarks the same bytes, so their rates can be compared.
  std::mt19937 rng(2);
  for (auto& c : b) c = static_cast<unsigned char>(rng());
  return b;
}

void BM_CRC32Update_Table(benchmark::State& state) {
  const auto buf = Buffer();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (auto _ : state) {
    // crc is not reset between iterations; each call starts from the value the loop last left.
    jov::CRC32Update(buf.data(), static_cast<std::uint32_t>(buf.size()), crc);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buf.size()));
}
BENCHMARK(BM_CRC32Update_Table);

void BM_CRC32Update_Fast(benchmark::State& state) {
  const auto buf = Buffer();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (auto _ : state) {
    jov::CRC32UpdateFast(buf.data(), buf.size(), crc);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buf.size()));
}
BENCHMARK(BM_CRC32Update_Fast);

}  // namespace

BENCHMARK_MAIN();
