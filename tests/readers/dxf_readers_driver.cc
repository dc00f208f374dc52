// Writes the DXF files that the reader checks read back:
//   dxf_readers_driver example OUT.dxf MESH(0|1)   the worked example of two points
//   dxf_readers_driver cloud N OUT.dxf THREADS     a generated cloud of N points, grid on
//   dxf_readers_driver binary N OUT.dxf THREADS    the same cloud as a binary little-endian PLY
//                                                  file with a face element (OUT.dxf.ply), read
//                                                  as --any-ply reads it
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "conversion/input/line_source.h"
#include "conversion/messages/errors.h"
#include "conversion/messages/utf.h"
#include "conversion/readers/ply/ply_vertex_source.h"
#include "conversion/run/conversion_run.h"
#include "tests/conversion/ply_fixtures.h"

namespace {

const char16_t kHeader[] =
    u"ply\r\nformat ascii 1.0\r\nelement vertex 2\r\nproperty float x\r\nproperty float y\r\n"
    u"property float z\r\nend_header\r\n";

// X spans -100.25..99.25, Y -31.5..67.5, Z 0..9: the frame reaches 150 in X, 100 in Y, Z -10.
std::string CloudLine(int i) {
  return std::to_string((i % 200) - 100) + ".25 " + std::to_string((i % 50) * 2 - 31) + ".5 " +
         std::to_string(i % 10);
}

std::u16string Cloud(int points) {
  std::u16string text = kHeader;
  for (int i = 0; i < points; ++i) text += pelmora::FromUtf8(CloudLine(i)) + u"\r\n";
  return text;
}

// The same points, each exact in a float, in a binary file with elements around the vertices.
void WriteBinaryCloud(int points, const std::string& path) {
  std::vector<pelmora::testing::PointForTest> cloud;
  for (int i = 0; i < points; ++i) {
    pelmora::testing::PointForTest p;
    std::sscanf(CloudLine(i).c_str(), "%lf %lf %lf", &p[0], &p[1], &p[2]);
    cloud.push_back(p);
  }
  const std::string bytes = pelmora::testing::ScannerPly<float>(
      cloud, pelmora::testing::PlyEncodingForTest::kLittleEndian, "float");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: dxf_readers_driver example OUT MESH | (cloud|binary) N OUT THREADS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return Usage();
  const std::string kind = argv[1];
  pelmora::ConversionOptions options;
  std::u16string text;
  std::unique_ptr<pelmora::VertexSource> vertices;
  if (kind == "example" && argc == 4) {
    text = std::u16string(kHeader) + u"10.5 -20.25 300.125\r\n-120 40 12\r\n";
    options.OutputPath = argv[2];
    options.Choices.MakeMesh = std::string(argv[3]) == "1";
  } else if ((kind == "cloud" || kind == "binary") && argc == 5) {
    options.OutputPath = argv[3];
    options.Process.Cores = static_cast<unsigned>(std::atoi(argv[4]));
    if (kind == "cloud") {
      text = Cloud(std::atoi(argv[2]));
    } else {
      const std::string ply = options.OutputPath + ".ply";
      WriteBinaryCloud(std::atoi(argv[2]), ply);
      vertices = pelmora::PlyVertexSource::Open(ply);
    }
  } else {
    return Usage();
  }
  pelmora::TextLineSource lines(text);
  const pelmora::ConversionOutcome outcome = vertices
                                                 ? pelmora::RunConversion(*vertices, options)
                                                 : pelmora::RunConversion(lines, options);
  std::printf("%s\n", pelmora::ToUtf8(pelmora::OutcomeMessage(outcome)).c_str());
  return outcome == pelmora::ConversionOutcome::kWritten ? 0 : 1;
}
