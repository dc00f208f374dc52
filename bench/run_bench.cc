// Whole conversion runs over a cloud held in memory, written to a real file: points per second
// with and without flips, on one and on two threads, with and without an observer on the point
// seam; the text of lines and a reader's binary records of doubles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "conversion/input/line_source.h"
#include "conversion/input/vertex_source.h"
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

// The records of Cloud()'s points as doubles x, y, z in this machine's order, handed out as a
// binary PLY reader hands them.
class RecordSource : public pelmora::VertexSource {
 public:
  explicit RecordSource(const std::string& records) : records_(records) {}
  bool NextBlock(pelmora::VertexBlock& block, std::size_t max_vertices) override {
    block.Reset(pelmora::VertexBlock::Kind::kRecords);
    block.Layout.Size = 24;
    for (int axis = 0; axis < 3; ++axis) {
      block.Layout.Offset[axis] = 8 * static_cast<std::size_t>(axis);
      block.Layout.Type[axis] = pelmora::ValueType::kFloat64;
    }
    const std::size_t bytes = std::min(max_vertices * 24, records_.size() - next_);
    block.Records.assign(records_, next_, bytes);
    next_ += bytes;
    return next_ < records_.size();
  }
  std::uint64_t LeftOut() const override { return 0; }

 private:
  const std::string& records_;
  std::size_t next_ = 0;
};

const std::string& Records() {
  static const std::string records = [] {
    std::string bytes;
    for (int i = 0; i < kPoints; ++i) {
      const double xyz[3] = {(i % 1000) * 0.731 - 365.5, (i / 1000) * 1.137 - 113.7,
                             (i * 7919 % 10007) * 0.0123};
      bytes.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
    }
    return bytes;
  }();
  return records;
}

// Args: flip, threads, observer (0 none, 1 one that sums the values and the texts' lengths).
template <bool kBinary>
void BM_RunConversion(benchmark::State& state) {
  pelmora::ConversionOptions options;
  options.Choices.FlipY = options.Choices.FlipZ = state.range(0) != 0;
  options.Process.Cores = static_cast<unsigned>(state.range(1));
  options.OutputPath = "/tmp/pelmora-run-bench-" + std::to_string(::getpid()) + ".dxf";
  long double sum = 0;
  std::size_t lengths = 0;
  if (state.range(2) != 0) {
    options.Points = [&](const pelmora::SeamPoint& point) {
      sum += point.X + point.Y + point.Z;
      lengths += point.XText.size() + point.YText.size() + point.ZText.size();
    };
  }
  for (auto _ : state) {
    pelmora::ConversionOutcome outcome;
    if constexpr (kBinary) {
      RecordSource source(Records());
      outcome = pelmora::RunConversion(source, options);
    } else {
      pelmora::TextLineSource lines(Cloud());
      outcome = pelmora::RunConversion(lines, options);
    }
    if (outcome != pelmora::ConversionOutcome::kWritten) {
      state.SkipWithError("the DXF was not written");
      break;
    }
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(lengths);
  std::remove(options.OutputPath.c_str());
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_RunConversion, false)
    ->ArgNames({"flip", "threads", "observer"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_RunConversion, true)
    ->ArgNames({"flip", "threads", "observer"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
