// Writes the DXF files that the reader checks read back:
//   dxf_readers_driver example OUT.dxf MESH(0|1)   the worked example of two points
//   dxf_readers_driver cloud N OUT.dxf THREADS     a generated cloud of N points, grid on
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/conversion_run.h"
#include "conversion/errors.h"
#include "conversion/line_source.h"

namespace {

const char16_t kHeader[] =
    u"ply\r\nformat ascii 1.0\r\nelement vertex 2\r\nproperty float x\r\nproperty float y\r\n"
    u"property float z\r\nend_header\r\n";

// X spans -100.25..99.25, Y -31.5..67.5, Z 0..9: the frame reaches 150 in X, 100 in Y, Z -10.
std::u16string Cloud(int points) {
  std::u16string text = kHeader;
  for (int i = 0; i < points; ++i) {
    const std::string line = std::to_string((i % 200) - 100) + ".25 " +
                             std::to_string((i % 50) * 2 - 31) + ".5 " + std::to_string(i % 10);
    text += pelmora::FromUtf8(line) + u"\r\n";
  }
  return text;
}

int Usage() {
  std::fprintf(stderr, "usage: dxf_readers_driver example OUT MESH | cloud N OUT THREADS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return Usage();
  const std::string kind = argv[1];
  pelmora::ConversionOptions options;
  std::u16string text;
  if (kind == "example" && argc == 4) {
    text = std::u16string(kHeader) + u"10.5 -20.25 300.125\r\n-120 40 12\r\n";
    options.OutputPath = argv[2];
    options.MakeMesh = std::string(argv[3]) == "1";
  } else if (kind == "cloud" && argc == 5) {
    text = Cloud(std::atoi(argv[2]));
    options.OutputPath = argv[3];
    options.Threads = static_cast<unsigned>(std::atoi(argv[4]));
  } else {
    return Usage();
  }
  pelmora::TextLineSource lines(text);
  const pelmora::ConversionOutcome outcome = pelmora::RunConversion(lines, options);
  std::printf("%s\n", pelmora::ToUtf8(pelmora::OutcomeMessage(outcome)).c_str());
  return outcome == pelmora::ConversionOutcome::kWritten ? 0 : 1;
}
