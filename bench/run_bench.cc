// Whole conversion runs over a cloud held in memory, written to a real file: points per second
// with and without flips, on one and on two threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/run/conversion_run.h"

namespace {

// Must match the vertex count written out in the header text that Cloud() builds.
constexpr int kPoints = 200000;

const std::u16string& Cloud() {
  static const std::u16string text = [] {
    std::string ascii =
        "ply\r\nformat ascii 1.0\r\nelement vertex 200000\r\nproperty float x\r\n"
        "property float y\r\nproperty float z\r\nend_header\r\n";
    char line[96];
    for (int i = 0; i < kPoints; ++i) {
      // Rows of 1000 points along x, with z scattered by the remainder: i = 1234 gives -194.446
      // -112.563 64.132200. The product i * 7919 peaks at 1583792081, which still fits an int.
      std::snprintf(line, sizeof line, "%.6f %.6f %.6f\r\n", (i % 1000) * 0.731 - 365.5,
                    (i / 1000) * 1.137 - 113.7, (i * 7919 % 10007) * 0.0123);
      ascii += line;
    }
    return pelmora::FromUtf8(ascii);
  }();
  return text;
}

void BM_RunConversion(benchmark::State& state) {
  // Fetched before the loop, so building the text on first use is not timed.
  const std::u16string& cloud = Cloud();
  pelmora::ConversionOptions options;
  options.Choices.FlipY = options.Choices.FlipZ = state.range(0) != 0;
  options.Process.Cores = static_cast<unsigned>(state.range(1));
  // The process ID keeps benchmarks running at the same time off each other's output; iterations
  // reuse the one path.
  options.OutputPath = "/tmp/pelmora-run-bench-" + std::to_string(::getpid()) + ".dxf";
  for (auto _ : state) {
    pelmora::TextLineSource lines(cloud);
    if (pelmora::RunConversion(lines, options) != pelmora::ConversionOutcome::kWritten) {
      state.SkipWithError("the DXF was not written");
      break;
    }
  }
  // Also reached after a failed run, since the loop is left by break.
  std::remove(options.OutputPath.c_str());
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
// Wall time, because the main thread's CPU time would leave out work done on a second thread.
BENCHMARK(BM_RunConversion)
    ->ArgNames({"flip", "threads"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
