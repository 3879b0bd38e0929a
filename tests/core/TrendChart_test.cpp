/*
 * Draws trend charts into a canvas that records every call, and checks the calls against the same
 * geometry helpers the chart uses. QuietDay builds a day near 8000 with chart references, and
 * Trade pushes ticks through the futures range and the 20-second buckets. Chart bundles the inputs
 * DrawTrendChart takes, while TrendDrawn records how far a full drawing got. DrawTrendOverlay then
 * continues from that point, drawing only what came in since. Series are picked out by their
 * colour, so each check looks at one line or volume series alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ChartReferences.h"
#include "RecordingCanvas.h"
#include "charts/ChartGeometry.h"
#include "charts/ColourSchemes.h"
#include "charts/TrendChart.h"
#include "tradingday/DayFigures.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

using test::RecordingCanvas;
using Op = RecordingCanvas::Op;

constexpr int32_t kW = 525;  // half a pixel per 20-second slot
constexpr int32_t kH = 400;

// A day running near 8000 with its ranges as a session leaves them after a
// few quiet ticks.
std::unique_ptr<TradingDay> QuietDay() {
  // The reference comes from SetChartReferences; later checks put the futures reference at 8000.
  auto d = std::make_unique<TradingDay>();
  test::SetChartReferences(*d);
  d->openPrice = 8010;
  d->futuresTop = 8030;
  d->futuresBottom = 7980;
  return d;
}

// Updates last price and the futures range before bucketing, as a live tick would. Seconds become
// thousandths, so second 45 falls in slot 2 of the 20-second slots.
void Trade(TradingDay& d, int32_t second, int32_t price, int32_t volume = 1) {
  d.lastPrice = price;
  WidenFuturesRange(d, price);
  UpdateBuckets(d, price, volume, second * 1000, "08450000");
}

// Holds the day by reference, so the day must outlive the Chart.
struct Chart {
  explicit Chart(const TradingDay& d, int32_t m = kModeFutures, bool v = true, int32_t h = kH)
      : day(d), mode(m), volume(v), height(h) {}

  const TradingDay& day;
  ColourSettings colours;
  int32_t mode;
  bool volume;
  int32_t height;
  int32_t stock = 0;
  bool running = true;

  TrendChartInput Input() const {
    // The 30 here must match the 30 passed to BandBottom in every expectation, or the band edges
    // would differ.
    return {day, colours, kW, height, mode, volume, 30, stock, running};
  }
  // Coordinates and the drawing state are written only when the caller asks for them; otherwise
  // local throwaways take them.
  RecordingCanvas Full(std::vector<_LineCoord>* coords = nullptr,
                       TrendDrawn* drawn = nullptr) const {
    RecordingCanvas canvas;
    std::vector<_LineCoord> c;
    TrendDrawn d;
    DrawTrendChart(canvas, Input(), coords ? *coords : c, drawn ? *drawn : d);
    return canvas;
  }
};

// Each series has its own colour, so filtering lines by colour picks out one series from the frame
// and grid.
std::vector<RecordingCanvas::Call> LinesIn(const RecordingCanvas& c, int32_t colour) {
  std::vector<RecordingCanvas::Call> out;
  for (const auto& call : c.Of(Op::Line))
    if (call.colour == colour) out.push_back(call);
  return out;
}

TEST(TrendChart, QuietDayKeepsTheScaleAtReferencePlusMinus60) {
  auto day = QuietDay();
  Trade(*day, 0, 8010);
  Chart chart{*day};
  const RecordingCanvas c = chart.Full();
  const double bandBottom = BandBottom(kH, true, 30);
  // The reference sits halfway between the top edge at 24 and the bottom of the price band.
  const double middle = (bandBottom - 24) / 2 + 24;

  const auto* high = c.FindText("8060");
  const auto* ref = c.FindText("8000");
  const auto* low = c.FindText("7940");
  ASSERT_TRUE(high && ref && low);
  // Each price label is drawn 15 pixels above the line it names.
  EXPECT_DOUBLE_EQ(high->y1, 24 - 15);
  EXPECT_EQ(high->colour, chart.colours.WAVE_COLOR_HIGH);
  EXPECT_DOUBLE_EQ(ref->y1, middle - 15);
  EXPECT_EQ(ref->colour, chart.colours.WAVE_COLOR_DATE);
  EXPECT_DOUBLE_EQ(low->y1, bandBottom - 15);
  EXPECT_EQ(low->colour, chart.colours.WAVE_COLOR_LOW);
  EXPECT_EQ(high->size, 16);
  EXPECT_DOUBLE_EQ(high->x1, 0);
  ASSERT_NE(c.FindText("期貨走勢"), nullptr);
  EXPECT_DOUBLE_EQ(c.FindText("期貨走勢")->x1, TitleX(kW));

  // Six divisions of 20 points: labels 8040, 8020, 7980, 7960 beside dashed lines.
  for (const char* t : {"8040", "8020", "7980", "7960"}) EXPECT_NE(c.FindText(t), nullptr) << t;
  EXPECT_EQ(c.FindText("8030"), nullptr);
}

TEST(TrendChart, FrameEdgesSeparatorAndMiddleLine) {
  auto day = QuietDay();
  Chart chart{*day};
  const RecordingCanvas c = chart.Full();
  ASSERT_EQ(c.calls.front().op, Op::Fill);
  EXPECT_EQ(c.calls.front().colour, chart.colours.WAVE_COLOR_BK);
  // The frame is drawn before any series, so its lines come first in fixed order.
  const auto lines = c.Of(Op::Line);
  ASSERT_GE(lines.size(), 6u);
  // Top, left, right, bottom, separator, middle line.
  EXPECT_DOUBLE_EQ(lines[0].y1, 24);
  // The frame edge is partly transparent and three pixels wide.
  EXPECT_EQ(lines[0].alpha, 218);
  EXPECT_DOUBLE_EQ(lines[0].width, 3);
  EXPECT_DOUBLE_EQ(lines[1].x1, 55);
  EXPECT_DOUBLE_EQ(lines[2].x1, kW - 10);
  EXPECT_DOUBLE_EQ(lines[3].y1, kH - 25);
  EXPECT_DOUBLE_EQ(lines[4].y1, BandBottom(kH, true, 30));
  EXPECT_EQ(lines[4].colour, chart.colours.WAVE_COLOR_VOLSEP);
  EXPECT_EQ(lines[5].colour, chart.colours.WAVE_COLOR_EQLINE);
  EXPECT_DOUBLE_EQ(lines[5].width, 1);
}

TEST(TrendChart, EmptySlotBetweenTradesIsDrawnAtTheEarlierLastPrice) {
  auto day = QuietDay();
  Trade(*day, 0, 8010);
  Trade(*day, 5, 8012);   // slot 0 closes at 8012
  Trade(*day, 45, 8020);  // slot 2; slot 1 has no trade
  Chart chart{*day};
  std::vector<_LineCoord> coords;
  const RecordingCanvas c = chart.Full(&coords);
  const auto bars = LinesIn(c, chart.colours.WAVE_COLOR_FLINE);
  // Opening mark (two lines), then slots 0, 1 and 2.
  ASSERT_EQ(bars.size(), 5u);
  const PriceScale scale = SymmetricScale(8000, 60, BandBottom(kH, true, 30));
  // Slot 1 has no trade, so it is drawn from 8012 to 8013, one point tall at the last price, so
  // that it still shows.
  EXPECT_DOUBLE_EQ(bars[3].x1, SlotX(kW, 1));
  EXPECT_DOUBLE_EQ(bars[3].y1, scale.Y(8012));
  EXPECT_DOUBLE_EQ(bars[3].y2, scale.Y(8013));
  EXPECT_DOUBLE_EQ(bars[2].y1, scale.Y(8012));  // slot 0 high
  EXPECT_DOUBLE_EQ(bars[2].y2, scale.Y(8010));  // and low
  // There is one coordinate per slot, and the empty slot's coordinate is one pixel wide.
  ASSERT_EQ(coords.size(), 3u);
  EXPECT_FLOAT_EQ(coords[1].x1, static_cast<float>(SlotX(kW, 1)));
  EXPECT_FLOAT_EQ(coords[1].x2, static_cast<float>(SlotX(kW, 1) + 1));
  EXPECT_EQ(coords[2].item, 2);
}

TEST(TrendChart, MinuteVolumeRaisesTheScaleToTheNextFiveHundred) {
  struct Case {
    int32_t lots;
    uint32_t scale;
    const char* firstLabel;
  } cases[] = {{1234, 1500, "1250"}, {999, 1000, "  834"}};
  for (const Case& k : cases) {
    auto day = QuietDay();
    Trade(*day, 0, 8010, k.lots);
    EXPECT_EQ(day->minuteVolumeScale, k.scale);
    Chart chart{*day};
    const RecordingCanvas c = chart.Full();
    EXPECT_NE(c.FindText(k.firstLabel), nullptr) << k.lots;
    const auto volumes = LinesIn(c, chart.colours.WAVE_COLOR_FVOL);
    ASSERT_EQ(volumes.size(), 1u);
    // Volume bars rise from the bottom edge, kH - 25, toward the band's top.
    const VolumeBand band{BandBottom(kH, true, 30), kH - 25.0, static_cast<double>(k.scale)};
    EXPECT_DOUBLE_EQ(volumes[0].y1, band.Y(k.lots));
    EXPECT_DOUBLE_EQ(volumes[0].y2, kH - 25);
  }
}

TEST(TrendChart, SpreadViewWidensToAnIndex80PointsBelow) {
  auto day = QuietDay();
  Trade(*day, 0, 8010);
  // The index low lies 80 below 8000, so the symmetric scale widens to 8000 ± 80 and 8080 gets a
  // label.
  day->indexBottom = 7920;
  Chart chart{*day, kModeSpread};
  const RecordingCanvas c = chart.Full();
  EXPECT_NE(c.FindText("8080"), nullptr);
  EXPECT_NE(c.FindText("7920"), nullptr);
  EXPECT_NE(c.FindText("價差走勢"), nullptr);
}

// In every case the frame and grid are drawn, but no price line, index line or volume bar is.
TEST(TrendChart, MissingDataDrawsFrameAndGridOnly) {
  struct Case {
    const char* what;
    int32_t mode;
    int32_t height;
    bool running;
    void (*change)(TradingDay&);
  } cases[] = {
      {"no day", kModeFutures, kH, true, [](TradingDay& d) { d = TradingDay{}; }},
      {"no first price", kModeFutures, kH, true,
       [](TradingDay& d) { d.futuresTop = d.futuresBottom = 0; }},
      {"no session", kModeFutures, kH, false, [](TradingDay&) {}},
      {"band squeezed", kModeFutures, 40, true, [](TradingDay&) {}},
      {"no index entries", kModeIndex, kH, true, [](TradingDay&) {}},
      // An imported day: no weighted stocks, no index file, references 0.
      {"no stocks", kModeStock, kH, true, [](TradingDay& d) { d.stockCount = 0; }},
      {"no index at all", kModeIndex, kH, true,
       [](TradingDay& d) {
         d.indexCount = d.electronicCount = d.financialCount = 0;
         d.indexReference = 0;
       }},
      {"no sector at all", kModeElectronic, kH, true,
       [](TradingDay& d) {
         d.indexCount = d.electronicCount = d.financialCount = 0;
         d.electronicReference = 0;
       }},
      {"equal stock limits", kModeStock, kH, true,
       [](TradingDay& d) {
         d.stockCount = 1;
         // With both limits equal to the reference, the stock's price scale has no span.
         d.stocks[0].reference = d.stocks[0].limitUp = d.stocks[0].limitDown = 50;
         d.stocks[0].records.push_back({"090000", "49", "50", "50", "3", "3"});
         d.stocks[0].cursor = 1;
       }},
  };
  for (const Case& k : cases) {
    auto day = QuietDay();
    Trade(*day, 0, 8010);
    k.change(*day);
    Chart chart{*day, k.mode, true, k.height};
    chart.running = k.running;
    const RecordingCanvas c = chart.Full();
    EXPECT_TRUE(LinesIn(c, chart.colours.WAVE_COLOR_FLINE).empty()) << k.what;
    EXPECT_TRUE(LinesIn(c, chart.colours.WAVE_COLOR_SLINE).empty()) << k.what;
    EXPECT_TRUE(LinesIn(c, chart.colours.WAVE_COLOR_FVOL).empty()) << k.what;
  }
}

TEST(TrendChart, VolumeScaleOfZeroDrawsNoVolume) {
  auto day = QuietDay();
  Trade(*day, 0, 8010, 5);
  // With a zero scale no volume bar is drawn, but the price line still is.
  day->minuteVolumeScale = 0;
  Chart chart{*day};
  const RecordingCanvas c = chart.Full();
  EXPECT_TRUE(LinesIn(c, chart.colours.WAVE_COLOR_FVOL).empty());
  EXPECT_FALSE(LinesIn(c, chart.colours.WAVE_COLOR_FLINE).empty());
}

// Index entries every 5 seconds from 09:00:00 with the given values.
void IndexEntries(TradingDay& d, std::initializer_list<float> values) {
  int32_t i = 0;
  for (float v : values) {
    _IndexRecord& r = d.indexRecords[static_cast<size_t>(i)];
    const int32_t t = 9 * 3600 + 5 * i;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d00", t / 3600, t / 60 % 60, t % 60);
    r.time = text;
    r.value = v;
    r.tradeValue = 100.0f * static_cast<float>(i + 1);
    ++i;
  }
  // indexCount tells how many entries exist; indexCursor, set by each caller, tells how many are
  // drawn.
  d.indexCount = i;
}

TEST(TrendChart, OneEntryFirstBucketComparesWithTheReference) {
  for (float first : {7995.0f, 7985.0f}) {
    auto day = QuietDay();
    IndexEntries(*day, {first});
    day->indexCursor = 1;
    day->fiveMinuteSlot = 0;
    day->indexFiveMinuteValue[0] = 100;
    Chart chart{*day, kModeIndex};
    const RecordingCanvas c = chart.Full();
    const auto rects = c.Of(Op::Rect);
    ASSERT_EQ(rects.size(), 4u);  // inner columns, two outer columns, cap
    // 7995 is above 7990 and takes the up colour, while 7985 takes the down colour.
    EXPECT_EQ(rects[0].colour,
              first > 7990 ? chart.colours.WAVE_COLOR_SVOLUP : chart.colours.WAVE_COLOR_SVOLDOWN);
    // The column starts at the rounded session x of the opening mark; its inner part lies 1 to 3
    // pixels to the right.
    const double x = std::floor(SessionX(kW, 15) + 0.5);
    EXPECT_DOUBLE_EQ(rects[0].x1, x + 1);
    EXPECT_DOUBLE_EQ(rects[0].x2, x + 3);
    EXPECT_DOUBLE_EQ(rects[3].y2 - rects[3].y1, 2);  // the 3-pixel cap
  }
}

TEST(TrendChart, IndexLineJoinsEntriesAtTheirTimes) {
  auto day = QuietDay();
  IndexEntries(*day, {7992, 7995, 7991});
  day->indexCursor = 3;
  Chart chart{*day, kModeIndex, false};
  std::vector<_LineCoord> coords;
  const RecordingCanvas c = chart.Full(&coords);
  const auto lines = LinesIn(c, chart.colours.WAVE_COLOR_SLINE);
  // The opening mark is 1.5 pixels wide, followed by one segment per pair of neighbouring entries.
  ASSERT_EQ(lines.size(), 3u);  // opening mark and two segments
  EXPECT_DOUBLE_EQ(lines[0].x1, SessionX(kW, 15));
  EXPECT_DOUBLE_EQ(lines[0].width, 1.5);
  EXPECT_DOUBLE_EQ(lines[2].x1, SessionXSeconds(kW, 905));
  EXPECT_DOUBLE_EQ(lines[2].x2, SessionXSeconds(kW, 910));
  ASSERT_EQ(coords.size(), 2u);
  EXPECT_EQ(coords[1].kind, LineCoordKind::IndexEntry);
  // item is the index of the entry a segment ends at, so the last segment gives 2.
  EXPECT_EQ(coords[1].item, 2);
}

TEST(TrendChart, EmptyIndexLineIsNoPointOfTheLine) {
  auto day = QuietDay();
  IndexEntries(*day, {7992, 0, 7991});
  // A blank entry with a short time is skipped, not drawn as a point at zero.
  day->indexRecords[1].blank = true;
  day->indexRecords[1].time = "00";
  day->indexCursor = 3;
  Chart chart{*day, kModeIndex, false};
  std::vector<_LineCoord> coords;
  const RecordingCanvas c = chart.Full(&coords);
  const auto lines = LinesIn(c, chart.colours.WAVE_COLOR_SLINE);
  // The segment runs straight from the first entry to the third, and its coordinate names entry 2.
  ASSERT_EQ(lines.size(), 2u);  // opening mark and one segment over the gap
  EXPECT_DOUBLE_EQ(lines[1].x1, SessionXSeconds(kW, 900));
  EXPECT_DOUBLE_EQ(lines[1].x2, SessionXSeconds(kW, 910));
  ASSERT_EQ(coords.size(), 1u);
  EXPECT_EQ(coords[0].item, 2);
}

TEST(TrendChart, OverlayDrawsWhatArrivedSinceThePicture) {
  auto day = QuietDay();
  Trade(*day, 0, 8010);
  Trade(*day, 50, 8011);  // slot 2
  Chart chart{*day};
  TrendDrawn drawn;
  chart.Full(nullptr, &drawn);
  // The picture got as far as slot 2 and minute 0; the overlay starts from there.
  EXPECT_EQ(drawn.slot, 2);
  EXPECT_EQ(drawn.minute, 0);

  // 130 / 20 gives slot 6 and 130 / 60 gives minute 2, so minute 1 and slots 3 to 5 have no
  // trades.
  Trade(*day, 130, 8015);  // slot 6, minute 2, after a quiet minute
  Trade(*day, 131, 8011);
  Trade(*day, 132, 8013);  // inside the slot's range: the red mark
  RecordingCanvas c;
  DrawTrendOverlay(c, chart.Input(), drawn);
  const auto bars = LinesIn(c, chart.colours.WAVE_COLOR_FLINE);
  // Slot 2 is drawn again and the gap is carried at the last price, giving slots 2 through 6.
  ASSERT_EQ(bars.size(), 5u);  // slots 2 to 6, carried across the gap
  EXPECT_DOUBLE_EQ(bars.front().x1, SlotX(kW, 2));
  EXPECT_DOUBLE_EQ(bars.back().x1, SlotX(kW, 6));
  const auto red = LinesIn(c, 255);
  ASSERT_EQ(red.size(), 1u);
  const PriceScale scale = SymmetricScale(8000, 60, BandBottom(kH, true, 30));
  // The last price 8013 lies inside the slot's range 8011 to 8015, so a red mark spans one point
  // on each side of it.
  EXPECT_DOUBLE_EQ(red[0].y1, scale.Y(8014));
  EXPECT_DOUBLE_EQ(red[0].y2, scale.Y(8012));
  EXPECT_EQ(LinesIn(c, chart.colours.WAVE_COLOR_FVOL).size(), 2u);  // minutes 0 and 2
  EXPECT_EQ(drawn.slot, 6);
  // The overlay neither clears the background nor writes labels; it only adds to the earlier
  // picture.
  EXPECT_TRUE(c.Of(Op::Fill).empty());
  EXPECT_TRUE(c.Of(Op::Text).empty());
}

TEST(TrendChart, SingleStockUsesItsLimitsAndOwnTitle) {
  auto day = QuietDay();
  day->stockCount = 1;
  _StockInfo& s = day->stocks[0];
  s.code = "2330";
  s.name = "台積電";
  s.reference = 45.65f;
  // The limits become the top and bottom of the scale, in place of a symmetric span around the
  // reference.
  s.limitUp = 50.2f;
  s.limitDown = 41.1f;
  s.volumeScale = 100;
  s.records = {{"090000", "45.6", "45.65", "45.65", "12", "12"},
               {"090130", "45.7", "45.75", "45.75", "3", "15"}};
  s.cursor = 2;
  Chart chart{*day, kModeStock};
  std::vector<_LineCoord> coords;
  const RecordingCanvas c = chart.Full(&coords);
  const auto* title = c.FindText("2330 台積電");
  ASSERT_NE(title, nullptr);
  EXPECT_DOUBLE_EQ(title->x1, StockTitleX(kW));
  // Prices from 50 upward get one decimal and those below get two; all are padded to six
  // characters.
  EXPECT_NE(c.FindText("  50.2"), nullptr);  // one decimal from 50 up
  EXPECT_NE(c.FindText(" 41.10"), nullptr);
  EXPECT_NE(c.FindText(" 45.65"), nullptr);
  const auto lines = LinesIn(c, chart.colours.WAVE_COLOR_FLINE);
  // Two records give one segment after the opening mark, and each record also gives a volume bar.
  ASSERT_EQ(lines.size(), 2u);  // opening mark, one segment
  PriceScale scale;
  scale.topValue = 50.2f;
  scale.bottomValue = 41.1f;
  scale.bottom = BandBottom(kH, true, 30);
  EXPECT_DOUBLE_EQ(lines[1].y2, scale.Y(45.75));
  EXPECT_EQ(LinesIn(c, chart.colours.WAVE_COLOR_FVOL).size(), 2u);
  ASSERT_EQ(coords.size(), 1u);
  EXPECT_EQ(coords[0].kind, LineCoordKind::StockTrade);
}

}  // namespace
}  // namespace kestrel
