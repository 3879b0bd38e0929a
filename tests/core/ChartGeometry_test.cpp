/*
 * Pins down the pixel geometry shared by the charts: the rectangle for each target, the session
 * time axis and its hour grid, the band bottoms and grid divisions, the symmetric price scale, the
 * scale and volume label formats and the volume band mapping. Every check compares a function's
 * result with fixed numbers for one chart size.
 */
#include <gtest/gtest.h>

#include "charts/ChartGeometry.h"

namespace kestrel {
namespace {

TEST(ChartGeometry, RectanglesOfTheThreeTargets) {
  EXPECT_EQ(ChartRectFor(kTargetChart1, 600, 400), (ChartRect{1, 23, 600, 378}));
  EXPECT_EQ(ChartRectFor(kTargetChart2, 600, 400), (ChartRect{1, 23, 600, 378}));
  EXPECT_EQ(ChartRectFor(kTargetAnalysis, 600, 400), (ChartRect{1, 1, 600, 400}));
}

// At width 375 the axis runs 1 px per unit from 65 (0) to 365 (300). SlotX divides its argument by
// 3 (45 to 15 gives 80), and seconds count from 08:45, so 900 s gives 80 and 13:00:00 (255 min)
// gives 320.
TEST(ChartGeometry, SessionAxisOf375PixelsIs300Wide) {
  struct Case {
    double got;
    double want;
  } cases[] = {
      {SessionX(375, 0), 65},
      {SessionX(375, 15), 80},
      {SessionX(375, 255), 320},
      {SessionX(375, 300), 365},
      {SlotX(375, 45), 80},
      {SlotX(375, 900), 365},
      {SessionXSeconds(375, 900), 80},  // 09:00:00
      {SessionXSeconds(375, SessionSecondsOf("13000000")), 320},
      {TitleX(375), 167},
      {TitleX(375, 120), 152},
      {StockTitleX(375), 137},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want);
}

TEST(ChartGeometry, SessionSecondsReadSixDigits) {
  // The count starts at 08:45:00 and reads hhmmss, ignoring later digits, so "09000125" is 15·60+1
  // = 901.
  EXPECT_EQ(SessionSecondsOf("084500"), 0);
  EXPECT_EQ(SessionSecondsOf("09000125"), 901);
  EXPECT_EQ(SessionSecondsOf("0844"), -60);  // seconds missing read 0
}

TEST(ChartGeometry, HourGridLabelsSitLeftOfTheirLines) {
  const auto marks = HourGrid(375);
  // The 09:00 label sits 22 px left of its line at 80, and the 13:00 label 20 px left of 320.
  EXPECT_DOUBLE_EQ(marks[0].x, 80);
  EXPECT_DOUBLE_EQ(marks[0].labelX, 58);
  EXPECT_EQ(marks[0].label, "09:00");
  EXPECT_DOUBLE_EQ(marks[4].x, 320);
  EXPECT_DOUBLE_EQ(marks[4].labelX, 300);
  EXPECT_EQ(marks[4].label, "13:00");
}

TEST(ChartGeometry, BandBottomAndGridDivisions) {
  // The same 534 height ends at 250 with a volume band and at 509 without.
  EXPECT_DOUBLE_EQ(BandBottom(534, true, 50), 250);
  EXPECT_DOUBLE_EQ(BandBottom(534, false, 50), 509);
  struct Case {
    double h;
    bool volume;
    int32_t n;
  } cases[] = {
      {801, true, 10},  {800, true, 8},  {546, true, 8},  {545, true, 6},  {10, true, 6},
      {501, false, 10}, {500, false, 8}, {231, false, 8}, {230, false, 6},
  };
  // With volume, heights above 800 give 10 divisions, above 545 give 8 and any lower height gives
  // 6. Without volume the steps fall at 500 and 230.
  for (const Case& c : cases)
    EXPECT_EQ(GridDivisions(c.h, c.volume), c.n) << c.h << (c.volume ? " with volume" : "");
}

TEST(ChartGeometry, HalfRangeIsRaisedToTheMinimum) {
  // A quiet day within +-60 shows R +- 60; a wider one its larger side.
  EXPECT_DOUBLE_EQ(HalfRange(8030, 7980, 8000, 60), 60);
  EXPECT_DOUBLE_EQ(HalfRange(8060, 8000, 8000, 60), 60);
  // 8000−7920 = 80 beats 10 above and the 60 minimum, so the result is 80.
  EXPECT_DOUBLE_EQ(HalfRange(8010, 7920, 8000, 60), 80);
  EXPECT_DOUBLE_EQ(HalfRange(8075, 7990, 8000, 60), 75);
  EXPECT_DOUBLE_EQ(HalfRange(1.3, 0.5, 1.0, 1.0), 1.0);
}

TEST(ChartGeometry, SymmetricScaleMapsReferenceToTheMiddleLine) {
  // The reference sits midway, (24+250)/2 = 137. A scale is unusable with a zero half range or a
  // bottom at or above the top line of 24.
  const PriceScale s = SymmetricScale(8000, 60, 250);
  EXPECT_TRUE(s.Usable());
  EXPECT_DOUBLE_EQ(s.Y(8060), 24);
  EXPECT_DOUBLE_EQ(s.Y(8000), 137);
  EXPECT_DOUBLE_EQ(s.Y(7940), 250);
  EXPECT_FALSE(SymmetricScale(8000, 0, 250).Usable());  // no extreme yet
  EXPECT_FALSE(SymmetricScale(8000, 60, 24).Usable());  // no band height
  EXPECT_FALSE(SymmetricScale(8000, 60, -10).Usable());
}

TEST(ChartGeometry, ScaleValueFormats) {
  struct Case {
    double value;
    ScaleFormat format;
    const char* text;
  } cases[] = {
      {8060, ScaleFormat::Integer, "8060"},       {7999.9, ScaleFormat::IndexPoints, "7999"},
      {312.45, ScaleFormat::OneDecimal, "312.4"}, {45.65, ScaleFormat::StockLabel, " 45.65"},
      {123.5, ScaleFormat::StockLabel, " 123.5"}, {45.6, ScaleFormat::StockGrid, "45.60"},
      {512, ScaleFormat::StockGrid, "512.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatScaleValue(c.value, c.format), c.text);
  // Labels of 10000 and up use a smaller size, and smaller again for the second flag.
  EXPECT_EQ(ScaleLabelSize(9999, false), 16);
  EXPECT_EQ(ScaleLabelSize(10000, false), 15);
  EXPECT_EQ(ScaleLabelSize(10000, true), 14);
}

TEST(ChartGeometry, VolumeBandAndLabels) {
  // Volume 0 sits at 500 and the 1500 maximum at 400, so 750 lands at 450. A zero maximum makes
  // the band unusable.
  const VolumeBand band{400, 500, 1500};
  EXPECT_TRUE(band.Usable());
  EXPECT_DOUBLE_EQ(band.Y(1500), 400);
  EXPECT_DOUBLE_EQ(band.Y(750), 450);
  EXPECT_FALSE((VolumeBand{400, 500, 0}).Usable());
  EXPECT_EQ(FormatVolumeLabel(1250).text, "1250");
  // Values below 1000 are padded to five characters, and 10000 and up use size 11.
  EXPECT_EQ(FormatVolumeLabel(999).text, "  999");
  EXPECT_EQ(FormatVolumeLabel(9999).size, 12);
  EXPECT_EQ(FormatVolumeLabel(10000).size, 11);
  EXPECT_EQ(TextPixelHeight(11), 14);
  EXPECT_EQ(TextPixelHeight(16), 21);
}

}  // namespace
}  // namespace kestrel
