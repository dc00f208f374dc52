// Speed of the first stage of a conversion: cutting vertex lines into fields, and decoding
// and splitting a point cloud file, next to the cost of only reading its bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "conversion/files/read_only_file.h"
#include "conversion/input/line_source.h"
#include "conversion/input/text_file_line_source.h"
#include "conversion/run/line_fields.h"
#include "conversion/text/text_file.h"

namespace pelmora {
namespace {

constexpr std::size_t kCloudLines = 1'000'000;

std::string VertexLine(std::mt19937& random) {
  std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
  char line[128];
  std::snprintf(line, sizeof line, "%.6g %.6g %.6g %u %u %u\n", coordinate(random),
                coordinate(random), coordinate(random), static_cast<unsigned>(random() % 256),
                static_cast<unsigned>(random() % 256), static_cast<unsigned>(random() % 256));
  return line;
}

// An ASCII PLY file of a million coloured vertices (some tens of MB), written once and
// removed at exit.
class CloudFile {
 public:
  CloudFile() : path_("/tmp/pelmora_text_bench_" + std::to_string(getpid()) + ".ply") {
    std::ofstream out(path_, std::ios::binary);
    out << "ply\nformat ascii 1.0\nelement vertex " << kCloudLines
        << "\nproperty float x\nproperty float y\nproperty float z\n"
           "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
    std::mt19937 random(7);
    for (std::size_t i = 0; i < kCloudLines; ++i) out << VertexLine(random);
  }
  ~CloudFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& CloudPath() {
  static const CloudFile cloud;
  return cloud.Path();
}

std::int64_t FileBytes(const std::string& path) {
  return static_cast<std::int64_t>(ReadOnlyFile(path).Size());
}

void BM_FieldListVertexLine(benchmark::State& state) {
  const std::u16string line = u"-160.32 0.00447467 1021.7 255 255 255";
  FieldList fields;
  for (auto _ : state) {
    fields.AssignCommaText(line);
    benchmark::DoNotOptimize(fields.Count());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_FieldListVertexLine);

// The floor: the file's bytes read in the source's block size, nothing done with them.
void BM_ReadFileOnly(benchmark::State& state) {
  const std::string& path = CloudPath();  // written before the clock starts
  std::vector<char> block(TextFileLineSource::kDefaultBlockSize);
  for (auto _ : state) {
    ReadOnlyFile file(path);
    while (file.Read(block.data(), block.size()) != 0) {
    }
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);

void BM_TextFileLineSource(benchmark::State& state) {
  const std::string& path = CloudPath();  // written before the clock starts
  std::int64_t lines = 0;
  for (auto _ : state) {
    TextFileLineSource source(path, 1252);
    std::u16string_view line;
    while (source.Next(line)) ++lines;
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_TextFileLineSource)->Unit(benchmark::kMillisecond);

void BM_TextFileLineSourceAndFields(benchmark::State& state) {
  const std::string& path = CloudPath();  // written before the clock starts
  std::int64_t lines = 0;
  FieldList fields;
  for (auto _ : state) {
    TextFileLineSource source(path, 1252);
    std::u16string_view line;
    while (source.Next(line)) {
      fields.AssignCommaText(line);
      ++lines;
    }
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_TextFileLineSourceAndFields)->Unit(benchmark::kMillisecond);

void BM_LoadTextFileThenLines(benchmark::State& state) {
  const std::string& path = CloudPath();  // written before the clock starts
  std::int64_t lines = 0;
  for (auto _ : state) {
    const std::u16string text = LoadTextFile(path, 1252);
    TextLineSource source(text);
    std::u16string_view line;
    while (source.Next(line)) ++lines;
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_LoadTextFileThenLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora
