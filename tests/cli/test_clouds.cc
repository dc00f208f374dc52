/*
 * Builds PLY text in memory from one seeded generator that is handed by reference from the cloud
 * builder to the line helpers. Each draw moves that generator on, so adding, dropping or
 * reordering a draw changes the text that follows it. The helpers return lines without a break;
 * the builder appends it.
 */
#include "tests/cli/test_clouds.h"

#include <cstdio>
#include <random>

namespace pelmora::cli_test {
namespace {

std::string Coordinate(std::mt19937& random) {
  const int decimals = 2 + static_cast<int>(random() % 5);
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Fixed-point value in units of 1/scale, below 5001. With two decimals, draws of 1234567 and 78
  // give 123456 + 78 = 123534, printed as 1235.34. The product reaches about 5e12, so it needs 64
  // bits.
  const long long magnitude = static_cast<long long>(random() % 5000000) * scale / 1000 +
                              static_cast<long long>(random() % scale);
  char text[48];
  // The fraction is zero-padded to its full width: a remainder of 5 with three decimals prints as
  // 005.
  std::snprintf(text, sizeof text, "%s%lld.%0*lld", random() % 2 ? "-" : "", magnitude / scale,
                decimals, magnitude % scale);
  return text;
}

std::string OddLine(std::mt19937& random) {
  switch (random() % 8) {
    case 0: return "";
    case 1: return Coordinate(random) + "," + Coordinate(random) + "," + Coordinate(random);
    case 2: return "\"" + Coordinate(random) + "\" " + Coordinate(random) + " " + Coordinate(random);
    case 3: return Coordinate(random) + "\t" + Coordinate(random) + " " + Coordinate(random) + " 255 128 0";
    case 4: return "1.5e3 -2E-2 " + Coordinate(random);
    case 5: return "nan " + Coordinate(random) + " x";
    case 6: return std::string(5000, ' ') + Coordinate(random);
    default: return "  " + Coordinate(random) + "   " + Coordinate(random) + " ";
  }
}

}  // namespace

std::string PlyHeader(std::size_t vertex_count) {
  return "ply\nformat ascii 1.0\nelement vertex " + std::to_string(vertex_count) +
         "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
}

std::string MakeCloud(std::size_t points, std::uint32_t seed, bool odd_lines, LineBreaks breaks) {
  std::mt19937 random(seed);
  std::string text = PlyHeader(points);
  if (breaks != LineBreaks::kLf) {
    // Rewrite the header's breaks too, so the whole file has one style (or a mix).
    std::string header;
    for (char c : text) {
      if (c == '\n') {
        // kMixed takes CR LF here; its breaks vary only after the header.
        header += breaks == LineBreaks::kCr ? "\r" : "\r\n";
      } else {
        header += c;
      }
    }
    text = header;
  }
  static constexpr const char* kMixed[] = {"\n", "\r\n", "\r"};
  for (std::size_t i = 0; i < points; ++i) {
    // An odd line still counts towards the header's vertex count. Without odd_lines nothing is
    // drawn here.
    if (odd_lines && random() % 50 == 0) {
      text += OddLine(random);
    } else {
      text += Coordinate(random) + " " + Coordinate(random) + " " + Coordinate(random);
    }
    switch (breaks) {
      case LineBreaks::kLf: text += "\n"; break;
      case LineBreaks::kCrLf: text += "\r\n"; break;
      case LineBreaks::kCr: text += "\r"; break;
      case LineBreaks::kMixed: text += kMixed[random() % 3]; break;
    }
  }
  return text;
}

std::string Utf16WithMark(std::string_view ascii, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    // The zero high byte goes first in big-endian order: "A" becomes 00 41, otherwise 41 00. This
    // holds only for ASCII input.
    if (big_endian) bytes += '\0';
    bytes += c;
    if (!big_endian) bytes += '\0';
  }
  return bytes;
}

}  // namespace pelmora::cli_test
