// A scan's compressed vector section: its 32-byte header (section id 1, its logical length, the
// physical offset of its first data packet), then packets of 4-byte aligned lengths up to 64 KiB:
// data packets, whose buffers (one per field of the prototype) continue each field's bytestream,
// and index and ignored packets, read past. The wanted fields' buffers are gathered a packet at
// a time, as values are asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "conversion/readers/e57/e57_bytestream.h"
#include "conversion/readers/e57/e57_pages.h"
#include "conversion/readers/e57/e57_scan.h"

namespace pelmora {

class E57Section {
 public:
  // Reads and checks the section header of `scan` (numbered `scan_number` from 1 in messages),
  // whose fields `wanted` (indices into its Fields, each of 1 bit or more) are to be read.
  // Throws E57Error for a section that is not a compressed vector section or lies outside the
  // file.
  E57Section(E57Pages& pages, const E57Scan& scan, std::uint64_t scan_number,
             const std::vector<int>& wanted);

  // Reads packets until each wanted field has `values` whole values, or the section ends.
  // Throws E57Error for a packet that breaks the format: of an unknown type, running past the
  // section, with another number of bytestreams than the prototype has fields, or buffers
  // running past the packet; and for bytestreams so far out of step that one holds more than
  // any real file makes it.
  void Fill(std::uint64_t values);

  // The bytestream of wanted field `field` (an index into the scan's Fields).
  E57Bytestream& Stream(int field) { return *streams_[static_cast<std::size_t>(field)]; }

 private:
  // Reads the next packet; false at the end of the section.
  bool NextPacket();
  [[noreturn]] void Refuse(std::u16string_view problem) const;

  E57Pages& pages_;
  std::uint64_t scan_number_;
  std::size_t field_count_;
  std::vector<std::unique_ptr<E57Bytestream>> streams_;  // per field, null for the unwanted
  std::vector<int> wanted_;
  std::uint64_t position_ = 0;  // logical, of the next packet
  std::uint64_t end_ = 0;       // logical, of the section
  std::vector<unsigned char> packet_;
};

}  // namespace pelmora
