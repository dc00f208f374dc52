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

}  // namespace
}  // namespace pelmora
