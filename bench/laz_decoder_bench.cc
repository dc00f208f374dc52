// The LAZ decoder's rate, in points per second on one core, on files made by repeating the
// chunks of the test files (chunks are independent: each starts with fresh models), listed in
// a chunk table written here: point format 3 (autzen_trim.laz, compressor 2, chunks of 50000)
// and format 8 (append-bug.laz, layered, one chunk of 37805 repeated with variable chunk
// sizes). The files are held in memory, so the figure is the decoder's alone. Then whole
// conversions on two threads of a LAZ file of 5.5 million points and of its LAS twin, written
// to /tmp, side by side: the LAZ file is to convert in at most 1.2 times the LAS file's time,
// to the same DXF bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/laz_repeated_chunks.h"
#include "conversion/readers/laz/laz_point_reader.h"
#include "conversion/readers/open_input.h"
#include "conversion/run/conversion_run.h"

namespace pelmora {
namespace {

std::string ReadTestFile(const std::string& name) {
  std::ifstream file(std::string(PELMORA_TEST_DATA_DIR) + "/laz/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void Decode(benchmark::State& state, const std::string& file) {
  std::uint64_t points = 0;
  for (auto _ : state) {
    LazMemorySource source(file);
    LazPointReader reader(source);
    const std::size_t length = reader.Container().RecordLength;
    std::vector<std::uint8_t> block(length * 4096);
    while (const std::size_t got = reader.Read(block.data(), 4096)) points += got;
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

void BM_LazFormat3Pointwise(benchmark::State& state) {
  static const std::string file =
      RepeatedChunks(ReadTestFile("autzen_trim.laz"), {0, 1, 2}, 25);  // 2.75M points
  Decode(state, file);
}

void BM_LazFormat8Layered(benchmark::State& state) {
  static const std::string file =
      RepeatedChunks(ReadTestFile("append-bug.laz"), {0}, 40);  // 1.5M points
  Decode(state, file);
}

struct ConversionFiles {
  std::string laz = "/tmp/pelmora-laz-bench-" + std::to_string(::getpid()) + ".laz";
  std::string las = "/tmp/pelmora-laz-bench-" + std::to_string(::getpid()) + ".las";
  ConversionFiles() {
    const std::string bytes =
        RepeatedChunks(ReadTestFile("autzen_trim.laz"), {0, 1, 2}, 50);  // 5.5M points
    std::ofstream(laz, std::ios::binary) << bytes;
    std::ofstream(las, std::ios::binary) << LasTwin(bytes);
  }
  ~ConversionFiles() {
    for (const std::string& path : {laz, las, laz + ".dxf", las + ".dxf"}) {
      std::remove(path.c_str());
    }
  }
};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Arg 0: the LAS twin, 1: the LAZ file; on two threads, as the figure is taken.
void BM_ConvertLazOrItsLasTwin(benchmark::State& state) {
  static ConversionFiles files;
  const bool laz = state.range(0) != 0;
  ConversionOptions options;
  options.Process.Cores = 2;
  options.OutputPath = (laz ? files.laz : files.las) + ".dxf";
  for (auto _ : state) {
    std::unique_ptr<OpenedInput> input =
        OpenInput(laz ? files.laz : files.las, laz ? Reading::kLaz : Reading::kLas, 1252);
    if (RunConversion(*input->Vertices(), options) != ConversionOutcome::kWritten) {
      state.SkipWithError("the DXF was not written");
      break;
    }
  }
  if (laz && ReadWhole(files.laz + ".dxf") != ReadWhole(files.las + ".dxf")) {
    state.SkipWithError("the LAZ file's DXF is not its LAS twin's (run the LAS case first)");
  }
  state.counters["points/s"] = benchmark::Counter(5.5e6 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LazFormat3Pointwise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LazFormat8Layered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertLazOrItsLasTwin)
    ->ArgName("laz")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace pelmora
