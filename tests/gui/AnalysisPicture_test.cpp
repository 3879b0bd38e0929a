#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "ChartDay.h"
#include "app/AppConfig.h"
#include "charts/AnalysisChart.h"
#include "charts/AnalysisRedraw.h"
#include "charts/ChartGeometry.h"
#include "charts/Indicators.h"
#include "charts/QtChartCanvas.h"

namespace kestrel::test {
namespace {

// Ticks every 2 s from 08:45, flat until 09:05, then a new high every 12 s
// until 09:20:20 and 30 points down by 09:20:40: K and D climb to the top of
// their scale and K leaves it again in the minute the pictures are compared.
void ClimbThenFall(TradingDay& d) {
  d.tickLines.clear();
  const int32_t open = 8 * 3600 + 45 * 60;
  const int32_t climb = 9 * 3600 + 5 * 60;
  const int32_t peak = 9 * 3600 + 20 * 60 + 20;
  for (int32_t t = open; t < 9 * 3600 + 40 * 60; t += 2) {
    int32_t price = 8000 + (t % 6 == 0 ? 1 : 0);
    if (t >= climb) price = 8000 + (std::min(t, peak) - climb) / 12;
    if (t > peak) price -= std::min(30, (t - peak) * 3 / 2);
    char line[64];
    std::snprintf(line, sizeof line, "%s,%d,%d,%d,1", TimeText(t, "10").c_str(), price - 1, price,
                  price);
    d.tickLines.push_back(line);
  }
}

// A replayed day whose chart II shows 1-minute bars over a window of history
// and session bars, and the analysis pictures drawn from it.
class AnalysisPicture : public ::testing::Test {
 protected:
  void Start(int32_t historyBars, QSize size) {
    AppConfig config = DefaultAppConfig();
    config.settings.RUN_SPEED = 32;
    ctx = std::make_unique<TrainerContext>(std::move(config), clock);
    *ctx->day = *SmallChartDay();
    ClimbThenFall(*ctx->day);
    picture = QImage(size, QImage::Format_ARGB32_Premultiplied);

    // History swinging about 8000 with a burst near its end, which sets the
    // MACD range of the window for the whole morning.
    KLineSeries& s = ctx->day->min1Bars;
    s.bars.clear();
    uint32_t close = 8000;
    for (int32_t i = 0; i < historyBars; ++i) {
      _KLINEDATA bar;
      bar.time = "0900";
      bar.open = close;
      const bool burst = i >= historyBars - 20 && i < historyBars - 14;
      close = static_cast<uint32_t>(8000 + std::lround(25 * std::sin(i / 6.0)) + (burst ? 70 : 0));
      bar.close = close;
      bar.high = std::max(bar.open, close) + 3;
      bar.low = std::min(bar.open, close) - 3;
      bar.volume = 10;
      s.bars.push_back(bar);
    }
    s.historyCount = historyBars;
    RecomputeAllIndicators(s, IndicatorParamsFor(ctx->settings, KPeriod::Min1));
    s.visibleBars[1] = historyBars;
    s.firstBar[1] = 0;
    ChartView& two = ctx->views.view[1];
    two.mode = 8;
    SwitchToPeriod(s, two, 1);
    ctx->views.analysisMode = 8;
    ctx->engine.OpenSession();
  }

  AnalysisChartInput Input() const {
    return {*ctx->day,
            ctx->config.colours,
            ctx->settings,
            picture.width(),
            picture.height(),
            ctx->views.analysisMode,
            ctx->clock.sessionRunning};
  }
  float& MacdRange() { return ctx->views.view[1].macdRange; }
  void Draw(QImage& image, int32_t mode, bool full) {
    QtChartCanvas canvas(image, texts);
    if (mode == kAnalysisKDMode) {
      if (full)
        DrawKDChart(canvas, Input());
      else
        DrawKDOverlay(canvas, Input());
    } else {
      if (full)
        DrawMacdChart(canvas, Input(), MacdRange());
      else
        DrawMacdOverlay(canvas, Input(), MacdRange());
    }
  }
  QImage Full(int32_t mode) {
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    const float kept = MacdRange();
    Draw(image, mode, true);
    MacdRange() = kept;
    return image;
  }
  // Beats until the simulated clock reaches `seconds`, drawing as the pane
  // does after every step; the overlays since the last full picture.
  int32_t ReplayDrawing(int32_t mode, int32_t seconds) {
    int32_t overlays = 0;
    while (true) {
      const int64_t simulated = int64_t{ctx->clock.realElapsed} * SpeedOf(ctx->clock);
      if (kReplayOriginSeconds + simulated / 1000 >= seconds) break;
      clock.Advance(10);
      ctx->engine.Heartbeat();
      const RedrawForm form = PlanAnalysisRedraw(mode, *ctx->day);
      if (form == RedrawForm::None) continue;
      Draw(picture, mode, form == RedrawForm::Full);
      overlays = form == RedrawForm::Full ? 0 : overlays + 1;
      FinishAnalysisRedraw(mode, *ctx->day, form);
    }
    return overlays;
  }

  ManualClock clock{1000};
  std::unique_ptr<TrainerContext> ctx;
  ChartTextCache texts;
  QImage picture;
};

// Everything the overlays drew over a morning equals a full picture of the
// same moment, with wide slots and with slots narrower than a line's reach.
TEST_F(AnalysisPicture, OverlaysAgreeWithTheFullPicture) {
  struct Case {
    int32_t mode;
    int32_t history;
    QSize size;
  } cases[] = {
      {kAnalysisKDMode, 60, {525, 200}},
      {kAnalysisMacdMode, 60, {525, 200}},
      {kAnalysisKDMode, 1000, {1419, 200}},
      {kAnalysisMacdMode, 1000, {1419, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode == kAnalysisKDMode ? "KD " : "MACD ") +
                 std::to_string(c.history) + " bars");
    Start(c.history, c.size);
    ReplayUntil(*ctx, clock, 9 * 3600);
    Draw(picture, c.mode, true);
    const int32_t overlays = ReplayDrawing(c.mode, 9 * 3600 + 20 * 60 + 37);
    ASSERT_GT(overlays, 10) << "the last minute was not drawn by overlays";
    const KLineSeries& s = ctx->day->min1Bars;
    if (c.mode == kAnalysisMacdMode) {
      ASSERT_EQ(kestrel::MacdRange(s, AnalysisWindow(s)), MacdRange()) << "the range moved";
    }
    const QImage full = Full(c.mode);
    int differing = 0;
    for (int y = 0; y < full.height(); ++y)
      for (int x = 0; x < full.width(); ++x) differing += picture.pixel(x, y) != full.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace kestrel::test
