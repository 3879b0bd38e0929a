/*
 * Checks how keyboard keys map to chart actions for each view mode, on press or on release, how
 * menu command ids lead to a chart, a mode and a checked setting, and how ReadAppSettings holds
 * chart values in range. Effects are compared as an action with a value, where an empty effect
 * means the key does nothing.
 */
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "charts/ChartCommands.h"
#include "charts/ChartKeys.h"
#include "common/ProfileFile.h"

namespace kestrel {
namespace {

using A = ChartKeyAction;

// K-line modes 7 to 10 zoom and move on the press only, and Ctrl widens a move from 1 to 20 bars.
// Trend modes act on release: Up and Down pick a stock in mode 6. Left and Right walk modes 1, 2,
// 5 and 6, with 3 going left to 1 and 4 going right to 5, and stop at either end. The number keys
// pick modes 7 to 10, and F1, F3 and F4 pick modes 1, 5 and 6.
TEST(ChartKeys, EachKeyOnPressOrRelease) {
  struct Case {
    ChartKey key;
    bool ctrl;
    bool press;
    int32_t mode;
    ChartKeyEffect effect;
  } cases[] = {
      // K-line windows move and zoom on the press only.
      {ChartKey::Up, false, true, 8, {A::ZoomIn, 0}},
      {ChartKey::Plus, false, true, 7, {A::ZoomIn, 0}},
      {ChartKey::Down, false, true, 9, {A::ZoomOut, 0}},
      {ChartKey::Minus, false, true, 10, {A::ZoomOut, 0}},
      {ChartKey::Left, false, true, 8, {A::Move, -1}},
      {ChartKey::Left, true, true, 8, {A::Move, -20}},
      {ChartKey::Right, true, true, 8, {A::Move, 20}},
      {ChartKey::Left, false, false, 8, {}},
      {ChartKey::Up, false, false, 8, {}},
      // Trend modes: stock selection and mode walks on the release.
      {ChartKey::Up, false, false, 6, {A::SelectStock, -1}},
      {ChartKey::Down, false, false, 6, {A::SelectStock, 1}},
      {ChartKey::Up, false, true, 6, {}},
      {ChartKey::Up, false, false, 1, {}},
      {ChartKey::Left, false, false, 6, {A::SetMode, 5}},
      {ChartKey::Left, false, false, 5, {A::SetMode, 2}},
      {ChartKey::Left, false, false, 3, {A::SetMode, 1}},
      {ChartKey::Left, false, false, 1, {}},
      {ChartKey::Right, false, false, 1, {A::SetMode, 2}},
      {ChartKey::Right, false, false, 4, {A::SetMode, 5}},
      {ChartKey::Right, false, false, 5, {A::SetMode, 6}},
      {ChartKey::Right, false, false, 6, {}},
      {ChartKey::Q, false, false, 8, {A::ToggleQuery, 0}},
      {ChartKey::One, false, false, 1, {A::SetMode, 7}},
      {ChartKey::Four, false, false, 1, {A::SetMode, 10}},
      {ChartKey::F1, false, false, 9, {A::SetMode, 1}},
      {ChartKey::F3, false, false, 1, {A::SetMode, 5}},
      {ChartKey::F4, false, false, 1, {A::SetMode, 6}},
      {ChartKey::F4, false, true, 1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChartKeyEffectFor(c.key, c.ctrl, c.press, c.mode), c.effect)
        << static_cast<int>(c.key) << " mode " << c.mode << (c.press ? " press" : " release");
}

TEST(ChartKeys, F2ThreeTimesFromFuturesWalksTheIndexCharts) {
  int32_t mode = 1;
  std::vector<int32_t> seen;
  for (int i = 0; i < 4; ++i) {
    // Feeding each result back in shows F2 cycling 2, 3, 4, and from outside that cycle, as from 1
    // or 8, it starts at 2.
    mode = ChartKeyEffectFor(ChartKey::F2, false, false, mode).value;
    seen.push_back(mode);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 4, 2}));
  EXPECT_EQ(ChartKeyEffectFor(ChartKey::F2, false, false, 8).value, 2);
}

TEST(ChartCommands, IdsReachTheirChartAndSetting) {
  // An empty profile gives the default settings, which the checks below change one field at a
  // time.
  AppSettings s = ReadAppSettings(ProfileFile());
  const auto dayK1 = FindChartCommand(32929);
  ASSERT_TRUE(dayK1);
  EXPECT_EQ(dayK1->chart, 0);
  EXPECT_EQ(dayK1->value, 7);
  const auto stock2 = FindChartCommand(32833);
  ASSERT_TRUE(stock2);
  EXPECT_EQ(stock2->chart, 1);
  EXPECT_EQ(ModeCommandId(1, 7), 32860);
  EXPECT_FALSE(FindChartCommand(32788));

  s.DRAW2_VIEWMODE = 6;
  EXPECT_TRUE(ChartCommandChecked(*stock2, s));
  EXPECT_FALSE(ChartCommandChecked(*dayK1, s));
  s.DRAW1_KLINENOVOL = 1;
  EXPECT_TRUE(ChartCommandChecked(*FindChartCommand(32936), s));
  // With DRAW1_KLINENOVOL set, chart I's mode 9 has no volume band, while chart II's has one.
  EXPECT_FALSE(WithVolumeBand(s, 0, 9));
  EXPECT_TRUE(WithVolumeBand(s, 1, 9));
  EXPECT_FALSE(WithVolumeBand(s, 1, 3));  // sector charts have none
  s.DRAW2_FTXVOLRATIO = 40;
  s.DRAW2_KLINEVOLRATIO = 20;
  // Chart II takes its ratio from DRAW2_FTXVOLRATIO in mode 1 and from DRAW2_KLINEVOLRATIO in mode
  // 8.
  EXPECT_EQ(VolumeBandRatio(s, 1, 1), 40);
  EXPECT_EQ(VolumeBandRatio(s, 1, 8), 20);  // the K-lines have their own ratio
  // The query's text size is shared; chart II's menu owns it.
  EXPECT_EQ(FindChartCommand(33108)->chart, 1);
  // Command 33108 belongs to chart II only, so chart I's id list never holds it.
  const std::vector<int32_t> one = ChartCommandIds(0);
  EXPECT_EQ(std::count(one.begin(), one.end(), 33108), 0);
}

// Volume ratios are clamped to 10..50, so 95 gives 50, 0 gives 10 and 25 is kept. An out-of-range
// DRAW2_VIEWMODE falls back to 1 and TECH_VIEWMODE to 0.
TEST(ChartSettings, ValuesTheChartsCannotUseAreHeldInRange) {
  ProfileFile file;
  file.Set("UI", "DRAW1_FTXVOLRATIO", "95");
  file.Set("UI", "DRAW2_TXVOLRATIO", "0");
  file.Set("UI", "DRAW1_STOCKVOLRATIO", "25");
  file.Set("UI", "DRAW2_VIEWMODE", "11");
  file.Set("UI", "TECH_VIEWMODE", "7");
  const AppSettings s = ReadAppSettings(file);
  EXPECT_EQ(s.DRAW1_FTXVOLRATIO, 50);
  EXPECT_EQ(s.DRAW2_TXVOLRATIO, 10);
  EXPECT_EQ(s.DRAW1_STOCKVOLRATIO, 25);
  EXPECT_EQ(s.DRAW2_VIEWMODE, 1);
  EXPECT_EQ(s.TECH_VIEWMODE, 0);
}

}  // namespace
}  // namespace kestrel
