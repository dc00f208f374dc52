// What the XML says of one scan (a child of data3D): its pose, where its points are and how
// many, and the fields of its records in the order of their bytestreams.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pelmora {

enum class E57FieldType : std::uint8_t { kInteger, kScaledInteger, kFloat, kString };

// What a field means to the reader; every other field is read past.
enum class E57Role : std::uint8_t {
  kOther,
  kCartesianX,
  kCartesianY,
  kCartesianZ,
  kRange,
  kAzimuth,
  kElevation,
  kCartesianInvalidState,
  kSphericalInvalidState,
};

struct E57Field {
  std::string Path;  // in the prototype, "cartesianX" or "a/b" for a nested one
  E57FieldType Type = E57FieldType::kFloat;
  E57Role Role = E57Role::kOther;
  // An Integer's or a ScaledInteger's raw limits; its value is raw × Scale + Offset.
  std::int64_t Minimum = std::numeric_limits<std::int64_t>::min();
  std::int64_t Maximum = std::numeric_limits<std::int64_t>::max();
  double Scale = 1;
  double Offset = 0;
  bool Single = false;  // a Float of single precision
  // Bits of one value in its bytestream: an integer's width (0 for a constant field), 32 or 64
  // for a Float; 0 for a String, whose values have lengths of their own.
  unsigned Bits = 64;
};

// The transform from the scan's own coordinates to the file's: a rotation quaternion (w, x, y,
// z), then a translation.
struct E57Pose {
  double Rotation[4] = {1, 0, 0, 0};
  double Translation[3] = {0, 0, 0};
  bool Identity() const {
    return Rotation[0] == 1 && Rotation[1] == 0 && Rotation[2] == 0 && Rotation[3] == 0 &&
           Translation[0] == 0 && Translation[1] == 0 && Translation[2] == 0;
  }
};

struct E57Scan {
  E57Pose Pose;
  std::uint64_t RecordCount = 0;
  std::uint64_t FileOffset = 0;  // physical, of its compressed vector section
  std::vector<E57Field> Fields;  // in bytestream order
  bool Spherical = false;        // its coordinates are range, azimuth and elevation
  // The fields of x, y and z (or range, azimuth, elevation) and of the invalid state, -1 for none.
  int Coordinate[3] = {-1, -1, -1};
  int InvalidState = -1;
};

}  // namespace pelmora
