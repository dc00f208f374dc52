// The ACI palette, the nearest index to a colour, and the layers of LAS classes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "conversion/shaping/aci_palette.h"
#include "conversion/shaping/class_layers.h"

namespace pelmora::shaping {
namespace {

// Red goes to bits 16 to 23, green to 8 to 15 and blue to the lowest eight, so a colour compares
// with the 0xRRGGBB numbers of the rows.
std::uint32_t Packed(Rgb c) { return (std::uint32_t{c.Red} << 16) | (c.Green << 8) | c.Blue; }

TEST(AciPaletteTest, HoldsTheStatedColours) {
  struct Row {
    int index;
    std::uint32_t rgb;
  };
  // The standard colours, a hue's ten shades and the grey ramp, as ezdxf lists them (the whole
  // table is compared with ezdxf's by shaping_palette_matches_ezdxf).
  for (const Row& row :
       {Row{1, 0xFF0000}, Row{2, 0xFFFF00}, Row{3, 0x00FF00}, Row{4, 0x00FFFF}, Row{5, 0x0000FF},
        Row{6, 0xFF00FF}, Row{7, 0xFFFFFF}, Row{8, 0x808080}, Row{9, 0xC0C0C0}, Row{10, 0xFF0000},
        Row{11, 0xFF7F7F}, Row{12, 0xA50000}, Row{19, 0x261313}, Row{140, 0x00BFFF},
        Row{249, 0x581317}, Row{250, 0x000000}, Row{251, 0x656565}, Row{254, 0xCCCCCC},
        Row{255, 0xFFFFFF}}) {
    EXPECT_EQ(Packed(AciColour(row.index)), row.rgb) << row.index;
  }
}

TEST(AciPaletteTest, NearestIndexIsTheLowestOfTheLeastSquaredDistance) {
  struct Row {
    Rgb colour;
    int expected;
  };
  // Near misses are measured too: {250, 5, 3} is 25 + 25 + 9 = 59 from index 1, and {100, 100,
  // 100} is 3 from index 251, which is 101 in each part.
  for (const Row& row : {Row{{255, 0, 0}, 1},      // 1 and 10 are both red: the lower
                         Row{{255, 255, 255}, 7},  // 7 and 255 are both white
                         Row{{0, 0, 0}, 250},      // the only black
                         Row{{250, 5, 3}, 1}, Row{{128, 128, 128}, 8}, Row{{0, 191, 255}, 140},
                         Row{{100, 100, 100}, 251}}) {
    EXPECT_EQ(NearestAci(row.colour), row.expected)
        << int{row.colour.Red} << "," << int{row.colour.Green} << "," << int{row.colour.Blue};
  }
  // Against a search of the test's own, on random colours.
  std::mt19937 random(62);
  for (int i = 0; i < 3000; ++i) {
    const Rgb colour{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random())};
    int best = 0;
    // Negative means that no index has been measured yet, so the first one is taken whatever its
    // distance.
    long best_distance = -1;
    for (int index = 1; index <= 255; ++index) {
      const Rgb c = AciColour(index);
      const long dr = c.Red - colour.Red, dg = c.Green - colour.Green, db = c.Blue - colour.Blue;
      const long distance = dr * dr + dg * dg + db * db;
      // Strictly less, so that a tie leaves the lower index in place: for pure red, index 10 does
      // not replace index 1.
      if (best_distance < 0 || distance < best_distance) best = index, best_distance = distance;
    }
    ASSERT_EQ(NearestAci(colour), best);
  }
}

TEST(ClassLayersTest, LayerNamesAreValidR12NamesThatSortByClass) {
  struct Row {
    int class_value;
    unsigned minor;
    const char* layer;
    int colour;
  };
  // The minor version chooses the name: class 8 is a model key point at 2 and reserved at 4. The
  // class is padded to three digits, so that text order is number order, with LAS002 before
  // LAS016.
  for (const Row& row :
       {Row{0, 4, "LAS000_CREATED_NEVER_CLASSIFIED", 8}, Row{2, 4, "LAS002_GROUND", 34},
        Row{6, 2, "LAS006_BUILDING", 1}, Row{8, 4, "LAS008_RESERVED", 7},
        Row{8, 2, "LAS008_MODEL_KEY_POINT", 7}, Row{12, 3, "LAS012_OVERLAP_POINTS", 7},
        Row{16, 4, "LAS016_WIRE_STRUCTURE_CONNECTOR", 50}, Row{16, 0, "LAS016_RESERVED", 7},
        Row{18, 4, "LAS018_HIGH_NOISE", 6}, Row{19, 4, "LAS019_RESERVED", 7},
        Row{63, 4, "LAS063_RESERVED", 7}, Row{64, 4, "LAS064_USER_DEFINABLE", 7},
        Row{255, 1, "LAS255_USER_DEFINABLE", 7}}) {
    SCOPED_TRACE(row.layer);
    const auto value = static_cast<std::uint8_t>(row.class_value);
    EXPECT_EQ(LasClassLayer(value, row.minor), row.layer);
    EXPECT_EQ(LasClassColour(value, row.minor), row.colour);
  }
  for (const unsigned minor : {0u, 1u, 2u, 3u, 4u}) {
    // A new set for each minor version: names must differ between the classes of one version, but
    // may recur in another.
    std::set<std::string> layers;
    for (int value = 0; value < 256; ++value) {
      const std::string layer = LasClassLayer(static_cast<std::uint8_t>(value), minor);
      EXPECT_TRUE(IsValidR12LayerName(layer)) << layer;
      // The second member is false when the name was already there, that is, when two classes
      // share a layer.
      EXPECT_TRUE(layers.insert(layer).second) << layer;
      const int colour = LasClassColour(static_cast<std::uint8_t>(value), minor);
      EXPECT_TRUE(colour >= 1 && colour <= 255) << layer;
    }
  }
}

TEST(ClassLayersTest, ValidR12NamesAreShortAndPlain) {
  EXPECT_TRUE(IsValidR12LayerName("0"));
  EXPECT_TRUE(IsValidR12LayerName("a$-_Z9"));
  // 31 characters is the longest name allowed, and "LAS016_WIRE_STRUCTURE_CONNECTOR" uses them
  // all; a longer class name would fail.
  EXPECT_TRUE(IsValidR12LayerName(std::string(31, 'X')));
  // The last name is given its length of 3, since a string made from the bare literal would end
  // before the zero byte and be the valid "A".
  for (const std::string& name :
       {std::string(), std::string(32, 'X'), std::string("A B"), std::string("A.B"),
        std::string("A/B"), std::string("\xE5\x9C\xB0"), std::string("A*"),
        std::string("A\0B", 3)}) {
    EXPECT_FALSE(IsValidR12LayerName(name)) << name;
  }
}

}  // namespace
}  // namespace pelmora::shaping
