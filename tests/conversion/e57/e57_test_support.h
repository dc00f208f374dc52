// Reading the E57 test files of tests/data/e57 (see its README) in the E57 reader's tests: their
// points as numbers and texts, and files made from them with changed bytes and fresh checksums.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/messages/errors.h"
#include "conversion/readers/e57/e57_crc32c.h"
#include "conversion/readers/e57/e57_vertex_source.h"
#include "tests/conversion/run_test_support.h"
#include "tests/conversion/vertex_source_test_support.h"

namespace pelmora::testing {

inline std::string E57TestFile(const std::string& name) {
  return std::string(PELMORA_TEST_DATA_DIR) + "/e57/" + name;
}

struct E57Reading {
  std::vector<std::string> lines;  // "X Y Z" per vertex
  std::vector<std::array<double, 3>> points;
  std::uint64_t left_out = 0;
  std::string error;  // the message of the error that ended the reading, if any
};

// Every vertex of the E57 file at `path`, the file read `read_size` bytes at a time.
inline E57Reading ReadE57(const std::string& path, std::size_t read_size = 64 * 1024) {
  E57Reading reading;
  std::string text;
  try {
    const auto source = E57VertexSource::Open(path, read_size);
    text = VertexLinesOf(*source);
    reading.left_out = source->LeftOut();
  } catch (const Exception& error) {
    reading.error = error.what();
    return reading;
  }
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) {
      reading.error = text.substr(begin);
      break;
    }
    std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    if (line.empty()) continue;  // the line of a text without vertices
    std::array<double, 3> point{};
    const char* at = line.data();
    const char* const stop = line.data() + line.size();
    for (double& value : point) {
      while (at < stop && *at == ' ') ++at;
      at = std::from_chars(at, stop, value).ptr;
    }
    reading.lines.push_back(std::move(line));
    reading.points.push_back(point);
  }
  return reading;
}

// The logical bytes of an E57 file (each page's 1020 bytes of content), and a file made of
// logical bytes: padded with zeros to whole pages, each page given its checksum.
inline std::string E57Logical(const std::string& file) {
  std::string logical;
  for (std::size_t page = 0; page + 1024 <= file.size(); page += 1024) {
    logical.append(file, page, 1020);
  }
  return logical;
}

inline std::string E57Physical(std::string logical) {
  logical.resize((logical.size() + 1019) / 1020 * 1020, '\0');
  std::string file;
  for (std::size_t at = 0; at < logical.size(); at += 1020) {
    file.append(logical, at, 1020);
    const std::uint32_t crc =
        Crc32c(reinterpret_cast<const unsigned char*>(logical.data() + at), 1020);
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<char>(crc >> shift));
  }
  return file;
}

inline std::uint64_t Load64(const std::string& bytes, std::size_t at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

inline void Store64(std::string& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline std::uint64_t LogicalOf(std::uint64_t physical) {
  return physical / 1024 * 1020 + physical % 1024;
}

// An E57 file in its parts: the logical bytes before its XML, and its XML, which is the last
// thing in all the test files used here.
struct E57Parts {
  std::string before_xml;
  std::string xml;

  E57Parts() = default;
  explicit E57Parts(const std::string& file) {
    const std::string logical = E57Logical(file);
    const std::uint64_t offset = LogicalOf(Load64(logical, 24));
    before_xml = logical.substr(0, offset);
    xml = logical.substr(offset, Load64(logical, 32));
  }

  // The file again, with its header's lengths set and every page checked.
  std::string File() const {
    std::string logical = before_xml + xml;
    const std::size_t pages = (logical.size() + 1019) / 1020;
    Store64(logical, 16, pages * 1024);
    Store64(logical, 24, before_xml.size() / 1020 * 1024 + before_xml.size() % 1020);
    Store64(logical, 32, xml.size());
    return E57Physical(logical);
  }

  // Replaces the first `from` in the XML by `to`; fails the test when there is none.
  E57Parts& Replace(const std::string& from, const std::string& to) {
    const std::size_t at = xml.find(from);
    if (at == std::string::npos) throw std::runtime_error("no " + from + " in the XML");
    xml.replace(at, from.size(), to);
    return *this;
  }
};

}  // namespace pelmora::testing
