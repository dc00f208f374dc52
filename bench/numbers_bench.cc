// Speed of reading and writing one number, the two operations every coordinate passes
// through, side by side with the C library's strtold and snprintf on the same inputs.
#include <benchmark/benchmark.h>
#include <locale.h>
#include <stdlib.h>

#include <cfenv>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/numbers/format_number.h"
#include "conversion/numbers/parse_number.h"

namespace pelmora {
namespace {

// Coordinates as point cloud files write them.
const std::vector<std::string>& CoordinateTexts() {
  static const std::vector<std::string> texts = {
      "-160.32",   "0.00447467", "1021.7",     "12345.678901", "-0.5",      "3",
      "251.396",   "-1.23e-05",  "48.0001",    "-987.654321",  "0",         "7.5",
      "-13.03125", "1625.125",   "0.1",        "-2000",        "104.25",    "-0.0781",
      "333.333",   "1.5e3",      "-42.4242",   "9999.99",      "0.333333",  "-7.25e2",
      "55.5",      "-0.001",     "1875.00001", "-63.9",        "280.80835", "0.75",
      "-1500.5",   "6.02",
  };
  return texts;
}

std::vector<std::u16string> WideTexts() {
  std::vector<std::u16string> wide;
  for (const std::string& text : CoordinateTexts()) wide.emplace_back(text.begin(), text.end());
  return wide;
}

// Values as the writer meets them: read coordinates negated at full precision, and grid
// positions (an integer times a pitch).
std::vector<Extended> RealisticValues() {
  std::vector<Extended> values;
  for (const std::u16string& text : WideTexts()) {
    values.push_back(-ParseNumber(text, 0, kFileFormatSettings));
  }
  for (int i = -16; i < 16; ++i) values.push_back(static_cast<Extended>(i) * 50.0);
  return values;
}

// Arg 0: the caller's status flags are clear, so every call must clear the inexact flag it
// raised. Arg 1: the inexact flag is already set, as it is within a conversion run after its
// first rounded operation, and there is nothing to put back.
void SetCallerFlags(const benchmark::State& state) {
  std::feclearexcept(FE_ALL_EXCEPT);
  if (state.range(0) != 0) std::feraiseexcept(FE_INEXACT);
}

void BM_ParseNumber(benchmark::State& state) {
  const std::vector<std::u16string> texts = WideTexts();
  SetCallerFlags(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseNumber(texts[i], 0, kFileFormatSettings));
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_ParseNumber)->Arg(0)->Arg(1);

void BM_StrtoldC(benchmark::State& state) {
  const std::vector<std::string>& texts = CoordinateTexts();
  const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(strtold_l(texts[i].c_str(), nullptr, c_locale));
    i = (i + 1) % texts.size();
  }
  freelocale(c_locale);
}
BENCHMARK(BM_StrtoldC);

void BM_FormatNumberInto(benchmark::State& state) {
  const std::vector<Extended> values = RealisticValues();
  SetCallerFlags(state);
  char16_t buffer[kMaxFormattedLength];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumberInto(values[i], u'.', buffer));
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_FormatNumberInto)->Arg(0)->Arg(1);

void BM_FormatNumber(benchmark::State& state) {
  const std::vector<Extended> values = RealisticValues();
  SetCallerFlags(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumber(values[i], kFileFormatSettings));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_FormatNumber)->Arg(0)->Arg(1);

void BM_SnprintfG15(benchmark::State& state) {
  const std::vector<Extended> values = RealisticValues();
  char buffer[32];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15LG", values[i]));
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_SnprintfG15);

}  // namespace
}  // namespace pelmora
