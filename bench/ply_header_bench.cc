// Speed of reading a PLY header of very many element or property lines, next to the cost of
// only cutting the same file into lines: the names' checks must keep it linear.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "conversion/readers/ply/ply_format.h"

namespace pelmora {
namespace {

enum Shape { kProperties, kElements };

// A binary PLY header of `count` properties of the vertex element, or of `count` elements of
// one property each, written once per shape and size and removed at exit.
class HeaderFile {
 public:
  HeaderFile(Shape shape, int count)
      : path_("/tmp/pelmora_ply_header_bench_" + std::to_string(getpid()) + "_" +
              std::to_string(shape) + "_" + std::to_string(count) + ".ply") {
    std::ofstream out(path_, std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\n";
    if (shape == kElements) {
      for (int i = 0; i < count; ++i) out << "element e" << i << " 0\nproperty uchar p\n";
    }
    out << "element vertex 0\nproperty float x\nproperty float y\nproperty float z\n";
    if (shape == kProperties) {
      for (int i = 0; i < count; ++i) out << "property uchar p" << i << "\n";
    }
    out << "end_header\n";
  }
  ~HeaderFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& FileFor(const benchmark::State& state) {
  static HeaderFile files[2][2] = {{{kProperties, 10000}, {kProperties, 100000}},
                                   {{kElements, 10000}, {kElements, 100000}}};
  return files[state.range(0)][state.range(1) == 100000].Path();
}

void BM_ReadPlyHeader(benchmark::State& state) {
  const std::string& path = FileFor(state);
  for (auto _ : state) {
    ByteStream stream(path);
    benchmark::DoNotOptimize(ReadPlyHeader(stream));
  }
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(state.range(1)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

// The floor: the same file only cut into lines.
void BM_ReadHeaderLinesOnly(benchmark::State& state) {
  const std::string& path = FileFor(state);
  for (auto _ : state) {
    ByteStream stream(path);
    std::string_view line;
    std::size_t lines = 0;
    while (stream.ReadLine(line, kMaxPlyHeaderLine)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"elements", "lines"});
  for (const int shape : {kProperties, kElements}) {
    for (const int count : {10000, 100000}) bench->Args({shape, count});
  }
  bench->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ReadPlyHeader)->Apply(Sizes);
BENCHMARK(BM_ReadHeaderLinesOnly)->Apply(Sizes);

}  // namespace
}  // namespace pelmora
