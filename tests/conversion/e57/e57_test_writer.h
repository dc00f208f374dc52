// A small E57 writer for the reader's tests: one scan of the given prototype, whose bytestreams
// are given whole and cut into data packets, so that a test can make what no file of the test
// set holds (a restarted stream, a constant coordinate, integer coordinates, codecs, values
// outside their limits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/conversion/e57/e57_test_support.h"

namespace pelmora::testing {

// `values` packed `bits` bits each, least significant bit first.
inline std::string PackBits(const std::vector<std::uint64_t>& values, unsigned bits) {
  std::string bytes((values.size() * bits + 7) / 8, '\0');
  std::uint64_t at = 0;
  for (const std::uint64_t value : values) {
    for (unsigned b = 0; b < bits; ++b, ++at) {
      if ((value >> b) & 1) bytes[at / 8] = static_cast<char>(bytes[at / 8] | 1 << (at % 8));
    }
  }
  return bytes;
}

struct E57TestScan {
  std::string prototype;  // the XML of the prototype's children
  std::string codecs;     // the XML of the codecs' children
  std::string pose;       // the XML of a pose element, if any
  std::uint64_t records = 0;
  // Per packet, the buffer of each field, and whether the packet restarts the streams.
  std::vector<std::vector<std::string>> packets;
  std::vector<bool> restarts;
};

// The streams of one packet of every field: `streams[f]` cut into `parts` nearly equal pieces.
inline std::vector<std::vector<std::string>> CutStreams(const std::vector<std::string>& streams,
                                                        std::size_t parts) {
  std::vector<std::vector<std::string>> packets(parts);
  for (const std::string& stream : streams) {
    for (std::size_t p = 0; p < parts; ++p) {
      const std::size_t begin = stream.size() * p / parts;
      const std::size_t end = stream.size() * (p + 1) / parts;
      packets[p].push_back(stream.substr(begin, end - begin));
    }
  }
  return packets;
}

inline std::string E57FileOf(const E57TestScan& scan) {
  std::string logical(48, '\0');
  logical.replace(0, 8, "ASTM-E57");
  logical[8] = 1;
  logical[41] = 4;  // page size 1024
  const std::size_t section = logical.size();
  logical.append(32, '\0');
  logical[section] = 1;
  const std::size_t data = logical.size();
  for (std::size_t p = 0; p < scan.packets.size(); ++p) {
    const std::vector<std::string>& buffers = scan.packets[p];
    std::string packet(6 + 2 * buffers.size(), '\0');
    packet[0] = 1;
    packet[1] = p < scan.restarts.size() && scan.restarts[p] ? 1 : 0;
    packet[4] = static_cast<char>(buffers.size());
    for (std::size_t f = 0; f < buffers.size(); ++f) {
      packet[6 + 2 * f] = static_cast<char>(buffers[f].size());
      packet[7 + 2 * f] = static_cast<char>(buffers[f].size() >> 8);
    }
    for (const std::string& buffer : buffers) packet += buffer;
    packet.resize((packet.size() + 3) / 4 * 4, '\0');
    packet[2] = static_cast<char>(packet.size() - 1);
    packet[3] = static_cast<char>((packet.size() - 1) >> 8);
    logical += packet;
  }
  Store64(logical, section + 8, logical.size() - section);
  Store64(logical, section + 16, data / 1020 * 1024 + data % 1020);
  E57Parts parts;
  parts.before_xml = logical;
  parts.xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">"
      "<data3D type=\"Vector\"><vectorChild type=\"Structure\">" +
      scan.pose + "<points type=\"CompressedVector\" fileOffset=\"48\" recordCount=\"" +
      std::to_string(scan.records) + "\"><prototype type=\"Structure\">" + scan.prototype +
      "</prototype><codecs type=\"Vector\">" + scan.codecs +
      "</codecs></points></vectorChild></data3D></e57Root>\n";
  return parts.File();
}

}  // namespace pelmora::testing
