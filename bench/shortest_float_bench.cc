// Speed of writing a float or double as its shortest text, against std::to_chars on the same
// values: coordinates of a scanned room in metres, as binary clouds hold them.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <vector>

#include "conversion/numbers/shortest_float.h"

namespace pelmora {
namespace {

constexpr std::size_t kValues = 1 << 16;

template <class Float>
const std::vector<Float>& Coordinates() {
  static const std::vector<Float> values = [] {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
    std::vector<Float> v(kValues);
    for (Float& value : v) value = static_cast<Float>(coordinate(random));
    return v;
  }();
  return values;
}

template <class Float>
void BM_WriteShortest(benchmark::State& state) {
  const std::vector<Float>& values = Coordinates<Float>();
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = WriteShortest(text, values[i++ % kValues]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

template <class Float>
void BM_StdToChars(benchmark::State& state) {
  const std::vector<Float>& values = Coordinates<Float>();
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = std::to_chars(text, text + sizeof text, values[i++ % kValues]).ptr;
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_WriteShortest, float);
BENCHMARK_TEMPLATE(BM_StdToChars, float);
BENCHMARK_TEMPLATE(BM_WriteShortest, double);
BENCHMARK_TEMPLATE(BM_StdToChars, double);

}  // namespace
}  // namespace pelmora
