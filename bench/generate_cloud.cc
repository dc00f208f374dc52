// Writes a realistic point cloud of any size: a scanned room corner (floor, two walls, a table)
// in millimetres about the scanner. As ASCII PLY: two to six decimals, the seven-line header.
// As binary PLY: little-endian float x, y, z under a header with a comment, as mesh tools export
// (binary-double: the same as doubles). As an XYZ table: the ASCII cloud's lines without its
// header (csv: the same lines with commas, under the header line "x,y,z"). As LAS 1.2, point data format 1 (with GPS time), scale 0.0001 (four decimals, as many as
// the ASCII cloud's on average), offsets 0: the same points to a ten-thousandth of a millimetre
// (las-quarter: scale 0.00025, which is no power of ten, so each coordinate is written as the
// shortest text of its double). Deterministic for a seed, and fast: five million points in about
// a second.
//
//   generate_cloud POINTS [SEED] [binary|binary-double|xyz|csv|las|las-quarter] > cloud
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>

namespace {

// splitmix64: tiny, fast, and the same sequence on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }  // [0, 1)
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  double Noise(double size) { return (Unit() + Unit() - 1.0) * size; }  // triangular, ±size

 private:
  std::uint64_t state_;
};

struct Point {
  double x, y, z;
};

// The room, in millimetres from the room's corner on the floor.
constexpr double kRoomX = 4200, kRoomY = 3600, kWallHeight = 2600;
constexpr double kTableX0 = 1800, kTableX1 = 3000, kTableY0 = 1200, kTableY1 = 2000;
constexpr double kTableHeight = 740, kLegRadius = 25, kLegInset = 60;
constexpr Point kScanner = {1750.0, 1420.0, 1380.0};  // coordinates are written about it
constexpr double kScannerNoise = 1.5;

Point SamplePoint(Random& random) {
  for (;;) {
    const double pick = random.Unit();
    Point p;
    if (pick < 0.40) {  // floor; mostly hidden under the table from the scanner
      p = {random.Between(0, kRoomX), random.Between(0, kRoomY), 0};
      const bool under_table =
          p.x > kTableX0 && p.x < kTableX1 && p.y > kTableY0 && p.y < kTableY1;
      if (under_table && random.Unit() < 0.85) continue;
    } else if (pick < 0.62) {  // wall along Y at x = 0
      p = {0, random.Between(0, kRoomY), random.Between(0, kWallHeight)};
    } else if (pick < 0.84) {  // wall along X at y = 0
      p = {random.Between(0, kRoomX), 0, random.Between(0, kWallHeight)};
    } else if (pick < 0.96) {  // table top
      p = {random.Between(kTableX0, kTableX1), random.Between(kTableY0, kTableY1), kTableHeight};
    } else {  // one of four legs
      const int leg = static_cast<int>(random.Next() % 4);
      const double cx = leg % 2 ? kTableX1 - kLegInset : kTableX0 + kLegInset;
      const double cy = leg / 2 ? kTableY1 - kLegInset : kTableY0 + kLegInset;
      const double angle = random.Between(0, 2 * std::numbers::pi);
      p = {cx + kLegRadius * std::cos(angle), cy + kLegRadius * std::sin(angle),
           random.Between(0, kTableHeight - 20)};
    }
    return {p.x - kScanner.x + random.Noise(kScannerNoise),
            p.y - kScanner.y + random.Noise(kScannerNoise),
            p.z - kScanner.z + random.Noise(kScannerNoise)};
  }
}

// Appends `value` with exactly `decimals` decimals ("-12.50"), in integer arithmetic.
char* WriteFixed(double value, int decimals, char* out) {
  static constexpr long long kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  long long scaled = std::llround(value * static_cast<double>(kScale[decimals]));
  if (scaled < 0) {
    *out++ = '-';
    scaled = -scaled;
  }
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0 || count <= decimals);
  while (count > decimals) *out++ = digits[--count];
  *out++ = '.';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The binary cloud: the same points as float32 or float64, little-endian (this machine's order).
template <class Float>
int WriteBinary(unsigned long long points, Random& random) {
  const char* const type = sizeof(Float) == 4 ? "float" : "double";
  std::printf("ply\nformat binary_little_endian 1.0\ncomment generate_cloud, millimetres\n"
              "element vertex %llu\nproperty %s x\nproperty %s y\nproperty %s z\n"
              "end_header\n",
              points, type, type, type);
  constexpr std::size_t kRecords = 1 << 18;
  constexpr std::size_t kRecord = 3 * sizeof(Float);
  std::string block(kRecords * kRecord, '\0');
  std::size_t held = 0;
  for (unsigned long long i = 0; i < points; ++i) {
    const Point p = SamplePoint(random);
    random.Next();  // as the ASCII cloud draws its decimals, so both hold the same points
    const Float xyz[3] = {static_cast<Float>(p.x), static_cast<Float>(p.y),
                          static_cast<Float>(p.z)};
    std::memcpy(block.data() + held * kRecord, xyz, kRecord);
    if (++held == kRecords) {
      std::fwrite(block.data(), kRecord, held, stdout);
      held = 0;
    }
  }
  std::fwrite(block.data(), kRecord, held, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Appends `value`'s bytes, little-endian (this machine's order).
template <class T>
void Put(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

// The LAS cloud: a 227-byte LAS 1.2 header, no variable-length records, 28-byte records, the
// same scale on every axis.
int WriteLas(unsigned long long points, double scale, Random& random) {
  constexpr std::uint16_t kRecord = 28;
  std::string header = "LASF";
  Put<std::uint16_t>(header, 0);  // file source ID
  Put<std::uint16_t>(header, 0);  // global encoding
  header.append(16, '\0');        // project ID
  header += '\1';
  header += '\2';
  header.append("OTHER").append(27, '\0');
  header.append("generate_cloud").append(18, '\0');
  Put<std::uint16_t>(header, 1);
  Put<std::uint16_t>(header, 2024);
  Put<std::uint16_t>(header, 227);
  Put<std::uint32_t>(header, 227);  // offset to point data
  Put<std::uint32_t>(header, 0);    // variable-length records
  header += '\1';                   // point data format
  Put<std::uint16_t>(header, kRecord);
  Put<std::uint32_t>(header, static_cast<std::uint32_t>(points));
  Put<std::uint32_t>(header, static_cast<std::uint32_t>(points));
  for (int i = 0; i < 4; ++i) Put<std::uint32_t>(header, 0);
  for (int i = 0; i < 3; ++i) Put(header, scale);
  for (int i = 0; i < 3; ++i) Put(header, 0.0);
  const double extents[6] = {kRoomX, -kRoomX, kRoomY, -kRoomY, kWallHeight, -kWallHeight};
  for (const double extent : extents) Put(header, extent);
  std::fwrite(header.data(), 1, header.size(), stdout);

  std::string block;
  for (unsigned long long i = 0; i < points; ++i) {
    const Point p = SamplePoint(random);
    random.Next();  // as the ASCII cloud draws its decimals, so both hold the same points
    for (const double value : {p.x, p.y, p.z}) {
      Put(block, static_cast<std::int32_t>(std::llround(value / scale)));
    }
    Put<std::uint16_t>(block, static_cast<std::uint16_t>(i));  // intensity
    block += '\x09';                                           // return 1 of 1
    block += '\x02';                                           // ground
    block += '\0';                                             // scan angle
    block += '\0';                                             // user data
    Put<std::uint16_t>(block, 1);                              // point source ID
    Put(block, 1.0e5 + static_cast<double>(i) * 1e-5);         // GPS time
    if (block.size() >= (4 << 20)) {
      std::fwrite(block.data(), 1, block.size(), stdout);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 4 ? argv[3] : "ascii";
  if (argc < 2 || argc > 4 ||
      (kind != "ascii" && kind != "binary" && kind != "binary-double" && kind != "xyz" &&
       kind != "csv" && kind != "las" && kind != "las-quarter")) {
    std::fprintf(stderr,
                 "usage: generate_cloud POINTS [SEED] [binary|binary-double|xyz|csv|las|las-quarter]"
                 " > cloud\n");
    return 2;
  }
  const unsigned long long points = std::strtoull(argv[1], nullptr, 10);
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  Random random(seed);
  if (kind == "binary") return WriteBinary<float>(points, random);
  if (kind == "binary-double") return WriteBinary<double>(points, random);
  if (kind == "las") return WriteLas(points, 0.0001, random);
  if (kind == "las-quarter") return WriteLas(points, 0.00025, random);

  if (kind == "ascii") {
    std::printf("ply\nformat ascii 1.0\nelement vertex %llu\nproperty float x\n"
                "property float y\nproperty float z\nend_header\n",
                points);
  }
  if (kind == "csv") std::printf("x,y,z\n");
  const char separator = kind == "csv" ? ',' : ' ';
  constexpr std::size_t kBlock = 4 << 20;
  std::string block(kBlock + 256, '\0');
  char* const begin = block.data();
  char* out = begin;
  for (unsigned long long i = 0; i < points; ++i) {
    const Point p = SamplePoint(random);
    const int decimals = 2 + static_cast<int>(random.Next() % 5);
    out = WriteFixed(p.x, decimals, out);
    *out++ = separator;
    out = WriteFixed(p.y, decimals, out);
    *out++ = separator;
    out = WriteFixed(p.z, decimals, out);
    *out++ = '\n';
    if (static_cast<std::size_t>(out - begin) >= kBlock) {
      std::fwrite(begin, 1, static_cast<std::size_t>(out - begin), stdout);
      out = begin;
    }
  }
  std::fwrite(begin, 1, static_cast<std::size_t>(out - begin), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
