#include "charts/AnalysisChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "app/AppSettings.h"
#include "charts/ChartGeometry.h"
#include "charts/ColourSchemes.h"
#include "charts/SpreadHistogram.h"
#include "common/ProfileFile.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

using test::RecordingCanvas;
using Op = RecordingCanvas::Op;

// 300 pixels of slots; 200 rows of scale from y = 23 to 222, two per KD unit.
constexpr int32_t kW = 395;
constexpr int32_t kH = 234;

// Line colours of their own (the defaults share red with the left edge).
ColourSettings LineColours() {
  ColourSettings c;
  c.TECH_COLOR_LINE1 = 0x6433C8;  // red 200, green 51, blue 100
  c.TECH_COLOR_LINE2 = 0x0A14FA;  // red 250, green 20, blue 10
  return c;
}

struct Values {
  float k = 0, d = 0, dif = 0, macd = 0;
};

class AnalysisChart : public ::testing::Test {
 protected:
  // The series of the K-line mode holds `values`; chart II's window starts at
  // `first` and holds `visible` bars (all of them when negative).
  void Bars(const std::vector<Values>& values, int32_t first = 0, int32_t visible = -1) {
    KLineSeries& s = day->Series(PeriodOfMode(klineMode));
    s.bars.clear();
    for (const Values& v : values) {
      _KLINEDATA bar;
      bar.k = v.k;
      bar.d = v.d;
      bar.dif = v.dif;
      bar.macd = v.macd;
      s.bars.push_back(bar);
    }
    s.firstBar[1] = first;
    s.visibleBars[1] = visible < 0 ? static_cast<int32_t>(values.size()) : visible;
  }
  AnalysisChartInput Input() const { return {*day, colours, settings, kW, kH, klineMode, true}; }
  RecordingCanvas KD() const {
    RecordingCanvas c;
    DrawKDChart(c, Input());
    return c;
  }
  RecordingCanvas Macd() {
    RecordingCanvas c;
    DrawMacdChart(c, Input(), macdRange);
    return c;
  }
  std::vector<RecordingCanvas::Call> LinesIn(const RecordingCanvas& c, int32_t colour) const {
    std::vector<RecordingCanvas::Call> out;
    for (const auto& call : c.Of(Op::Line))
      if (call.colour == colour) out.push_back(call);
    return out;
  }
  std::vector<RecordingCanvas::Call> Titles(const RecordingCanvas& c) const {
    std::vector<RecordingCanvas::Call> out;
    for (const auto& call : c.Of(Op::Text))
      if (call.text.find("指標") != std::string::npos) out.push_back(call);
    return out;
  }

  std::unique_ptr<TradingDay> day = std::make_unique<TradingDay>();
  ColourSettings colours = LineColours();
  AppSettings settings = ReadAppSettings(ProfileFile());
  int32_t klineMode = 8;
  float macdRange = -1;  // never drawn
};

// n bars: k rising by 10 from 0 and d falling from 100 (every ten bars
// again), dif and macd about 0.
std::vector<Values> Ramp(int32_t n) {
  std::vector<Values> v;
  for (int32_t i = 0; i < n; ++i) {
    const float k = 10.0f * static_cast<float>(i % 10);
    v.push_back({k, 100 - k, 0.5f * static_cast<float>(i % 5) - 1, 0.2f});
  }
  return v;
}

TEST(AnalysisWindow, ChartTwosWindowHeldInsideTheBars) {
  struct Case {
    const char* name;
    int32_t bars, first, visible;
    KLineWindow window;
  } cases[] = {
      {"inside", 30, 5, 20, {5, 20}},
      {"reaching the end", 30, 10, 20, {10, 20}},
      {"past the end ends at the newest bar", 30, 25, 20, {25, 5}},
      {"first past the last bar", 30, 40, 20, {29, 1}},
      {"first before bar 0", 30, -3, 5, {0, 5}},
      {"no bars", 0, 0, 20, {0, 0}},
      {"no visible bars", 30, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    KLineSeries s;
    s.bars.resize(static_cast<size_t>(c.bars));
    s.firstBar[1] = c.first;
    s.visibleBars[1] = c.visible;
    s.firstBar[0] = 0;  // chart I's window plays no part
    s.visibleBars[0] = 1;
    EXPECT_EQ(AnalysisWindow(s), c.window) << c.name;
  }
}

TEST_F(AnalysisChart, KDFrameAndLevelsWithValuesOnThem) {
  // K stays at 80 and D at 20: their lines lie on the 80 and 20 grid lines.
  Bars(std::vector<Values>(5, Values{80, 20, 0, 0}));
  const RecordingCanvas c = KD();
  ASSERT_EQ(c.calls.front().op, Op::Fill);
  EXPECT_EQ(c.calls.front().colour, colours.TECH_COLOR_BK);

  const auto lines = c.Of(Op::Line);
  ASSERT_GE(lines.size(), 4u);
  // Top, left, right, bottom, 1.5 pixels wide and opaque.
  const double edges[4][4] = {{55, 22, kW - 10, 22},
                              {55, 22, 55, kH - 10},
                              {kW - 10, 22, kW - 10, kH - 10},
                              {55, kH - 10, kW - 10, kH - 10}};
  const int32_t edgeColours[4] = {colours.TECH_COLOR_TOP, colours.TECH_COLOR_LEFT,
                                  colours.TECH_COLOR_RIGHT, colours.TECH_COLOR_DOWN};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(lines[i].x1, edges[i][0]) << i;
    EXPECT_DOUBLE_EQ(lines[i].y1, edges[i][1]) << i;
    EXPECT_DOUBLE_EQ(lines[i].x2, edges[i][2]) << i;
    EXPECT_DOUBLE_EQ(lines[i].y2, edges[i][3]) << i;
    EXPECT_DOUBLE_EQ(lines[i].width, 1.5) << i;
    EXPECT_EQ(lines[i].alpha, 255) << i;
    EXPECT_EQ(lines[i].colour, edgeColours[i]) << i;
  }

  const auto* top = c.FindText("100");
  const auto* bottom = c.FindText("0");
  ASSERT_TRUE(top && bottom);
  EXPECT_DOUBLE_EQ(top->x1, 25);
  EXPECT_DOUBLE_EQ(top->y1, 7);
  EXPECT_EQ(top->size, 12);
  EXPECT_EQ(top->colour, colours.TECH_COLOR_HIGH);
  EXPECT_DOUBLE_EQ(bottom->x1, 40);
  EXPECT_DOUBLE_EQ(bottom->y1, kH - 25);
  EXPECT_EQ(bottom->colour, colours.TECH_COLOR_LOW);

  // The 80 and 20 levels: two units per pixel row pair from y = 23.
  const auto grid = c.Of(Op::Dashed);
  ASSERT_EQ(grid.size(), 2u);
  const double levelY[2] = {23 + 20 * 2, 23 + 80 * 2};
  const char* labels[2] = {"80", "20"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(grid[i].y1, levelY[i]) << labels[i];
    EXPECT_DOUBLE_EQ(grid[i].x1, 58);
    EXPECT_DOUBLE_EQ(grid[i].x2, kW - 11);
    EXPECT_EQ(grid[i].colour, colours.TECH_COLOR_UNITSEP);
    const auto* label = c.FindText(labels[i]);
    ASSERT_NE(label, nullptr);
    EXPECT_DOUBLE_EQ(label->x1, 37);
    EXPECT_DOUBLE_EQ(label->y1, levelY[i] - 10);
    EXPECT_EQ(label->size, 10);
    EXPECT_EQ(label->colour, colours.TECH_COLOR_DATE);
  }
  const auto k = LinesIn(c, colours.TECH_COLOR_LINE1);
  const auto d = LinesIn(c, colours.TECH_COLOR_LINE2);
  ASSERT_EQ(k.size(), 4u);
  ASSERT_EQ(d.size(), 4u);
  for (const auto& line : k) {
    EXPECT_DOUBLE_EQ(line.y1, grid[0].y1);
    EXPECT_DOUBLE_EQ(line.y2, grid[0].y1);
  }
  for (const auto& line : d) {
    EXPECT_DOUBLE_EQ(line.y1, grid[1].y1);
    EXPECT_DOUBLE_EQ(line.y2, grid[1].y1);
  }
}

TEST_F(AnalysisChart, KDLinesJoinSlotCentresAntiAliased) {
  Bars(Ramp(10));  // slots of 30 pixels
  const RecordingCanvas c = KD();
  const auto k = LinesIn(c, colours.TECH_COLOR_LINE1);
  const auto d = LinesIn(c, colours.TECH_COLOR_LINE2);
  ASSERT_EQ(k.size(), 9u);
  ASSERT_EQ(d.size(), 9u);
  // Position 3 joins bar 2 at x = 65 + 2 * 30 + 15 to bar 3 at 170.
  EXPECT_DOUBLE_EQ(k[2].x1, 140);
  EXPECT_DOUBLE_EQ(k[2].x2, 170);
  EXPECT_DOUBLE_EQ(k[2].y1, 23 + (100 - 20) * 2);
  EXPECT_DOUBLE_EQ(k[2].y2, 23 + (100 - 30) * 2);
  EXPECT_DOUBLE_EQ(d[2].y2, 23 + 30 * 2);
  EXPECT_DOUBLE_EQ(k[2].width, 1);
  // K = 100 at the top of the scale, 0 at its bottom: inside the frame.
  EXPECT_DOUBLE_EQ(d[0].y1, 23);
  EXPECT_DOUBLE_EQ(k[0].y1, kH - 11);

  // Anti-aliasing is on for the lines alone.
  std::vector<std::pair<Op, double>> order;
  for (const auto& call : c.calls)
    if (call.op == Op::Antialias || call.op == Op::Line) order.emplace_back(call.op, call.x1);
  size_t on = 0;
  while (on < order.size() && order[on].first != Op::Antialias) ++on;
  ASSERT_LT(on, order.size());
  EXPECT_EQ(order[on].second, 1);
  EXPECT_EQ(order.size() - on, 18u + 2);  // every K and D line between on and off
  EXPECT_EQ(order.back().first, Op::Antialias);
  EXPECT_EQ(order.back().second, 0);

  const auto titles = Titles(c);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].text, "ＫＤ指標 （Ｋ=90.0，Ｄ=10.0）（一分鐘）");
  EXPECT_DOUBLE_EQ(titles[0].x1, TitleX(kW, 120));
  EXPECT_DOUBLE_EQ(titles[0].y1, 2);
  EXPECT_EQ(titles[0].size, 11);
  EXPECT_EQ(titles[0].colour, colours.TECH_COLOR_TITLE);
}

TEST_F(AnalysisChart, TitlesNameThePeriodAndItsMacdParameters) {
  settings.MIN5K_MACD_DIF1 = 10;
  settings.MIN5K_MACD_DIF2 = 20;
  settings.MIN5K_MACD_PARA = 5;
  struct Case {
    int32_t mode;
    const char* kd;
    const char* macd;
  } cases[] = {
      {7, "ＫＤ指標 （Ｋ=81.3，Ｄ=20.5）（日）", "MACD指標（DIF12-24=3.5，MACD9=-1.2）（日）"},
      {8, "ＫＤ指標 （Ｋ=81.3，Ｄ=20.5）（一分鐘）",
       "MACD指標（DIF12-24=3.5，MACD9=-1.2）（一分鐘）"},
      {9, "ＫＤ指標 （Ｋ=81.3，Ｄ=20.5）（五分鐘）",
       "MACD指標（DIF10-20=3.5，MACD5=-1.2）（五分鐘）"},
      {10, "ＫＤ指標 （Ｋ=81.3，Ｄ=20.5）（三十分鐘）",
       "MACD指標（DIF12-24=3.5，MACD9=-1.2）（三十分鐘）"},
  };
  for (const Case& c : cases) {
    klineMode = c.mode;
    Bars({{50, 50, 1, 1}, {81.3f, 20.5f, 3.5f, -1.2f}});
    const auto kd = Titles(KD());
    const auto macd = Titles(Macd());
    ASSERT_EQ(kd.size(), 1u) << c.mode;
    ASSERT_EQ(macd.size(), 1u) << c.mode;
    EXPECT_EQ(kd[0].text, c.kd);
    EXPECT_EQ(macd[0].text, c.macd);
  }
}

// Nothing but the frame and its scale when there is no line to draw: a window
// of one bar, an empty series or window, or chart II without K-lines.
TEST_F(AnalysisChart, WindowsWithoutLinesDrawTheFrameOnly) {
  struct Case {
    const char* name;
    int32_t klineMode;
    std::vector<Values> bars;
    int32_t visible;
    float range;  // what MACD stores
  } cases[] = {
      {"one bar", 8, {{70, 60, 3.2f, -1}}, -1, 5},
      {"one bar of a longer series", 8, {{1, 1, 40, 0}, {70, 60, 3.2f, -1}}, 1, 41},
      {"empty series", 9, {}, 20, 1},
      {"empty window", 8, Ramp(5), 0, 1},
      {"chart II without K-lines", 0, Ramp(5), -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    klineMode = c.klineMode;
    if (klineMode != 0) Bars(c.bars, 0, c.visible);
    macdRange = -1;
    for (const RecordingCanvas& canvas : {KD(), Macd()}) {
      EXPECT_EQ(canvas.Of(Op::Line).size(), canvas.Of(Op::Dashed).empty() ? 5u : 4u);
      EXPECT_TRUE(LinesIn(canvas, colours.TECH_COLOR_LINE1).empty());
      EXPECT_TRUE(canvas.Of(Op::Antialias).empty());
      EXPECT_TRUE(canvas.Of(Op::Rect).empty());
      EXPECT_TRUE(Titles(canvas).empty());
    }
    EXPECT_EQ(macdRange, c.range);
  }
}

TEST_F(AnalysisChart, MacdRangeIsTheWindowsLargestValueTruncatedPlusOne) {
  struct Case {
    const char* name;
    std::vector<Values> bars;
    int32_t first, visible;
    float range;
    const char *top, *bottom;
  } cases[] = {
      {"all zero", {{}, {}, {}}, 0, -1, 1, "001", "-001"},
      {"largest |dif| 12.4",
       {{0, 0, 3, 1}, {0, 0, -12.4f, -11}, {0, 0, 8, 2}},
       0,
       -1,
       13,
       "013",
       "-013"},
      {"largest |macd|", {{0, 0, -9, -9.99f}, {0, 0, -7, -8}}, 0, -1, 10, "010", "-010"},
      {"largest |dif - macd|", {{0, 0, 7, -6.5f}, {0, 0, 1, 1}}, 0, -1, 14, "014", "-014"},
      {"bars outside the window",
       {{0, 0, 50, 0}, {0, 0, 2.5f, 1}, {0, 0, 1, 1}, {0, 0, 60, 0}},
       1,
       2,
       3,
       "003",
       "-003"},
      {"a range of five digits", {{0, 0, 12345.5f, 0}, {}}, 0, -1, 12346, "12346", "-12346"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bars(c.bars, c.first, c.visible);
    const RecordingCanvas canvas = Macd();
    EXPECT_EQ(macdRange, c.range);
    const auto* top = canvas.FindText(c.top);
    const auto* bottom = canvas.FindText(c.bottom);
    ASSERT_TRUE(top && bottom);
    EXPECT_DOUBLE_EQ(top->x1, 25);
    EXPECT_DOUBLE_EQ(top->y1, 22);
    EXPECT_EQ(top->colour, colours.TECH_COLOR_HIGH);
    EXPECT_DOUBLE_EQ(bottom->x1, 18);
    EXPECT_DOUBLE_EQ(bottom->y1, kH - 25);
    EXPECT_EQ(bottom->colour, colours.TECH_COLOR_LOW);
    EXPECT_EQ(top->size, 11);
  }
}

TEST_F(AnalysisChart, MacdBarsStandOnTheZeroLine) {
  // G = 10: ten rows a unit, 0 at y = 23 + 100. Slots of 75 pixels.
  Bars({{0, 0, 9.5f, 0}, {0, 0, 5, 0}, {0, 0, -1, 2}, {0, 0, 0.03f, 0}});
  const RecordingCanvas c = Macd();
  ASSERT_EQ(macdRange, 10);
  const auto zero = LinesIn(c, colours.TECH_COLOR_EQUAL);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_DOUBLE_EQ(zero[0].y1, 123);
  EXPECT_DOUBLE_EQ(zero[0].x1, 58);
  EXPECT_DOUBLE_EQ(zero[0].x2, kW - 11);
  EXPECT_DOUBLE_EQ(c.FindText("0")->y1, 123 - 8);
  EXPECT_EQ(c.Of(Op::Line)[0].alpha, 218);  // the top edge

  const int32_t line1 = colours.TECH_COLOR_LINE1;
  const int32_t line2 = colours.TECH_COLOR_LINE2;
  // Each of red, green and blue times 4/5, truncated: (160, 40, 80), (200, 16, 8).
  const int32_t outline1 = 0x5028A0;
  const int32_t outline2 = 0x0810C8;
  const auto rects = c.Of(Op::Rect);
  struct Rect {
    double l, t, r, b;
    int32_t colour;
  } expected[] = {
      // h = 5: rows from y(5) = 73 down to the zero line; outline in 4/5.
      {140, 73, 214, 122, outline1},
      {141, 74, 213, 121, line1},
      // h = -3: from the zero line down 30 rows.
      {215, 123, 289, 152, outline2},
      {216, 124, 288, 151, line2},
      // h = 0.03 is 0.3 pixels tall: one more makes a row of outline.
      {290, 123, 364, 123, outline1},
  };
  ASSERT_EQ(rects.size(), std::size(expected));
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_DOUBLE_EQ(rects[i].x1, expected[i].l) << i;
    EXPECT_DOUBLE_EQ(rects[i].y1, expected[i].t) << i;
    EXPECT_DOUBLE_EQ(rects[i].x2, expected[i].r) << i;
    EXPECT_DOUBLE_EQ(rects[i].y2, expected[i].b) << i;
    EXPECT_EQ(rects[i].colour, expected[i].colour) << i;
  }
  // DIF and MACD lines as KD's: position 1 from bar 0 to bar 1.
  const auto dif = LinesIn(c, line1);
  ASSERT_EQ(dif.size(), 3u);
  EXPECT_DOUBLE_EQ(dif[0].x1, 65 + 37.5);
  EXPECT_DOUBLE_EQ(dif[0].y1, 23 + (10 - 9.5) * 10);
  EXPECT_DOUBLE_EQ(dif[0].y2, 23 + (10 - 5) * 10);
}

TEST_F(AnalysisChart, OverlaysRedrawTheLastTwoPositionsInsideTheFrame) {
  Bars(Ramp(10));
  const AnalysisChartInput in = Input();
  RecordingCanvas kd;
  DrawKDOverlay(kd, in);
  RecordingCanvas macd;
  Macd();
  DrawMacdOverlay(macd, in, macdRange);
  for (const RecordingCanvas* c : {&kd, &macd}) {
    // The area from slot 8 to W - 15 between the frame's edges, then the
    // title strip above the frame.
    const auto clips = c->Of(Op::Clip);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_DOUBLE_EQ(clips[0].x1, 65 + 8 * 30);
    EXPECT_DOUBLE_EQ(clips[0].y1, 23);
    EXPECT_DOUBLE_EQ(clips[0].x2, kW - 15);
    EXPECT_DOUBLE_EQ(clips[0].y2, kH - 11);
    EXPECT_DOUBLE_EQ(clips[1].y2, 21);
    EXPECT_EQ(c->calls[1].op, Op::Fill);
    EXPECT_EQ(c->calls[1].colour, colours.TECH_COLOR_BK);
    const auto lines = LinesIn(*c, colours.TECH_COLOR_LINE1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].x2, 65 + 8 * 30 + 15);
    EXPECT_DOUBLE_EQ(lines[1].x2, 65 + 9 * 30 + 15);
    EXPECT_EQ(Titles(*c).size(), 1u);
  }
  EXPECT_EQ(kd.Of(Op::Dashed).size(), 2u);
  EXPECT_EQ(LinesIn(macd, colours.TECH_COLOR_EQUAL).size(), 1u);
}

// The K-line upkeep tests a tick's MACD values on the next tick only: an
// overlay whose values left the range draws the whole picture with a new one.
TEST_F(AnalysisChart, MacdOverlayPastItsRangeDrawsTheWholePicture) {
  Bars(Ramp(10));
  Macd();
  ASSERT_EQ(macdRange, 2);
  day->min1Bars.bars.back().dif = 6.5f;
  RecordingCanvas c;
  DrawMacdOverlay(c, Input(), macdRange);
  EXPECT_EQ(macdRange, 7);
  EXPECT_TRUE(c.Of(Op::Clip).empty());
  ASSERT_FALSE(c.calls.empty());
  EXPECT_EQ(c.calls.front().op, Op::Fill);
  EXPECT_NE(c.FindText("007"), nullptr);
}

// Pictures with no room for a scale or for slots draw their frame but no data,
// and never a coordinate that is not a number.
TEST_F(AnalysisChart, PicturesWithoutRoomDrawNoData) {
  Bars(Ramp(10));
  day->indexCursor = day->indexCount = 5;
  day->spreadMax = 3;
  for (size_t i = 0; i < 5; ++i) {
    day->indexRecords[i].time = "0900" + std::to_string(10 + i) + "00";
    day->indexRecords[i].spread = 2;
  }
  struct Size {
    int32_t width, height;
    bool slots, kdScale, histogramScale;
  } sizes[] = {{0, 0, false, false, false},
               {94, 200, false, true, true},
               {395, 34, true, false, false},
               {395, 49, true, true, false}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    AnalysisChartInput in = Input();
    in.width = size.width;
    in.height = size.height;
    RecordingCanvas kd, macd, histogram;
    int32_t drawn = -1;
    DrawKDChart(kd, in);
    DrawKDOverlay(kd, in);
    DrawMacdChart(macd, in, macdRange);
    DrawMacdOverlay(macd, in, macdRange);
    DrawSpreadHistogram(histogram, in, drawn);
    DrawSpreadOverlay(histogram, in, drawn);
    for (const RecordingCanvas* c : {&kd, &macd, &histogram})
      for (const auto& call : c->calls)
        for (double v : {call.x1, call.y1, call.x2, call.y2}) ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(LinesIn(kd, colours.TECH_COLOR_LINE1).empty(), !(size.slots && size.kdScale));
    EXPECT_EQ(LinesIn(macd, colours.TECH_COLOR_LINE1).empty(), !(size.slots && size.kdScale));
    EXPECT_EQ(histogram.Of(Op::Rect).empty(), !size.histogramScale);
  }
}

}  // namespace
}  // namespace kestrel
