// The analysis pane's KD and MACD pictures at the size a 1920x1080 window
// gives the pane (1419 wide, 200 high) over a window of 300 1-minute bars: a
// full redraw and the overlay of a tick. Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <memory>

#include "GuiBenchSupport.h"
#include "app/AppSettings.h"
#include "charts/AnalysisChart.h"
#include "charts/ColourSchemes.h"
#include "charts/Indicators.h"
#include "charts/QtChartCanvas.h"
#include "common/ProfileFile.h"
#include "tradingday/TradingDay.h"

namespace {

using namespace kestrel;

constexpr int kWidth = 1419;
constexpr int kHeight = 200;
constexpr int32_t kBars = 300;

struct Setup {
  std::unique_ptr<TradingDay> day = std::make_unique<TradingDay>();
  ColourSettings colours;
  AppSettings settings = ReadAppSettings(ProfileFile());
  QImage picture{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
  ChartTextCache texts;
  float macdRange = 0;

  Setup() {
    KLineSeries& s = day->min1Bars;
    for (int32_t i = 0; i < kBars; ++i) {
      _KLINEDATA bar;
      // Close swings around 8000 by up to 40 plus i % 7, so i = 9 gives lround(33.66 + 2) = 8036,
      // and open, high and low sit at fixed offsets from it.
      bar.close = static_cast<uint32_t>(8000 + std::lround(40 * std::sin(i / 9.0) + i % 7));
      bar.open = bar.close - 3;
      bar.high = bar.close + 5;
      bar.low = bar.close - 6;
      s.bars.push_back(bar);
    }
    // Indicators are computed once here, so the timed loops measure only drawing.
    RecomputeAllIndicators(s, IndicatorParamsFor(settings, KPeriod::Min1));
    s.visibleBars[1] = kBars;
  }
  AnalysisChartInput Input() const { return {*day, colours, settings, kWidth, kHeight, 8, true}; }
};

// Each iteration builds a new canvas over the same picture and text cache, so after the first pass
// the text cache is warm.
void BM_KDFull(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    QtChartCanvas canvas(s.picture, s.texts);
    DrawKDChart(canvas, s.Input());
  }
}
BENCHMARK(BM_KDFull)->Unit(benchmark::kMicrosecond);

void BM_KDOverlay(benchmark::State& state) {
  Setup s;
  {
    QtChartCanvas canvas(s.picture, s.texts);
    DrawKDChart(canvas, s.Input());
  }
  for (auto _ : state) {
    QtChartCanvas canvas(s.picture, s.texts);
    DrawKDOverlay(canvas, s.Input());
  }
}
BENCHMARK(BM_KDOverlay)->Unit(benchmark::kMicrosecond);

void BM_MacdFull(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    QtChartCanvas canvas(s.picture, s.texts);
    // macdRange starts at 0 and is handed to both the full MACD draw and its overlay.
    DrawMacdChart(canvas, s.Input(), s.macdRange);
  }
}
BENCHMARK(BM_MacdFull)->Unit(benchmark::kMicrosecond);

void BM_MacdOverlay(benchmark::State& state) {
  Setup s;
  {
    QtChartCanvas canvas(s.picture, s.texts);
    // Same untimed full draw first as the KD overlay, using the same macdRange the overlay then
    // gets.
    DrawMacdChart(canvas, s.Input(), s.macdRange);
  }
  for (auto _ : state) {
    QtChartCanvas canvas(s.picture, s.texts);
    DrawMacdOverlay(canvas, s.Input(), s.macdRange);
  }
}
BENCHMARK(BM_MacdOverlay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The QApplication, and the offscreen platform unless one is set, must exist before any
  // benchmark paints.
  return kestrel::bench::RunGuiBenchmarks(argc, argv);
}
