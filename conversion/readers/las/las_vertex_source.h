// A LAS file (versions 1.0 to 1.4, point data formats 0 to 10, uncompressed) as the vertices a
// run reads: each point's X, Y and Z made coordinates by the header's scales and offsets (see
// las_coordinate.h), in file order. Points are read a large block at a time; memory stays about
// one block however many points the file holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "conversion/files/byte_stream.h"
#include "conversion/files/read_only_file.h"
#include "conversion/input/vertex_source.h"
#include "conversion/readers/las/las_coordinate.h"
#include "conversion/readers/las/las_header.h"

namespace pelmora {

class LasVertexSource : public VertexSource {
 public:
  // Reads the header of `file` from its first byte, where the file must stand; the file must
  // outlive the source. Throws ELasError for a file that is no LAS file, a LAZ file, or a header
  // that breaks the format (see ReadLasHeader), and EFOpenError when the file cannot be read.
  // The file is read `block_size` bytes at a time; tests cut records anywhere.
  static std::unique_ptr<LasVertexSource> Open(
      ReadOnlyFile& file, std::size_t block_size = ByteStream::kDefaultBlockSize);
  // The same for the file at `path`, which the source opens (EFOpenError when it cannot).
  static std::unique_ptr<LasVertexSource> Open(
      const std::string& path, std::size_t block_size = ByteStream::kDefaultBlockSize);
  ~LasVertexSource() override;

  // Throws ELasError where the file ends before its point count.
  bool NextBlock(VertexBlock& block, std::size_t max_vertices) override;
  std::uint64_t LeftOut() const override { return left_out_; }
  AttributeKinds Attributes() const override;
  void KeepAttributes() override { keep_attributes_ = true; }

  // The points the header counts.
  std::uint64_t DeclaredVertices() const { return header_.PointCount; }
  const LasHeader& Header() const { return header_; }
  // For a regular file of `size` bytes that stays as it is, before any block was read: throws
  // the ELasError that reading all its points would throw, where the file ends before them,
  // without reading them.
  void CheckPointsFit(std::uint64_t size) const;

 private:
  LasVertexSource(std::unique_ptr<ReadOnlyFile> owned, ReadOnlyFile& file, std::size_t block_size);

  // Adds the vertices of `count` whole records at `records` to `block`.
  void AddRecords(const char* records, std::size_t count, VertexBlock& block);
  // The same with each vertex's attributes beside it.
  void AddRecordsWithAttributes(const char* records, std::size_t count, VertexBlock& block);
  void AddTexts(const char* record, VertexBlock& block);
  void AddDoubles(const char* record, VertexBlock& block);

  std::unique_ptr<ReadOnlyFile> owned_;  // when the source opened the file itself
  ByteStream stream_;
  LasHeader header_;
  LasAxis axes_[3];
  // What the blocks hold: every axis a scaled decimal, their units; none exact, the doubles as
  // records; else texts, exact decimals and the shortest texts of doubles.
  VertexBlock::Kind kind_ = VertexBlock::Kind::kTexts;
  std::uint64_t read_ = 0;  // records read so far
  std::uint64_t left_out_ = 0;
  bool keep_attributes_ = false;
};

}  // namespace pelmora
