/*
 * Checks DrawKLineChart, ShapeFromDrag and KLineQueryText by drawing into a RecordingCanvas and
 * then inspecting the recorded calls by op and colour. Picture holds one chart's inputs with
 * defaults: mode 9, a 20-bar page and a 695 by 400 canvas. It turns them into a KLineChartInput
 * for each draw. Each test changes a few fields, draws, and reads back the KLineScale, the per-bar
 * _LineCoord list or the recorded rectangles, lines, polygons and texts. FiveMinuteBars supplies a
 * rising 5-minute series, so the prices, times and pixel positions in the expectations can be
 * worked out by hand.
 */
#include "charts/KLineChart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingCanvas.h"
#include "charts/ChartGeometry.h"
#include "charts/ColourSchemes.h"
#include "trading/TradeState.h"

namespace kestrel {
namespace {

using test::RecordingCanvas;
using Op = RecordingCanvas::Op;

// The tests take the bar step as (kW - 95) / page, with the window's first bar starting at x 65,
// so 695 gives (695 - 95) / 20 = 30.
constexpr int32_t kW = 695;  // 30 pixels a bar for 20 bars
constexpr int32_t kH = 400;

// Sets only the time, prices and volume; the averages and pivot levels stay as a
// default-constructed _KLINEDATA has them.
_KLINEDATA Bar(const char* time, uint32_t open, uint32_t high, uint32_t low, uint32_t close,
               uint32_t volume = 10) {
  _KLINEDATA b;
  b.time = time;
  b.open = open;
  b.high = high;
  b.low = low;
  b.close = close;
  b.volume = volume;
  return b;
}

// `count` 5-minute bars from 09:00 rising a point a bar.
KLineSeries FiveMinuteBars(int32_t count) {
  KLineSeries s;
  for (int32_t i = 0; i < count; ++i) {
    // Bar i starts 5 * i minutes after 09:00 and is stamped HHMMSS, so bar 13 at 545 + 60 minutes
    // reads 100500.
    const int32_t minutes = 9 * 60 + 5 * i;
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d00", minutes / 60, minutes % 60);
    // Bar i opens at 8000 + i, reaches 5 above and 5 below that, and closes 1 above its open.
    // Every bar is therefore an up candle, and bar 0 spans 7995 to 8005.
    const auto p = static_cast<uint32_t>(8000 + i);
    s.bars.push_back(Bar(time, p, p + 5, p - 5, p + 1));
  }
  return s;
}

// Input() reads these fields when it is called, so a change made between two draws takes effect on
// the next Draw.
struct Picture {
  KLineSeries series;
  ColourSettings colours;
  // Default display mode; the day-dated tests switch it to 7.
  int32_t mode = 9;
  KLineStyle style;
  std::vector<_Orders> deals;
  std::vector<_DRAW_SHAPE> shapes;
  bool hideDate = false;
  bool drawDeals = false;
  // Index of the window's first bar and the number of bars in the window; a page of 20 over a
  // 20-bar series shows all of it.
  int32_t scrollPos = 0;
  int32_t page = 20;
  int32_t clockSeconds = -1;

  // Fields go in KLineChartInput's declared order. The unnamed -1, 255, 65535 and 1 are the same
  // for every test, and 65535 is the colour the shape tests count lines in.
  KLineChartInput Input() const {
    return {series, colours, kW, kH,           mode,   style, drawDeals, hideDate, scrollPos,
            page,   deals,   -1, clockSeconds, shapes, 255,   65535,     1};
  }
  // Draws into a fresh canvas. When coords is null, the per-bar coordinates go into a local vector
  // and are dropped; the scale is handed back only when a pointer is given.
  RecordingCanvas Draw(std::vector<_LineCoord>* coords = nullptr,
                       KLineScale* scale = nullptr) const {
    RecordingCanvas c;
    std::vector<_LineCoord> ignored;
    const KLineScale s = DrawKLineChart(c, Input(), coords ? *coords : ignored);
    if (scale != nullptr) *scale = s;
    return c;
  }
};

// Keeps only the rectangles of one colour, which is how the tests tell candle bodies of one kind
// apart from everything else.
std::vector<RecordingCanvas::Call> RectsIn(const RecordingCanvas& c, int32_t colour) {
  std::vector<RecordingCanvas::Call> out;
  for (const auto& call : c.Of(Op::Rect))
    if (call.colour == colour) out.push_back(call);
  return out;
}

// Mode 7 with a fixed scale of 10000 to 4000. Every bar lies within 7995 to 8024, so the scale
// stays fixed until bar 7's high of 10100 pushes the maximum out to it; the minimum keeps 4000.
TEST(KLineChart, FixedScaleSqueezesTheBarsUntilOneLeavesIt) {
  Picture p;
  p.mode = 7;
  p.series = FiveMinuteBars(20);
  p.style.fixedScale = KLineFixedScale{10000, 4000};
  KLineScale scale;
  p.Draw(nullptr, &scale);
  EXPECT_DOUBLE_EQ(scale.max, 10000);
  EXPECT_DOUBLE_EQ(scale.min, 4000);
  p.series.bars[7].high = 10100;
  p.Draw(nullptr, &scale);
  EXPECT_DOUBLE_EQ(scale.max, 10100);
  EXPECT_DOUBLE_EQ(scale.min, 4000);
}

// Without pivots the three bars would give a range of 7995 to 8007. Bar 1's r2 of 8100 and s2 of
// 7900 widen it. Bar 0's 9000 is ignored, and bar 2's s2 of 0 is treated as no level rather than
// as a minimum of 0.
TEST(KLineChart, PivotsWidenTheRangeFromTheWindowsSecondBarOn) {
  Picture p;
  p.series = FiveMinuteBars(3);
  p.style.pivot = true;
  p.series.bars[0].r2 = 9000;  // the window's first bar does not count
  p.series.bars[1].r2 = 8100;
  p.series.bars[1].s2 = 7900;
  p.series.bars[2].s2 = 0;  // no level
  KLineScale scale;
  p.Draw(nullptr, &scale);
  EXPECT_DOUBLE_EQ(scale.max, 8100);
  EXPECT_DOUBLE_EQ(scale.min, 7900);
}

TEST(KLineChart, CandleColoursAgainstOpenAndPreviousClose) {
  struct Case {
    const char* what;
    _KLINEDATA bar;
    // Pointer to the ColourSettings member whose colour the body is expected in, read from a
    // default ColourSettings.
    int32_t ColourSettings::*colour;
  } cases[] = {
      {"up", Bar("091000", 8000, 8010, 7990, 8005), &ColourSettings::KLINE_COLOR_KUP},
      {"down", Bar("091000", 8005, 8010, 7990, 8000), &ColourSettings::KLINE_COLOR_KDOWN},
      {"doji at the previous close", Bar("091000", 8001, 8010, 7990, 8001),
       &ColourSettings::KLINE_COLOR_KEQ},
      {"doji above it", Bar("091000", 8003, 8010, 7990, 8003), &ColourSettings::KLINE_COLOR_KUP},
      {"doji below it", Bar("091000", 7999, 8010, 7990, 7999), &ColourSettings::KLINE_COLOR_KDOWN},
  };
  for (const Case& c : cases) {
    Picture p;
    p.series = FiveMinuteBars(2);  // bar 1 closes at 8002, bar 0 at 8001
    p.series.bars[1] = c.bar;
    // A one-bar window at index 1, so the case bar is the only candle drawn.
    p.scrollPos = 1;
    p.page = 1;  // the window's first bar still compares with the bar before it
    const RecordingCanvas canvas = p.Draw();
    // A case passes when at least one rectangle appears in the expected colour.
    const auto body = RectsIn(canvas, p.colours.*c.colour);
    EXPECT_FALSE(body.empty()) << c.what;
  }
  // The series' first bar has no previous close: a doji there is level.
  Picture first;
  first.series.bars = {Bar("090000", 8000, 8005, 7995, 8000)};
  EXPECT_FALSE(RectsIn(first.Draw(), first.colours.KLINE_COLOR_KEQ).empty());
}

TEST(KLineChart, TimeLabelsEveryFifthOfTheWindowFromThirteenBars) {
  // With 12 bars no time label is drawn. With 20 bars, labels come every 4 bars (a fifth of the
  // page), starting at bar 4 and not at bar 0. Only texts containing ':' are collected, which
  // leaves the price labels out.
  for (int32_t n : {12, 20}) {
    Picture p;
    p.series = FiveMinuteBars(n);
    p.page = n;
    const RecordingCanvas c = p.Draw();
    std::vector<std::string> labels;
    for (const auto& t : c.Of(Op::Text))
      if (t.text.find(':') != std::string::npos) labels.push_back(t.text);
    if (n == 12) {
      EXPECT_TRUE(labels.empty());
    } else {
      // Bars 4, 8, 12 and 16: 09:20, 09:40, 10:00, 10:20.
      EXPECT_EQ(labels, (std::vector<std::string>{"09:20", "09:40", "10:00", "10:20"}));
    }
  }
}

TEST(KLineChart, HiddenDateDropsDayLabelsButNotTheirLines) {
  Picture p;
  p.mode = 7;
  // Twenty identical day bars dated 20130101 to 20130120, so only the dates differ between the two
  // draws.
  for (int32_t d = 1; d <= 20; ++d) {
    char date[12];
    std::snprintf(date, sizeof date, "201301%02d", d);
    p.series.bars.push_back(Bar(date, 8000, 8010, 7990, 8005));
  }
  const RecordingCanvas shown = p.Draw();
  EXPECT_NE(shown.FindText("01/05"), nullptr);
  p.hideDate = true;
  const RecordingCanvas hidden = p.Draw();
  EXPECT_EQ(hidden.FindText("01/05"), nullptr);
  // The dashed separators count the same whether or not their date texts are drawn.
  EXPECT_EQ(hidden.Of(Op::Dashed).size(), shown.Of(Op::Dashed).size());
  // Minute bars keep their times.
  Picture minutes;
  minutes.series = FiveMinuteBars(20);
  minutes.hideDate = true;
  EXPECT_NE(minutes.Draw().FindText("09:20"), nullptr);
}

// Deals are grouped by bar start time. 10:04:59 falls in the 10:00 bar, 10:05:00 and 10:09:59 fall
// in the 10:05 bar, and 10:10:00 starts the 10:10 bar. Quantities of one side within a bar are
// summed and drawn as text.
TEST(KLineChart, FiveMinuteBarCollectsTheDealsOfItsFiveMinutes) {
  Picture p;
  p.series = FiveMinuteBars(20);  // bar 13 starts 10:05
  // A history count of 0 makes every bar a bar of the session; the marks are drawn only on such
  // bars.
  p.series.historyCount = 0;
  p.style.dealMarks = true;
  p.drawDeals = true;
  auto deal = [](const char* time, int32_t side, int32_t qty) {
    _Orders o;
    o.fillTime = time;
    o.side = side;
    o.qty = qty;
    return o;
  };
  p.deals = {deal("10:04:59", kSideBuy, 7), deal("10:05:00", kSideBuy, 2),
             deal("10:09:59", kSideBuy, 3), deal("10:07:30", kSideSell, 4),
             deal("10:10:00", kSideBuy, 9)};
  const RecordingCanvas c = p.Draw();
  EXPECT_NE(c.FindText("5"), nullptr);  // 2 + 3 bought in 10:05 .. 10:09:59
  EXPECT_NE(c.FindText("4"), nullptr);  // sold
  EXPECT_NE(c.FindText("7"), nullptr);  // 10:04:59 belongs to the 10:00 bar
  EXPECT_NE(c.FindText("9"), nullptr);  // 10:10:00 to the 10:10 bar
  // One polygon per bar and side holding deals: 10:00 buy, 10:05 buy, 10:05 sell and 10:10 buy.
  const auto marks = c.Of(Op::Polygon);
  EXPECT_EQ(marks.size(), 4u);
  // Bars of earlier days carry no marks.
  p.series.historyCount = 20;
  EXPECT_TRUE(p.Draw().Of(Op::Polygon).empty());
}

// Items are indices into the whole series. With 30 bars, scroll 10 and page 20, the window is bars
// 10 to 29. From scroll 25 it is bars 25 to 29, five of them.
TEST(KLineChart, WindowRunningToTheEndShowsTheNewestBar) {
  Picture p;
  p.series = FiveMinuteBars(30);
  p.scrollPos = 10;
  p.page = 20;
  std::vector<_LineCoord> coords;
  KLineScale scale;
  p.Draw(&coords, &scale);
  EXPECT_EQ(scale.count, 20);
  ASSERT_FALSE(coords.empty());
  EXPECT_EQ(coords.back().item, 29);
  // A window wider than what is left shows what is there.
  p.scrollPos = 25;
  p.Draw(&coords, &scale);
  EXPECT_EQ(scale.count, 5);
  EXPECT_EQ(coords.back().item, 29);
}

// Each case leaves nothing to scale: an empty series, a zero page, a bar whose range and volume
// are both 0, or a 40-pixel height. No coordinates and no up bodies may come out, yet the title
// text is still expected.
TEST(KLineChart, NothingToScaleDrawsFrameAndLabelsOnly) {
  struct Case {
    const char* what;
    KLineSeries series;
    int32_t page;
    int32_t height;
  } cases[] = {
      {"no bars", {}, 20, kH},
      {"a page of 0", FiveMinuteBars(5), 0, kH},
      {"one flat bar", {{Bar("090000", 8000, 8000, 8000, 8000, 0)}}, 20, kH},
      {"no band", FiveMinuteBars(5), 20, 40},
  };
  for (const Case& k : cases) {
    Picture p;
    p.series = k.series;
    p.page = k.page;
    std::vector<_LineCoord> coords;
    const RecordingCanvas c = [&] {
      RecordingCanvas canvas;
      KLineChartInput in = p.Input();
      in.height = k.height;
      DrawKLineChart(canvas, in, coords);
      return canvas;
    }();
    EXPECT_TRUE(coords.empty()) << k.what;
    EXPECT_TRUE(RectsIn(c, p.colours.KLINE_COLOR_KUP).empty()) << k.what;
    EXPECT_NE(c.FindText("期貨5分Ｋ"), nullptr) << k.what;
  }
  // Bars without volume draw no volume bars.
  Picture quiet;
  quiet.series = FiveMinuteBars(5);
  for (_KLINEDATA& b : quiet.series.bars) b.volume = 0;
  const RecordingCanvas c = quiet.Draw();
  // All five bars close above their open, so each body is one up rectangle; with zero volume, no
  // volume bar adds more rectangles in that colour.
  EXPECT_EQ(RectsIn(c, quiet.colours.KLINE_COLOR_KUP).size(), 5u);  // bodies only
}

// ma1 is 0 on bars 0 to 3 and 8000 + i from bar 4 on. Average 0 is switched on with period 5 and
// colour 12345.
TEST(KLineChart, AveragesDrawSegmentsAndTheDeductionMark) {
  Picture p;
  p.series = FiveMinuteBars(20);
  for (size_t i = 0; i < p.series.bars.size(); ++i)
    p.series.bars[i].ma1 = i < 4 ? 0 : 8000 + static_cast<int32_t>(i);
  p.style.averages[0] = {true, 5, 12345};
  const RecordingCanvas c = p.Draw();
  int32_t segments = 0;
  for (const auto& l : c.Of(Op::Line)) segments += l.colour == 12345;
  EXPECT_EQ(segments, 15);  // bars 5..19 against the bar before, both non-zero
  // The mark sits at the window position the period of 5 reaches back to, which is 15. With a
  // 30-pixel step that is 65 + 450 + 15 - 8 = 522.
  const auto* mark = c.FindText("△");
  ASSERT_NE(mark, nullptr);
  const double step = (kW - 95.0) / 20;
  EXPECT_DOUBLE_EQ(mark->x1, 65 + 15 * step + step / 2 - 8);  // window position 20 - 5
}

TEST(KLineChart, DragBecomesAShapeAnchoredToBars) {
  Picture p;
  p.series = FiveMinuteBars(20);
  p.scrollPos = 0;
  std::vector<_LineCoord> coords;
  KLineScale scale;
  p.Draw(&coords, &scale);
  const double step = (kW - 95.0) / 20;
  // The drag runs from the middle of bar 2 at 8010 to a quarter into bar 10 at 8004. In x that is
  // 65 + 2.5 * 30 = 140 and 65 + 10.25 * 30 = 372.5.
  ShapeDrag drag{65 + 2.5 * step, scale.Y(8010), 65 + 10.25 * step, scale.Y(8004), kShapeRectangle};
  _DRAW_SHAPE shape;
  // ShapeFromDrag turns pixels back into a bar index, a fraction of the bar's width and a price,
  // using the coordinates and scale of the last draw. It stamps the mode it is given, here 9.
  ASSERT_TRUE(ShapeFromDrag(drag, coords, scale, 9, &shape));
  EXPECT_EQ(shape.startBar, 2);
  EXPECT_FLOAT_EQ(shape.startFraction, 0.5f);
  EXPECT_NEAR(shape.startPrice, 8010, 1e-3);
  EXPECT_EQ(shape.endBar, 10);
  EXPECT_FLOAT_EQ(shape.endFraction, 0.25f);
  EXPECT_EQ(shape.viewMode, 9);
  EXPECT_EQ(shape.shapeKind, kShapeRectangle);
  drag.x2 = drag.x1;  // both ends on one x: nothing to draw
  EXPECT_FALSE(ShapeFromDrag(drag, coords, scale, 9, &shape));

  // Drawn on a picture of its mode with both ends in view, as four lines.
  p.shapes = {shape};
  RecordingCanvas c = p.Draw();
  int32_t outline = 0;
  for (const auto& l : c.Of(Op::Line)) outline += l.colour == 65535;
  EXPECT_EQ(outline, 4);
  // From scroll 5, the shape's start bar 2 lies outside the window, and the shape then draws no
  // lines at all.
  p.scrollPos = 5;  // its start out of view
  c = p.Draw();
  outline = 0;
  for (const auto& l : c.Of(Op::Line)) outline += l.colour == 65535;
  EXPECT_EQ(outline, 0);
}

TEST(KLineChart, QueryTextOfDayAndMinuteBars) {
  // The date 20130102 comes out as 102/01/02, that is, the year less 1911, then the month and day.
  _KLINEDATA day = Bar("20130102", 7700, 7750, 7690, 7745, 123456);
  day.ma1 = 7701;
  std::array<KLineAverage, 3> none{};
  EXPECT_EQ(KLineQueryText(day, true, none),
            " 時: 102/01/02\n 開: 7700\n 高: 7750\n 低: 7690\n 收: 7745\n 量: 123456\n");
  // Averages add lines after a blank line. [5] is on and prints ma1's 7701. [10] is off, and [20]
  // is on but ma3 was never set on the bar; both of these print ****.
  std::array<KLineAverage, 3> averages{{{true, 5, 0}, {false, 10, 0}, {true, 20, 0}}};
  EXPECT_EQ(KLineQueryText(day, true, averages),
            " 時: 102/01/02\n 開: 7700\n 高: 7750\n 低: 7690\n 收: 7745\n 量: 123456\n"
            "\n 均線[5]:7701\n 均線[10]:****\n 均線[20]:****\n");
  // Minute bars show their time text as stored, without reformatting.
  const _KLINEDATA minute = Bar("100500", 8000, 8003, 7999, 8001, 42);
  EXPECT_EQ(KLineQueryText(minute, false, none),
            " 時: 100500\n 開: 8000\n 高: 8003\n 低: 7999\n 收: 8001\n 量: 42\n");
}

}  // namespace
}  // namespace kestrel
