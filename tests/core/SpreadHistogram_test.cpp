#include "charts/SpreadHistogram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ChartReferences.h"
#include "RecordingCanvas.h"
#include "app/AppSettings.h"
#include "charts/ColourSchemes.h"
#include "tradingday/DayFigures.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

using test::RecordingCanvas;
using Op = RecordingCanvas::Op;

// Three pixels a minute from x = 65; 200 rows between y = 24 and 224, the
// zero line at 124.
constexpr int32_t kW = 975;
constexpr int32_t kH = 249;
constexpr double kZero = 124;

class SpreadHistogram : public ::testing::Test {
 protected:
  // Index entries a minute apart from 09:00 with these spreads, the first
  // `released` of them released.
  void Entries(const std::vector<float>& spreads, int32_t released, float spreadMax) {
    for (size_t i = 0; i < spreads.size(); ++i) {
      _IndexRecord& r = day->indexRecords[i];
      char time[16];
      std::snprintf(time, sizeof time, "%02zu%02zu0000", 9 + i / 60, i % 60);
      r.time = time;
      r.value = 8000;
      r.spread = spreads[i];
    }
    day->indexCount = static_cast<int32_t>(spreads.size());
    day->indexCursor = released;
    day->spreadMax = spreadMax;
  }
  AnalysisChartInput Input() const { return {*day, colours, settings, kW, kH, 0, running}; }
  RecordingCanvas Full() {
    RecordingCanvas c;
    DrawSpreadHistogram(c, Input(), drawn);
    return c;
  }
  RecordingCanvas Overlay() {
    RecordingCanvas c;
    DrawSpreadOverlay(c, Input(), drawn);
    return c;
  }

  std::unique_ptr<TradingDay> day = [] {
    auto d = std::make_unique<TradingDay>();
    test::SetChartReferences(*d);
    return d;
  }();
  ColourSettings colours;
  AppSettings settings;
  bool running = true;
  int32_t drawn = -1;
};

TEST_F(SpreadHistogram, FrameScaleAndTitle) {
  Entries({0, 0, 3}, 3, 10);
  const RecordingCanvas c = Full();
  ASSERT_EQ(c.calls.front().op, Op::Fill);
  EXPECT_EQ(c.calls.front().colour, colours.TECH_COLOR_BK);
  const auto* title = c.FindText("價差柱狀圖");
  ASSERT_NE(title, nullptr);
  EXPECT_DOUBLE_EQ(title->x1, (kW - 75) / 300.0 * 135 + 65 - 33);
  EXPECT_EQ(title->colour, colours.TECH_COLOR_TITLE);
  const auto lines = c.Of(Op::Line);
  ASSERT_GE(lines.size(), 5u);
  // Top, left, right, bottom at 1.5 pixels, then the zero line.
  EXPECT_DOUBLE_EQ(lines[0].y1, 24);
  EXPECT_EQ(lines[0].alpha, 218);
  EXPECT_DOUBLE_EQ(lines[1].x1, 55);
  EXPECT_DOUBLE_EQ(lines[2].x1, kW - 10);
  EXPECT_DOUBLE_EQ(lines[3].y1, kH - 25);
  for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(lines[i].width, 1.5) << i;
  EXPECT_DOUBLE_EQ(lines[4].y1, kZero);
  EXPECT_EQ(lines[4].colour, colours.TECH_COLOR_EQUAL);

  const struct {
    const char* text;
    double y;
    int32_t colour;
  } labels[] = {{"10", 9, colours.TECH_COLOR_HIGH},
                {"0", kZero - 15, colours.TECH_COLOR_DATE},
                {"-10", kH - 40, colours.TECH_COLOR_LOW}};
  for (const auto& l : labels) {
    const auto* label = c.FindText(l.text);
    ASSERT_NE(label, nullptr) << l.text;
    EXPECT_DOUBLE_EQ(label->x1, 0);
    EXPECT_DOUBLE_EQ(label->y1, l.y) << l.text;
    EXPECT_EQ(label->colour, l.colour) << l.text;
    EXPECT_EQ(label->size, 16) << l.text;
  }
  // The hour lines and their labels, as the trend charts have them.
  EXPECT_EQ(c.Of(Op::Dashed).size(), 5u);
  EXPECT_NE(c.FindText("10:00"), nullptr);

  day->futuresTop = 10000;
  EXPECT_EQ(Full().FindText("10")->size, 15);
}

TEST_F(SpreadHistogram, BarsInWholePointsFromTheThirdEntry) {
  // S = 10: ten rows a point. Entries 0 and 1 have no bar.
  Entries({9, 9, 5.9f, -7.9f, 0.4f, -0.9f, 10}, 7, 10);
  const RecordingCanvas c = Full();
  const auto rects = c.Of(Op::Rect);
  struct Bar {
    double l, t, r, b;
    int32_t colour;
  } expected[] = {
      // 5.9 counts 5: 50 rows down to the zero line, from entry 1's x to entry 2's.
      {113, 75, 116, 124, colours.TECH_COLOR_LINE1},
      // -7.9 counts -7: from the zero line down 70 - 1 rows.
      {116, 124, 119, 192, colours.TECH_COLOR_LINE2},
      // 0.4 and -0.9 count 0: no bar. 10 fills the band from y = 25.
      {125, 25, 128, 124, colours.TECH_COLOR_LINE1},
  };
  ASSERT_EQ(rects.size(), std::size(expected));
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_DOUBLE_EQ(rects[i].x1, expected[i].l) << i;
    EXPECT_DOUBLE_EQ(rects[i].y1, expected[i].t) << i;
    EXPECT_DOUBLE_EQ(rects[i].x2, expected[i].r) << i;
    EXPECT_DOUBLE_EQ(rects[i].y2, expected[i].b) << i;
    EXPECT_EQ(rects[i].colour, expected[i].colour) << i;
  }
  EXPECT_EQ(drawn, 6);
  // The hour lines stay over the bars.
  size_t lastBar = 0, firstHour = 0;
  for (size_t i = 0; i < c.calls.size(); ++i) {
    if (c.calls[i].op == Op::Rect) lastBar = i;
    if (c.calls[i].op == Op::Dashed && firstHour == 0) firstHour = i;
  }
  EXPECT_GT(firstHour, lastBar);
}

TEST_F(SpreadHistogram, SpreadOfMinusSevenPointNineCountsSevenForRangeAndBar) {
  Entries({0, 0, 0, 0, 0}, 3, 0);
  day->indexRecords[2].value = 7999.9f;
  UpdateSpread(*day, 7992);  // the futures against the newest released entry
  EXPECT_EQ(day->spreadMax, 7);
  EXPECT_TRUE(day->spreadMaxChanged);
  EXPECT_NEAR(day->indexRecords[3].spread, -7.9, 1e-3);
  day->indexCursor = 4;  // entry 3 released
  const RecordingCanvas c = Full();
  ASSERT_NE(c.FindText("7"), nullptr);
  ASSERT_NE(c.FindText("-7"), nullptr);
  const auto rects = c.Of(Op::Rect);
  ASSERT_EQ(rects.size(), 1u);
  // Seven points reach one row short of the frame's bottom: 7 * 200 / 14 - 1 rows.
  EXPECT_DOUBLE_EQ(rects[0].y1, kZero);
  EXPECT_DOUBLE_EQ(rects[0].y2, kZero + 99 - 1);
  EXPECT_LT(rects[0].y2, kH - 25);
}

TEST_F(SpreadHistogram, NoBarsWithoutRangeSessionOrThirdEntry) {
  struct Case {
    const char* name;
    float spreadMax;
    bool running;
    int32_t released;
  } cases[] = {
      {"S = 0", 0, true, 5},
      {"S below a point", 0.5f, true, 5},
      {"no session", 5, false, 5},
      {"two entries", 5, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entries({3, 3, 3, 3, 3}, c.released, c.spreadMax);
    running = c.running;
    const RecordingCanvas full = Full();
    EXPECT_TRUE(full.Of(Op::Rect).empty());
    EXPECT_EQ(full.Of(Op::Dashed).size(), 5u);
    EXPECT_TRUE(Overlay().Of(Op::Rect).empty());
    if (c.spreadMax < 1) {
      // Top, middle and bottom all read 0.
      int zeros = 0;
      for (const std::string& t : full.Texts()) zeros += t == "0";
      EXPECT_EQ(zeros, 3);
    }
  }
}

TEST_F(SpreadHistogram, OverlayAddsTheNewEntriesAndTheHourLinesTheyCover) {
  // Around 10:00 (x = 290): entries 58 to 61 end at x = 287, 290, 293.
  std::vector<float> spreads(70);
  for (size_t i = 0; i < spreads.size(); ++i) spreads[i] = (i % 2 == 0) ? 4.5f : -3.2f;
  Entries(spreads, 59, 6);
  const RecordingCanvas before = Full();
  EXPECT_EQ(drawn, 58);
  day->indexCursor = 62;
  const RecordingCanvas overlay = Overlay();
  EXPECT_EQ(drawn, 61);
  const auto rects = overlay.Of(Op::Rect);
  const auto whole = Full().Of(Op::Rect);
  ASSERT_EQ(rects.size(), 3u);
  ASSERT_GE(whole.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const auto& w = whole[whole.size() - 3 + i];
    EXPECT_DOUBLE_EQ(rects[i].x1, w.x1) << i;
    EXPECT_DOUBLE_EQ(rects[i].y1, w.y1) << i;
    EXPECT_DOUBLE_EQ(rects[i].y2, w.y2) << i;
    EXPECT_EQ(rects[i].colour, w.colour) << i;
  }
  const auto hours = overlay.Of(Op::Dashed);
  ASSERT_EQ(hours.size(), 1u);
  EXPECT_DOUBLE_EQ(hours[0].x1, 290);
  EXPECT_EQ(overlay.calls.back().op, Op::Dashed);
  // Nothing new, nothing drawn.
  drawn = 61;
  EXPECT_TRUE(Overlay().calls.empty());
}

}  // namespace
}  // namespace kestrel
