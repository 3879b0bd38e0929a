/*
 * Checks how colour settings load from a profile file, how presets are applied to all sections or
 * to one section, and how settings are saved. ColourKeys pairs each key name with a ColourSettings
 * member pointer. The tests loop over it, so every key is compared without naming each one.
 * Loading falls back to each key's default on a bad value, and saving then loading gives back the
 * same values.
 */
#include "charts/ColourSchemes.h"

#include <gtest/gtest.h>

#include "TestDir.h"
#include "common/ProfileFile.h"

namespace kestrel {
namespace {

TEST(ColourSchemes, DefaultsAreTheBlackSchemeButForPivotsAndSelection) {
  // An empty ProfileFile has no keys, so every field comes out at its default.
  const ColourSettings loaded = LoadColourSettings(ProfileFile());
  ColourSettings black = loaded;
  ApplyPreset(black, ColourPreset::Black);
  for (const ColourKey& k : ColourKeys()) {
    const std::string key = k.key;
    // Only the selection key and the pivot keys may have defaults that differ from the black
    // preset.
    const bool differs = key == "KLINE_COLOR_TSELECT" || key.starts_with("KLINE_COLOR_POVIT");
    // The second pivot key is flagged as differing but holds the same value, so it is checked for
    // equality instead.
    if (key == "KLINE_COLOR_POVIT2") {
      EXPECT_EQ(loaded.*k.field, black.*k.field);  // 65535 in both
    } else {
      EXPECT_EQ(loaded.*k.field != black.*k.field, differs) << key;
    }
    // Every flagged key, including the second pivot, defaults to 65535.
    if (differs) {
      EXPECT_EQ(loaded.*k.field, 65535) << key;
    }
  }
  EXPECT_EQ(loaded.SHAPE_COLOR_WIDTH, 1);
}

// A value that is not a colour keeps the key's default: empty, not a number,
// beyond 24 bits, negative; the shape width only from 1 to 5.
TEST(ColourSchemes, LoadParsesAndFallsBack) {
  const auto dir = test::FreshDir();
  // Lines end in CRLF. The down colour has spaces around it and is still read as 4660. 16777215 is
  // the largest 24-bit value and is accepted, while 16777216 falls back. The width 9 is outside
  // 1..5, so the width stays 1.
  test::WriteFile(dir / "s.ini",
                  "[TICKCOLOR]\r\nTICK_COLOR_BK=16580607\r\nTICK_COLOR_UP=\r\nTICK_COLOR_EQ=red\r\n"
                  "TICK_COLOR_TIME=16777216\r\nTICK_COLOR_INNER=-5\r\nTICK_COLOR_OUTER=12x\r\n"
                  "TICK_COLOR_DOWN= 4660 \r\n[SHAPECOLOR]\r\nSHAPE_COLOR_WIDTH=9\r\n"
                  "[STOCKCOLOR]\r\nSTOCK_COLOR_BK=16777215\r\n");
  const ColourSettings c = LoadColourSettings(ProfileFile::Load(dir / "s.ini"));
  const ColourSettings defaults;
  EXPECT_EQ(c.TICK_COLOR_BK, 16580607);
  EXPECT_EQ(c.TICK_COLOR_UP, defaults.TICK_COLOR_UP);
  EXPECT_EQ(c.TICK_COLOR_EQ, defaults.TICK_COLOR_EQ);
  EXPECT_EQ(c.TICK_COLOR_TIME, defaults.TICK_COLOR_TIME);
  EXPECT_EQ(c.TICK_COLOR_INNER, defaults.TICK_COLOR_INNER);
  EXPECT_EQ(c.TICK_COLOR_OUTER, defaults.TICK_COLOR_OUTER);
  EXPECT_EQ(c.TICK_COLOR_DOWN, 4660);
  EXPECT_EQ(c.SHAPE_COLOR_WIDTH, 1);
  EXPECT_EQ(c.STOCK_COLOR_BK, 16777215);
}

TEST(ColourSchemes, WhitePresetLeavesShapesAlone) {
  ColourSettings c;
  c.SHAPE_COLOR_LINE = 12345;
  c.SHAPE_COLOR_WIDTH = 3;
  // The whole-scheme preset sets every section but SHAPECOLOR, so the shape line keeps 12345.
  ApplyPreset(c, ColourPreset::White);
  EXPECT_EQ(c.TECH_COLOR_BK, 15532031);
  EXPECT_EQ(c.KLINE_COLOR_POVIT5, 16384);
  EXPECT_EQ(c.WAVE_COLOR_FVOL, 16711680);
  EXPECT_EQ(c.SHAPE_COLOR_LINE, 12345);
  // The preset for one section does change the shape colours, but it never touches the width,
  // which stays 3.
  ApplySectionPreset(c, "SHAPECOLOR", ColourPreset::White);
  EXPECT_EQ(c.SHAPE_COLOR_LINE, 33023);
  EXPECT_EQ(c.SHAPE_COLOR_RECT, 32768);
  EXPECT_EQ(c.SHAPE_COLOR_WIDTH, 3);
}

TEST(ColourSchemes, SaveOrderAndRoundTrip) {
  ColourSettings c;
  ApplyPreset(c, ColourPreset::White);
  ProfileFile file;
  SaveColourSettings(c, file);
  const std::string text = file.Serialize();
  // rfind from position 0 tests that the text begins with the KLINECOLOR section and its first
  // key.
  EXPECT_EQ(text.rfind("[KLINECOLOR]\r\nKLINE_COLOR_BK=14478829\r\n", 0), 0u);
  EXPECT_LT(text.find("[TICKCOLOR]"), text.find("[TECHCOLOR]"));
  // The white preset leaves shape colours alone, so the saved shape lines hold the defaults
  // (65280, 65535, width 1) in key order.
  EXPECT_NE(text.find("[SHAPECOLOR]\r\nSHAPE_COLOR_LINE=65280\r\nSHAPE_COLOR_RECT=65535\r\n"
                      "SHAPE_COLOR_WIDTH=1\r\n"),
            std::string::npos);
  const auto dir = test::FreshDir();
  test::WriteFile(dir / "s.ini", text);
  const ColourSettings back = LoadColourSettings(ProfileFile::Load(dir / "s.ini"));
  // Every key read back from the saved text equals the value it was saved with.
  for (const ColourKey& k : ColourKeys()) EXPECT_EQ(back.*k.field, c.*k.field) << k.key;
}

}  // namespace
}  // namespace kestrel
