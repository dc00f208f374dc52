// PLY files written by the tests themselves, in ASCII or binary of either byte order, with the
// extra properties and elements real files carry; and the seven-line ASCII text that should
// convert to the same DXF.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pelmora::testing {

enum class PlyEncodingForTest { kAscii, kLittleEndian, kBigEndian };

inline const char* FormatLine(PlyEncodingForTest encoding) {
  switch (encoding) {
    case PlyEncodingForTest::kAscii:
      return "format ascii 1.0\n";
    case PlyEncodingForTest::kLittleEndian:
      return "format binary_little_endian 1.0\n";
    case PlyEncodingForTest::kBigEndian:
      return "format binary_big_endian 1.0\n";
  }
  return "";
}

// A body written value by value: ASCII words (the shortest texts) with a blank between and a
// line break after each record, or the values' bytes in the chosen order.
class PlyBodyWriter {
 public:
  explicit PlyBodyWriter(PlyEncodingForTest encoding) : encoding_(encoding) {}

  template <class T>
  PlyBodyWriter& Value(T value) {
    if (encoding_ == PlyEncodingForTest::kAscii) {
      char text[64];
      char* end;
      if constexpr (sizeof(T) == 1) {
        end = std::to_chars(text, text + sizeof text, static_cast<int>(value)).ptr;
      } else {
        end = std::to_chars(text, text + sizeof text, value).ptr;
      }
      if (!record_start_) bytes_ += ' ';
      bytes_.append(text, end);
    } else {
      char raw[sizeof(T)];
      std::memcpy(raw, &value, sizeof(T));
      if (encoding_ == PlyEncodingForTest::kBigEndian) {
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
      }
      bytes_.append(raw, sizeof(T));
    }
    record_start_ = false;
    return *this;
  }

  PlyBodyWriter& EndRecord() {
    if (encoding_ == PlyEncodingForTest::kAscii) bytes_ += '\n';
    record_start_ = true;
    return *this;
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  PlyEncodingForTest encoding_;
  std::string bytes_;
  bool record_start_ = true;
};

template <class T>
std::string ShortestText(T value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

using PointForTest = std::array<double, 3>;

// A scanner's file: two "material" records (one with a list) before the vertices; vertices of
// y, x (type T), a float normal, a confidence byte, z (type T); a face element after them.
template <class T>
std::string ScannerPly(const std::vector<PointForTest>& points, PlyEncodingForTest encoding,
                       const char* type_name) {
  std::string text = "ply\n";
  text += FormatLine(encoding);
  text += "comment written by the tests\nelement material 2\nproperty uchar red\n";
  text += "property list uchar float weights\n";
  text += "element vertex " + std::to_string(points.size()) + "\n";
  text += std::string("property ") + type_name + " y\nproperty " + type_name + " x\n";
  text += "obj_info the normal comes between\nproperty float nx\nproperty uchar confidence\n";
  text += std::string("property ") + type_name + " z\n";
  text += "element face 2\nproperty list uchar int vertex_indices\nend_header\n";
  PlyBodyWriter body(encoding);
  body.Value<std::uint8_t>(200).Value<std::uint8_t>(2).Value(0.25f).Value(-1.5f).EndRecord();
  body.Value<std::uint8_t>(10).Value<std::uint8_t>(0).EndRecord();
  for (std::size_t i = 0; i < points.size(); ++i) {
    body.Value(static_cast<T>(points[i][1])).Value(static_cast<T>(points[i][0]));
    body.Value(0.5f)
        .Value<std::uint8_t>(static_cast<std::uint8_t>(i))
        .Value(static_cast<T>(points[i][2]));
    body.EndRecord();
  }
  body.Value<std::uint8_t>(3).Value(0).Value(1).Value(2).EndRecord();
  body.Value<std::uint8_t>(4).Value(0).Value(1).Value(2).Value(3).EndRecord();
  return text + body.Bytes();
}

// The seven-line ASCII text whose vertex lines are the shortest texts of the points as type T:
// what the default path reads.
template <class T>
std::string SevenLinePly(const std::vector<PointForTest>& points) {
  std::string text = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(points.size()) +
                     "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
  for (const PointForTest& p : points) {
    text += ShortestText(static_cast<T>(p[0])) + " " + ShortestText(static_cast<T>(p[1])) + " " +
            ShortestText(static_cast<T>(p[2])) + "\n";
  }
  return text;
}

}  // namespace pelmora::testing
