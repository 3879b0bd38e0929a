#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "ChartDay.h"
#include "app/AppConfig.h"
#include "charts/ChartGeometry.h"
#include "charts/ChartRedraw.h"
#include "charts/KLineChart.h"
#include "charts/KLineWindow.h"
#include "charts/QtChartCanvas.h"
#include "charts/TrendChart.h"
#include "trading/TradeState.h"

namespace kestrel::test {
namespace {

constexpr int kW = 525;  // half a pixel per 20-second slot
constexpr int kH = 400;

int Px(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

QColor Rgb(int32_t ref) {
  return ChartColour(ref);
}

bool Near(QColor a, QColor b, int tolerance = 1) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// A replayed day and the pictures of one chart drawn from it.
class ChartPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    AppConfig config = DefaultAppConfig();
    config.settings.RUN_SPEED = 32;
    ctx = std::make_unique<TrainerContext>(std::move(config), clock);
    *ctx->day = *SmallChartDay();
    ctx->engine.OpenSession();
  }

  TrendChartInput Input(int32_t mode, bool volume = true) const {
    return {*ctx->day, ctx->config.colours, kW, kH, mode, volume, 30, 0, ctx->clock.sessionRunning};
  }
  QImage Full(int32_t mode, bool volume = true) {
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    QtChartCanvas canvas(image, texts);
    DrawTrendChart(canvas, Input(mode, volume), coords, drawn);
    return image;
  }
  // Beats until the simulated clock reaches `seconds`, drawing the overlay
  // after every step that advanced the chart's data, as the window does.
  void OverlayUntil(QImage& image, int32_t mode, int32_t seconds, bool volume = true) {
    while (true) {
      const int64_t simulated = int64_t{ctx->clock.realElapsed} * SpeedOf(ctx->clock);
      if (kReplayOriginSeconds + simulated / 1000 >= seconds) break;
      clock.Advance(10);
      ctx->engine.Heartbeat();
      if (!DataAdvancedFor(mode, *ctx->day)) continue;
      QtChartCanvas canvas(image, texts);
      DrawTrendOverlay(canvas, Input(mode, volume), drawn);
    }
  }
  const ColourSettings& Colours() const { return ctx->config.colours; }

  ManualClock clock{1000};
  std::unique_ptr<TrainerContext> ctx;
  ChartTextCache texts;
  std::vector<_LineCoord> coords;
  TrendDrawn drawn;
};

TEST_F(ChartPicture, FrameGridAndDataAtTheirCoordinates) {
  ReplayUntil(*ctx, clock, 9 * 3600 + 30 * 60);
  const QImage p = Full(1);
  const QColor bk = Rgb(Colours().WAVE_COLOR_BK);
  // The top edge is translucent over the background; the other edges opaque.
  const QColor top = Rgb(Colours().WAVE_COLOR_TOP);
  const QColor blended(top.red() * 218 / 255, top.green() * 218 / 255, top.blue() * 218 / 255);
  for (int y : {23, 24, 25}) EXPECT_TRUE(Near(p.pixelColor(300, y), blended, 2)) << y;
  EXPECT_EQ(p.pixelColor(300, 22), bk);
  EXPECT_EQ(p.pixelColor(300, 26), bk);
  for (int x : {54, 55, 56}) EXPECT_EQ(p.pixelColor(x, 200), Rgb(Colours().WAVE_COLOR_LEFT)) << x;
  EXPECT_EQ(p.pixelColor(53, 200), bk);
  for (int x : {514, 515, 516}) EXPECT_EQ(p.pixelColor(x, 200), Rgb(Colours().WAVE_COLOR_RIGHT));
  EXPECT_EQ(p.pixelColor(300, kH - 25), Rgb(Colours().WAVE_COLOR_DOWN));
  const double band = BandBottom(kH, true, 30);
  EXPECT_EQ(p.pixelColor(300, Px(band)), Rgb(Colours().WAVE_COLOR_VOLSEP));

  // The middle line stands for the reference; nothing is drawn after 09:30.
  const int middle = Px((band - 24) / 2 + 24);
  EXPECT_EQ(p.pixelColor(300, middle), Rgb(Colours().WAVE_COLOR_EQLINE));
  EXPECT_EQ(p.pixelColor(300, middle + 1), bk);

  // The first grid line: three pixels on, three off, from x = 58.
  const int grid = Px(24 + (band - 24) / 6);
  const QColor unit = Rgb(Colours().WAVE_COLOR_UNITSEP);
  for (int x = 58; x < 76; ++x) EXPECT_EQ(p.pixelColor(x, grid), (x - 58) % 6 < 3 ? unit : bk) << x;

  // A slot bar: slot 50 (09:01:40) spans its high and low at x = 90.
  const _PriceBucket& slot = ctx->day->twentySecondBuckets[50];
  const PriceScale scale = SymmetricScale(8000, 60, band);
  const QColor line = Rgb(Colours().WAVE_COLOR_FLINE);
  EXPECT_EQ(p.pixelColor(90, Px(scale.Y(slot.high))), line);
  EXPECT_EQ(p.pixelColor(90, Px(scale.Y(slot.low))), line);
  EXPECT_EQ(p.pixelColor(90, Px(scale.Y(8045))), bk);  // no price went that high

  // The top label "8060" sits in its box at (0, 9) in the high colour.
  auto redIn = [&](QRect box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = p.pixelColor(x, y);
        if (c.red() > 128 && c.green() < 80 && c.blue() < 80) return true;
      }
    return false;
  };
  EXPECT_TRUE(redIn(QRect(0, 9, 54, 22)));
  EXPECT_FALSE(redIn(QRect(0, 32, 54, 16)));
}

TEST_F(ChartPicture, RedMarkShowsAPriceInsideItsSlot) {
  QImage p = Full(1);
  // Ticks until the last price lies strictly inside the current slot.
  const TradingDay& d = *ctx->day;
  int32_t second = 9 * 3600;
  while (true) {
    OverlayUntil(p, 1, second);
    const _PriceBucket& b = d.twentySecondBuckets[static_cast<size_t>(d.bucketIndex)];
    const auto price = static_cast<uint32_t>(d.lastPrice);
    if (b.high > b.low + 1 && price != b.high && price != b.low) break;
    second += 1;
    ASSERT_LT(second, 10 * 3600);
  }
  const PriceScale scale = SymmetricScale(8000, 60, BandBottom(kH, true, 30));
  const int x = Px(SlotX(kW, d.bucketIndex));
  EXPECT_EQ(p.pixelColor(x, Px(scale.Y(d.lastPrice))), QColor(255, 0, 0));
  // A full picture of the same moment has the slot bar there instead.
  const QImage full = Full(1);
  EXPECT_EQ(full.pixelColor(x, Px(scale.Y(d.lastPrice))), Rgb(Colours().WAVE_COLOR_FLINE));
}

TEST_F(ChartPicture, OverlayTouchesOnlyWhatItReports) {
  ReplayUntil(*ctx, clock, 9 * 3600 + 10 * 60);
  QImage p = Full(5);
  for (int step = 0; step < 50; ++step) {
    const QImage before = p.copy();
    clock.Advance(10);
    ctx->engine.Heartbeat();
    QtChartCanvas canvas(p, texts);
    DrawTrendOverlay(canvas, Input(5), drawn);
    const QRect touched = canvas.Touched();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (!touched.contains(x, y) && p.pixel(x, y) != before.pixel(x, y))
          FAIL() << "step " << step << " changed " << x << "," << y << " outside its rectangle";
  }
}

// Everything the overlays drew equals a full picture of the same moment, but
// for the red mark of the current price.
TEST_F(ChartPicture, OverlaysAgreeWithTheFullPicture) {
  struct Case {
    int32_t mode;
    bool volume;
  } cases[] = {{1, true}, {1, false}, {2, true}, {3, false}, {4, false}, {5, true}};
  for (const Case& c : cases) {
    SetUp();
    ReplayUntil(*ctx, clock, 9 * 3600 + 2 * 60);
    QImage overlaid = Full(c.mode, c.volume);
    OverlayUntil(overlaid, c.mode, 9 * 3600 + 20 * 60 + 7, c.volume);
    const QImage full = Full(c.mode, c.volume);
    const TradingDay& d = *ctx->day;
    const int markX = Px(SlotX(kW, d.bucketIndex));
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (overlaid.pixel(x, y) == full.pixel(x, y)) continue;
        const bool mark = (c.mode == 1 || c.mode == 5) && x == markX &&
                          overlaid.pixelColor(x, y) == QColor(255, 0, 0);
        if (!mark) ++differing;
      }
    EXPECT_EQ(differing, 0) << "mode " << c.mode << (c.volume ? " with volume" : "");
  }
}

}  // namespace
}  // namespace kestrel::test

namespace kestrel::test {
namespace {

// K-line pictures of the replayed day: the overlays of ordinary ticks agree
// with a full picture drawn at the same moment.
class KLinePicture : public ChartPicture {
 protected:
  KLineChartInput Input(int32_t mode) {
    ChartView& view = ctx->views.view[0];
    KLineStyle style;
    style.averages = {{{true, 5, 255}, {true, 10, 65280}, {true, 3, 16776960}}};
    style.pivot = true;
    style.dealMarks = true;
    return {ctx->day->Series(PeriodOfMode(mode)),
            Colours(),
            kW,
            kH,
            mode,
            style,
            true,
            false,
            view.scrollPos,
            view.scrollPage,
            ctx->trades.DealRecords,
            -1,
            -1,
            ctx->views.shapes,
            65280,
            65535,
            2};
  }
  QImage FullK(int32_t mode, KLineScale* scale) {
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    QtChartCanvas canvas(image, texts);
    *scale = DrawKLineChart(canvas, Input(mode), coords);
    return image;
  }
};

TEST_F(KLinePicture, OverlaysAgreeWithTheFullPicture) {
  for (int32_t mode : {8, 9}) {
    SetUp();
    ctx->views.view[0].mode = mode;
    ReplayUntil(*ctx, clock, 9 * 3600 + 40 * 60);
    // A deal in the forming bar and a shape reaching into it.
    _Orders deal;
    deal.fillTime = "09:40:30";
    deal.side = kSideSell;
    deal.qty = 3;
    ctx->trades.DealRecords.push_back(deal);
    const KLineSeries& series = ctx->day->Series(PeriodOfMode(mode));
    const auto last = static_cast<int32_t>(series.bars.size()) - 1;
    ctx->views.shapes = {{last - 3, last, mode, kShapeLine, 0.5f, 8010, 0.9f, 7990}};
    KLineScale scale;
    QImage overlaid = FullK(mode, &scale);
    int overlays = 0;
    while (kReplayOriginSeconds + int64_t{ctx->clock.realElapsed} * SpeedOf(ctx->clock) / 1000 <
           9 * 3600 + 47 * 60 + 20) {
      clock.Advance(10);
      ctx->engine.Heartbeat();
      if (!ctx->day->tickAdvanced) continue;
      QtChartCanvas canvas(overlaid, texts);
      const bool full = ctx->day->barsChanged || ctx->day->chart1RangeExceeded ||
                        !DrawKLineOverlay(canvas, Input(mode), scale);
      if (full) {
        scale = DrawKLineChart(canvas, Input(mode), coords);
        ctx->views.view[0].priceTop = static_cast<uint32_t>(scale.max);
        ctx->views.view[0].priceBottom = static_cast<uint32_t>(scale.min);
      } else {
        ++overlays;
      }
    }
    EXPECT_GT(overlays, 20) << "mode " << mode;
    KLineScale end;
    const QImage full = FullK(mode, &end);
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) differing += overlaid.pixel(x, y) != full.pixel(x, y);
    EXPECT_EQ(differing, 0) << "mode " << mode;
  }
}

}  // namespace
}  // namespace kestrel::test
