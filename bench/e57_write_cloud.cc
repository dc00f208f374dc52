// Writes the cloud of a LAS file made by bench/generate_cloud (LAS 1.2, X, Y, Z and intensity
// of each record) as an E57 file of the same points, for the benchmark that reads both
// (bench/e57_bench.sh): its records split evenly into SCANS scans, each with an identity pose
// (rotation (1, 0, 0, 0), translation 0, as scanner software writes for a registered scan) and
// a compressed-vector section of data packets of about 48 KiB, which cut every bytestream
// anywhere, a value across two packets too, and an index packet after them, as common writers
// do; the XML last. Every page carries its CRC-32C.
//   scaled: cartesianX, Y, Z as ScaledIntegers of the LAS file's scale and offset, their limits
//           the least and greatest raw values (27 bits for the room of generate_cloud at scale
//           0.0001): every coordinate the same number, and the same text, as the LAS file's;
//   float:  cartesianX, Y, Z as Floats of double precision, each the double raw × scale + offset
//           (the same as the LAS reader's, and the same text where its scale is no power of
//           ten, as generate_cloud's las-quarter);
// then intensity, an Integer 0..65535, whose bytestream the reader passes over.
//
//   e57_write_cloud LAS_FILE E57_FILE [scaled|float] [SCANS]
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "e57_write_cloud: %s\n", why.c_str());
  std::exit(1);
}

// CRC-32C (Castagnoli), reflected, of one page's 1020 payload bytes.
class Crc32c {
 public:
  Crc32c() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0x82F63B78u : c >> 1;
      table_[i] = c;
    }
  }
  std::uint32_t Of(const char* bytes, std::size_t size) const {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
      c = table_[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
  }

 private:
  std::array<std::uint32_t, 256> table_;
};

constexpr std::uint64_t kPage = 1024, kPayload = 1020;

std::uint64_t Physical(std::uint64_t logical) {
  return logical / kPayload * kPage + logical % kPayload;
}

// The file's logical bytes, written out a page at a time with each page's checksum (stored most
// significant byte first). Bytes already written can be patched: their page is read back,
// changed and written again with its new checksum.
class PagedWriter {
 public:
  explicit PagedWriter(const std::string& path) : file_(std::fopen(path.c_str(), "w+b")) {
    if (file_ == nullptr) Fail("cannot create " + path);
  }

  std::uint64_t Logical() const { return flushed_ * kPayload + used_; }

  void Write(const char* bytes, std::size_t size) {
    while (size > 0) {
      const std::size_t part = std::min<std::size_t>(size, kPayload - used_);
      std::memcpy(page_.data() + used_, bytes, part);
      used_ += part;
      bytes += part;
      size -= part;
      if (used_ == kPayload) FlushPage();
    }
  }
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  void PadTo4() {
    static const char kZeros[4] = {};
    Write(kZeros, (4 - Logical() % 4) % 4);
  }

  void Patch(std::uint64_t logical, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t i = 0; i < size; ++i, ++logical) {
      const std::uint64_t page = logical / kPayload;
      if (page == flushed_) {
        page_[logical % kPayload] = bytes[i];
        continue;
      }
      std::array<char, kPage> old;
      Seek(page * kPage);
      if (std::fread(old.data(), 1, kPage, file_) != kPage) Fail("cannot read a page back");
      old[logical % kPayload] = bytes[i];
      PutChecksum(old.data());
      Seek(page * kPage);
      if (std::fwrite(old.data(), 1, kPage, file_) != kPage) Fail("cannot write a page");
    }
    Seek(flushed_ * kPage);
  }

  // Zeros up to the end of the last page; returns the file's length.
  std::uint64_t Finish() {
    if (used_ > 0) {
      std::fill(page_.begin() + static_cast<std::ptrdiff_t>(used_), page_.begin() + kPayload, 0);
      FlushPage();
    }
    if (std::fclose(file_) != 0) Fail("cannot close the file");
    return flushed_ * kPage;
  }

 private:
  void Seek(std::uint64_t at) {
    if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) Fail("cannot seek");
  }
  void PutChecksum(char* page) const {
    const std::uint32_t crc = crc_.Of(page, kPayload);
    for (int i = 0; i < 4; ++i) page[kPayload + i] = static_cast<char>(crc >> (24 - 8 * i));
  }
  void FlushPage() {
    PutChecksum(page_.data());
    if (std::fwrite(page_.data(), 1, kPage, file_) != kPage) Fail("cannot write a page");
    ++flushed_;
    used_ = 0;
  }

  std::FILE* file_;
  Crc32c crc_;
  std::array<char, kPage> page_{};
  std::size_t used_ = 0;
  std::uint64_t flushed_ = 0;  // pages written
};

template <class T>
void Put(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // little-endian: this machine's order
  bytes.append(raw, sizeof(T));
}

template <class T>
void PutAt(char* at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

// One field's bytestream: values of `width` bits packed least significant bit first, handed
// out a whole byte at a time, the bits of a value cut off by a packet kept for the next.
class BitStream {
 public:
  explicit BitStream(unsigned width) : width_(width) {}
  void Add(std::uint64_t stored) {
    pending_ |= static_cast<unsigned __int128>(stored) << held_;
    held_ += width_;
    while (held_ >= 8) {
      bytes_ += static_cast<char>(pending_ & 0xFF);
      pending_ >>= 8;
      held_ -= 8;
    }
  }
  void AddBytes(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
  }
  // The last value's bits, the unused high bits zero.
  void Close() {
    if (held_ > 0) bytes_ += static_cast<char>(pending_ & 0xFF);
    held_ = 0;
    pending_ = 0;
  }
  std::string Take() { return std::move(bytes_); }

 private:
  unsigned width_;
  unsigned __int128 pending_ = 0;
  unsigned held_ = 0;
  std::string bytes_;
};

unsigned BitsFor(std::int64_t minimum, std::int64_t maximum) {
  std::uint64_t span = static_cast<std::uint64_t>(maximum) - static_cast<std::uint64_t>(minimum);
  unsigned bits = 0;
  while (span != 0) {
    ++bits;
    span >>= 1;
  }
  return bits;
}

std::string Shortest(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The LAS file of generate_cloud: its header's fields and its records, read a block at a time.
class LasCloud {
 public:
  explicit LasCloud(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ == nullptr) Fail("cannot open " + path);
    char header[227];
    if (std::fread(header, 1, sizeof header, file_) != sizeof header ||
        std::memcmp(header, "LASF", 4) != 0) {
      Fail(path + " is no LAS file");
    }
    std::memcpy(&data_offset_, header + 96, 4);
    std::memcpy(&record_length_, header + 105, 2);
    std::memcpy(&points_, header + 107, 4);
    std::memcpy(scale_, header + 131, 24);
    std::memcpy(offset_, header + 155, 24);
    if (record_length_ < 14) Fail(path + " has records too short for X, Y, Z and intensity");
  }
  ~LasCloud() { std::fclose(file_); }

  std::uint64_t Points() const { return points_; }
  double Scale(int axis) const { return scale_[axis]; }
  double Offset(int axis) const { return offset_[axis]; }

  // Calls `record(x, y, z, intensity)` for records first .. first + count - 1.
  template <class Record>
  void Read(std::uint64_t first, std::uint64_t count, Record record) {
    if (std::fseek(file_, static_cast<long>(data_offset_ + first * record_length_), SEEK_SET) !=
        0) {
      Fail("cannot seek in the LAS file");
    }
    std::vector<char> block(std::size_t{record_length_} * 65536);
    while (count > 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, 65536));
      if (std::fread(block.data(), record_length_, n, file_) != n) Fail("the LAS file is short");
      for (std::size_t i = 0; i < n; ++i) {
        const char* at = block.data() + i * record_length_;
        std::int32_t xyz[3];
        std::uint16_t intensity;
        std::memcpy(xyz, at, 12);
        std::memcpy(&intensity, at + 12, 2);
        record(xyz, intensity);
      }
      count -= n;
    }
  }

 private:
  std::FILE* file_;
  std::uint32_t data_offset_ = 0;
  std::uint16_t record_length_ = 0;
  std::uint32_t points_ = 0;
  double scale_[3] = {};
  double offset_[3] = {};
};

struct WrittenScan {
  std::uint64_t section = 0;  // physical offset
  std::uint64_t records = 0;
  std::int64_t minimum[3], maximum[3];  // raw
};

constexpr int kFields = 4;  // x, y, z, intensity

// Writes records first .. first + count - 1 as one compressed-vector section.
WrittenScan WriteScan(PagedWriter& out, LasCloud& las, std::uint64_t first, std::uint64_t count,
                      bool scaled) {
  WrittenScan scan;
  scan.records = count;
  for (int a = 0; a < 3; ++a) {
    scan.minimum[a] = std::numeric_limits<std::int32_t>::max();
    scan.maximum[a] = std::numeric_limits<std::int32_t>::min();
  }
  las.Read(first, count, [&](const std::int32_t* xyz, std::uint16_t) {
    for (int a = 0; a < 3; ++a) {
      scan.minimum[a] = std::min<std::int64_t>(scan.minimum[a], xyz[a]);
      scan.maximum[a] = std::max<std::int64_t>(scan.maximum[a], xyz[a]);
    }
  });
  if (count == 0) {
    for (int a = 0; a < 3; ++a) scan.minimum[a] = scan.maximum[a] = 0;
  }

  out.PadTo4();
  const std::uint64_t start = out.Logical();
  scan.section = Physical(start);
  std::string header(32, '\0');
  header[0] = 1;  // a compressed-vector section
  out.Write(header);
  const std::uint64_t data_start = Physical(out.Logical());

  unsigned widths[kFields];
  for (int a = 0; a < 3; ++a) {
    widths[a] = scaled ? BitsFor(scan.minimum[a], scan.maximum[a]) : 64;
  }
  widths[3] = 16;
  unsigned record_bits = 0;
  for (const unsigned width : widths) record_bits += width;
  // Packets of about 48 KiB of buffers; an odd number of records, so that values of widths that
  // are not whole bytes run on into the next packet.
  const std::uint64_t per_packet = (48 * 1024 * 8 / record_bits) | 1;
  std::vector<BitStream> streams;
  for (const unsigned width : widths) streams.emplace_back(width);
  std::uint64_t in_packet = 0, written = 0;
  const auto emit_packet = [&] {
    std::string buffers[kFields];
    std::size_t length = 6 + 2 * kFields;
    for (int f = 0; f < kFields; ++f) {
      buffers[f] = streams[f].Take();
      length += buffers[f].size();
    }
    const std::size_t padded = (length + 3) / 4 * 4;
    if (padded > 65536) Fail("a packet would be longer than 64 KiB");
    std::string packet;
    packet += '\1';  // a data packet
    packet += '\0';  // no restart
    Put<std::uint16_t>(packet, static_cast<std::uint16_t>(padded - 1));
    Put<std::uint16_t>(packet, kFields);
    for (const std::string& buffer : buffers) {
      Put<std::uint16_t>(packet, static_cast<std::uint16_t>(buffer.size()));
    }
    for (const std::string& buffer : buffers) packet += buffer;
    packet.resize(padded, '\0');
    out.Write(packet);
    in_packet = 0;
  };
  las.Read(first, count, [&](const std::int32_t* xyz, std::uint16_t intensity) {
    for (int a = 0; a < 3; ++a) {
      if (scaled) {
        streams[a].Add(static_cast<std::uint64_t>(std::int64_t{xyz[a]} - scan.minimum[a]));
      } else {
        const double value = static_cast<double>(xyz[a]) * las.Scale(a) + las.Offset(a);
        streams[a].AddBytes(&value, sizeof value);
      }
    }
    streams[3].Add(intensity);
    ++written;
    if (++in_packet == per_packet && written < count) emit_packet();
  });
  if (count > 0) {
    for (BitStream& stream : streams) stream.Close();
    emit_packet();
  }

  // A leaf index packet of one chunk: all records, from the first data packet.
  const std::uint64_t index = Physical(out.Logical());
  std::string packet;
  packet += '\0';  // an index packet
  packet += '\0';
  Put<std::uint16_t>(packet, 32 - 1);
  Put<std::uint16_t>(packet, 1);  // one entry
  packet.append(10, '\0');        // level 0, reserved
  Put<std::uint64_t>(packet, 0);
  Put<std::uint64_t>(packet, data_start);
  out.Write(packet);

  char fields[24];
  PutAt<std::uint64_t>(fields, out.Logical() - start);  // the section's logical length
  PutAt<std::uint64_t>(fields + 8, data_start);
  PutAt<std::uint64_t>(fields + 16, index);
  out.Patch(start + 8, fields, sizeof fields);
  return scan;
}

std::string ScanXml(const WrittenScan& scan, int number, const LasCloud& las, bool scaled) {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  static const char* const kBounds[3] = {"x", "y", "z"};
  std::string xml = "    <vectorChild type=\"Structure\">\n";
  xml += "      <guid type=\"String\"><![CDATA[{pelmora-bench-scan-" + std::to_string(number) +
         "}]]></guid>\n";
  xml += "      <name type=\"String\"><![CDATA[Scan " + std::to_string(number) + "]]></name>\n";
  xml +=
      "      <pose type=\"Structure\">\n"
      "        <rotation type=\"Structure\">\n"
      "          <w type=\"Float\">1</w>\n"
      "          <x type=\"Float\"/>\n"
      "          <y type=\"Float\"/>\n"
      "          <z type=\"Float\"/>\n"
      "        </rotation>\n"
      "        <translation type=\"Structure\">\n"
      "          <x type=\"Float\"/>\n"
      "          <y type=\"Float\"/>\n"
      "          <z type=\"Float\"/>\n"
      "        </translation>\n"
      "      </pose>\n";
  xml += "      <cartesianBounds type=\"Structure\">\n";
  for (int a = 0; a < 3; ++a) {
    for (const bool high : {false, true}) {
      const double raw = static_cast<double>(high ? scan.maximum[a] : scan.minimum[a]);
      const std::string name = std::string(kBounds[a]) + (high ? "Maximum" : "Minimum");
      xml += "        <" + name + " type=\"Float\">" +
             Shortest(raw * las.Scale(a) + las.Offset(a)) + "</" + name + ">\n";
    }
  }
  xml += "      </cartesianBounds>\n";
  xml += "      <points type=\"CompressedVector\" fileOffset=\"" + std::to_string(scan.section) +
         "\" recordCount=\"" + std::to_string(scan.records) + "\">\n";
  xml += "        <prototype type=\"Structure\">\n";
  for (int a = 0; a < 3; ++a) {
    xml += std::string("          <cartesian") + kAxes[a];
    if (scaled) {
      xml += " type=\"ScaledInteger\" minimum=\"" + std::to_string(scan.minimum[a]) +
             "\" maximum=\"" + std::to_string(scan.maximum[a]) + "\" scale=\"" +
             Shortest(las.Scale(a)) + "\" offset=\"" + Shortest(las.Offset(a)) + "\"/>\n";
    } else {
      xml += " type=\"Float\" precision=\"double\"/>\n";
    }
  }
  xml += "          <intensity type=\"Integer\" minimum=\"0\" maximum=\"65535\"/>\n";
  xml += "        </prototype>\n";
  xml += "        <codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n";
  xml += "      </points>\n";
  xml += "    </vectorChild>\n";
  return xml;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc >= 4 ? argv[3] : "scaled";
  const long scans = argc >= 5 ? std::strtol(argv[4], nullptr, 10) : 1;
  if (argc < 3 || argc > 5 || (kind != "scaled" && kind != "float") || scans < 1 || scans > 1000) {
    std::fprintf(stderr, "usage: e57_write_cloud LAS_FILE E57_FILE [scaled|float] [SCANS]\n");
    return 2;
  }
  const bool scaled = kind == "scaled";
  LasCloud las(argv[1]);
  PagedWriter out(argv[2]);
  std::string header(48, '\0');
  out.Write(header);  // filled in at the end

  std::vector<WrittenScan> written;
  for (long s = 0; s < scans; ++s) {
    const std::uint64_t first =
        las.Points() * static_cast<std::uint64_t>(s) / static_cast<std::uint64_t>(scans);
    const std::uint64_t end =
        las.Points() * static_cast<std::uint64_t>(s + 1) / static_cast<std::uint64_t>(scans);
    written.push_back(WriteScan(out, las, first, end - first, scaled));
  }

  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">\n"
      "  <formatName type=\"String\"><![CDATA[ASTM E57 3D Imaging Data File]]></formatName>\n"
      "  <guid type=\"String\"><![CDATA[{pelmora-bench-cloud}]]></guid>\n"
      "  <versionMajor type=\"Integer\">1</versionMajor>\n"
      "  <versionMinor type=\"Integer\"/>\n"
      "  <e57LibraryVersion type=\"String\"><![CDATA[Pelmora bench/e57_write_cloud]]>"
      "</e57LibraryVersion>\n"
      "  <data3D type=\"Vector\" allowHeterogeneousChildren=\"1\">\n";
  for (std::size_t s = 0; s < written.size(); ++s) {
    xml += ScanXml(written[s], static_cast<int>(s + 1), las, scaled);
  }
  xml +=
      "  </data3D>\n"
      "  <images2D type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n"
      "</e57Root>\n";
  out.PadTo4();
  const std::uint64_t xml_offset = Physical(out.Logical());
  out.Write(xml);

  char fields[40];
  std::memcpy(fields, "ASTM-E57", 8);
  PutAt<std::uint32_t>(fields + 8, 1);  // version 1.0
  PutAt<std::uint32_t>(fields + 12, 0);
  const std::uint64_t pages = (out.Logical() + kPayload - 1) / kPayload;
  PutAt<std::uint64_t>(fields + 16, pages * kPage);
  PutAt<std::uint64_t>(fields + 24, xml_offset);
  out.Patch(0, fields, 32);
  char rest[16];
  PutAt<std::uint64_t>(rest, xml.size());
  PutAt<std::uint64_t>(rest + 8, kPage);
  out.Patch(32, rest, sizeof rest);
  if (out.Finish() != pages * kPage) Fail("the file's length is not the one its header states");
  return 0;
}
