// LAZ through the door every input goes through: read with --read laz, or found by its content
// with --read any, a LAZ file gives the DXF of its LAS twin byte for byte, its coordinates made
// by the LAS reader's rule; a damaged one is refused with the decoder's reason as a LAS error.
#include <gtest/gtest.h>

#include <string>

#include "conversion/readers/las/las_header.h"
#include "conversion/readers/open_input.h"
#include "tests/conversion/laz/laz_test_files.h"
#include "tests/conversion/run_test_support.h"
#include "tests/conversion/vertex_source_test_support.h"

namespace pelmora {
namespace {

using testing::ConvertSource;
using testing::LazTestFile;
using testing::ScratchFolder;
using testing::WriteFile;

std::string DataPath(const std::string& name) {
  return std::string(PELMORA_TEST_DATA_DIR) + "/laz/" + name;
}

// The DXF of what the door opens from `path`, or the message of its error.
std::string Dxf(const std::string& path, Reading reading, unsigned threads) {
  try {
    std::unique_ptr<OpenedInput> input = OpenInput(path, reading, 1252);
    VertexSource* vertices = input->Vertices();
    if (vertices == nullptr) return "no vertices";
    ScratchFolder folder;
    return ConvertSource(*vertices, folder, threads);
  } catch (const Exception& error) {
    return error.what();
  }
}

TEST(LazDoorTest, ALazFileGivesTheDxfOfItsLasTwin) {
  const struct {
    const char* laz;
    const char* las;
  } pairs[] = {
      {"point-time-color.laz", "point-time-color.las"},
      {"1_4_w_evlr.laz", "1_4_w_evlr.las"},
      {"simple.copc.laz", "simple.copc.decoded.las"},
      {"no-points-1.3.laz", "no-points-1.3.las"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.laz);
    const std::string laz = Dxf(DataPath(pair.laz), Reading::kLaz, 1);
    EXPECT_EQ(Dxf(DataPath(pair.laz), Reading::kAny, 2), laz);
    EXPECT_EQ(Dxf(DataPath(pair.las), Reading::kLas, 1), laz);
    EXPECT_NE(laz.find("\nEOF"), std::string::npos) << laz.substr(0, 200);
  }
}

TEST(LazDoorTest, ADamagedLazFileIsRefusedAsALasFile) {
  ScratchFolder folder;
  std::string bytes = LazTestFile("point10.laz");
  bytes.resize(bytes.size() / 2);
  WriteFile(folder / "cut.laz", bytes);
  for (const Reading reading : {Reading::kLaz, Reading::kAny}) {
    try {
      OpenInput(folder / "cut.laz", reading, 1252);
      ADD_FAILURE() << "opened";
    } catch (const ELasError& error) {
      EXPECT_NE(std::string(error.what()).find("LAZ"), std::string::npos) << error.what();
    }
  }
  // --read laz on a LAS file: it has no LASzip record.
  EXPECT_NE(Dxf(DataPath("point10.las"), Reading::kLaz, 1).find("LASzip"), std::string::npos);
}

// autzen_trim.laz's three chunks decoded ahead on threads of the reader's own (one thread) or on
// the run's workers: the same DXF whatever the count, and a damaged middle chunk refused with
// the same reason at every count, the DXF never written.
TEST(LazDoorTest, ChunksDecodedOnTheRunsWorkersGiveTheSameDxf) {
  const std::string whole = Dxf(DataPath("autzen_trim.laz"), Reading::kLaz, 1);
  ASSERT_NE(whole.find("\nEOF"), std::string::npos) << whole.substr(0, 200);
  for (const unsigned threads : {2u, 3u, 4u}) {
    EXPECT_EQ(Dxf(DataPath("autzen_trim.laz"), Reading::kLaz, threads), whole) << threads;
  }

  std::string bytes = LazTestFile("autzen_trim.laz");
  LazMemorySource memory(bytes);
  const LazPointReader reader(memory);
  const LazChunkTable& table = reader.ChunkTable();
  ASSERT_EQ(table.Chunks.size(), 3u);
  const std::uint64_t second = table.FirstChunk + table.Chunks[0].Bytes;
  for (std::uint64_t i = second + 1000; i < second + 3000; ++i) bytes[i] = '\0';
  ScratchFolder folder;
  WriteFile(folder / "damaged.laz", bytes);
  const std::string refusal = Dxf(folder / "damaged.laz", Reading::kLaz, 1);
  EXPECT_NE(refusal.find("LAZ"), std::string::npos) << refusal.substr(0, 200);
  for (const unsigned threads : {2u, 4u}) {
    EXPECT_EQ(Dxf(folder / "damaged.laz", Reading::kLaz, threads), refusal) << threads;
  }
}

}  // namespace
}  // namespace pelmora
