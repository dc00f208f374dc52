// Writes a realistic PLY point cloud of any size: a scanned room corner (floor, two walls, a
// table) in millimetres about the scanner. As ASCII: two to six decimals, the seven-line header.
// As binary: little-endian float x, y, z under a header with a comment, as mesh tools export.
// Deterministic for a seed, and fast: five million points in about a second.
//
//   generate_cloud POINTS [SEED] [binary] > cloud.ply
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

// The binary cloud: the same points as float32, little-endian (this machine's order).
int WriteBinary(unsigned long long points, Random& random) {
  std::printf("ply\nformat binary_little_endian 1.0\ncomment generate_cloud, millimetres\n"
              "element vertex %llu\nproperty float x\nproperty float y\nproperty float z\n"
              "end_header\n",
              points);
  constexpr std::size_t kRecords = 1 << 18;
  std::string block(kRecords * 12, '\0');
  std::size_t held = 0;
  for (unsigned long long i = 0; i < points; ++i) {
    const Point p = SamplePoint(random);
    random.Next();  // as the ASCII cloud draws its decimals, so both hold the same points
    const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y),
                          static_cast<float>(p.z)};
    std::memcpy(block.data() + held * 12, xyz, 12);
    if (++held == kRecords) {
      std::fwrite(block.data(), 12, held, stdout);
      held = 0;
    }
  }
  std::fwrite(block.data(), 12, held, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool binary = argc == 4 && std::strcmp(argv[3], "binary") == 0;
  if (argc < 2 || argc > 4 || (argc == 4 && !binary)) {
    std::fprintf(stderr, "usage: generate_cloud POINTS [SEED] [binary] > cloud.ply\n");
    return 2;
  }
  const unsigned long long points = std::strtoull(argv[1], nullptr, 10);
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  Random random(seed);
  if (binary) return WriteBinary(points, random);

  std::printf("ply\nformat ascii 1.0\nelement vertex %llu\nproperty float x\nproperty float y\n"
              "property float z\nend_header\n",
              points);
  constexpr std::size_t kBlock = 4 << 20;
  std::string block(kBlock + 256, '\0');
  char* const begin = block.data();
  char* out = begin;
  for (unsigned long long i = 0; i < points; ++i) {
    const Point p = SamplePoint(random);
    const int decimals = 2 + static_cast<int>(random.Next() % 5);
    out = WriteFixed(p.x, decimals, out);
    *out++ = ' ';
    out = WriteFixed(p.y, decimals, out);
    *out++ = ' ';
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
