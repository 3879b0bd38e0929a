/*
 * Runs the trainer's real chart, ladder and panel drawing code without a window. Each
 * HeadlessPanes method reads the context that ctx_ points at and draws onto a NullCanvas that
 * discards every call, so only the scales, coordinates and drawn state that the drawing functions
 * return or store in the views have any effect. RedrawCharts follows the redraw plan as a live
 * refresh does: chart 1, then chart 0, then the analysis pane. RedrawChartsFully forces full draws
 * of both charts, all three analysis modes, and every trend and K-line mode. ctx_ must point at a
 * context before any method is called.
 */
#include "HeadlessPanes.h"

#include <string>
#include <vector>

#include "app/TrainerContext.h"
#include "charts/AnalysisChart.h"
#include "charts/AnalysisRedraw.h"
#include "charts/ChartCanvas.h"
#include "charts/ChartCommands.h"
#include "charts/ChartRedraw.h"
#include "charts/KLineChart.h"
#include "charts/KLineStyle.h"
#include "charts/KLineWindow.h"
#include "charts/SpreadHistogram.h"
#include "charts/TrendChart.h"
#include "panels/BookPanel.h"
#include "panels/MarketSummary.h"

namespace kestrel::fuzz {

namespace {

// Every headless drawing uses this one fixed size.
constexpr int32_t kWidth = 800, kHeight = 400;

// Every override is empty, so nothing is drawn, while callers still run their whole layout and
// scaling work.
class NullCanvas final : public ChartCanvas {
 public:
  void Fill(int32_t) override {}
  void Line(double, double, double, double, int32_t, double, int32_t) override {}
  void DashedLine(double, double, double, double, int32_t) override {}
  void FillRect(double, double, double, double, int32_t) override {}
  void Text(std::string_view, int32_t, double, double, int32_t) override {}
  void TextRight(std::string_view, int32_t, double, double, int32_t) override {}
  void UnderlinedText(std::string_view, int32_t, double, double, int32_t) override {}
  void FillPolygon(const double*, int32_t, int32_t) override {}
  void SetAntialiasing(bool) override {}
  void Clip(int32_t, int32_t, int32_t, int32_t) override {}
  void Unclip() override {}
};

// Seconds of the day of the clock text "HH:MM:SS"; -1 without a session.
int32_t ClockSeconds(const std::string& text) {
  // Reads two digits at offsets 0, 3 and 6 without checking that they are digits; for example
  // "09:00:05" gives 9*3600+0+5 = 32405, and text shorter than 8 characters gives -1.
  if (text.size() < 8) return -1;
  auto pair = [&text](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  return pair(0) * 3600 + pair(3) * 60 + pair(6);
}

// Packs what the book lookup needs: whether a real book is on (REAL_5B equal to 1), whether the
// session runs, the speed and the real elapsed time.
BookLookup Lookup(const TrainerContext& ctx) {
  return {ctx.settings.REAL_5B == 1, ctx.clock.sessionRunning, SpeedOf(ctx.clock),
          ctx.clock.realElapsed};
}

}  // namespace

void HeadlessPanes::ResetPriceLadder() {
  ctx_->ladder.Rebuild(ctx_->day->limitUp, ctx_->day->limitDown);
}

void HeadlessPanes::RedrawMarketSummary() {
  NullCanvas canvas;
  DrawSummaryPanel(canvas,
                   {*ctx_->day, ctx_->config.colours, 300, 1920, ctx_->clock.sessionRunning});
}

void HeadlessPanes::RedrawCharts() {
  // Charts planned as None are skipped, Full charts are drawn from scratch, and the rest get only
  // their overlay.
  const std::array<RedrawForm, 2> plan = PlanChartRedraws(ctx_->views, *ctx_->day);
  for (int32_t chart : {1, 0})
    if (plan[static_cast<size_t>(chart)] != RedrawForm::None)
      DrawChart(chart, plan[static_cast<size_t>(chart)] == RedrawForm::Full);
  // Called after the draws with the same plan, including the charts that were skipped.
  FinishChartRedraws(ctx_->views, *ctx_->day, plan);

  const int32_t mode = ctx_->settings.TECH_VIEWMODE;
  // The analysis pane follows TECH_VIEWMODE, and its finish call runs even when the plan is None.
  const RedrawForm form = PlanAnalysisRedraw(mode, *ctx_->day);
  if (form != RedrawForm::None) DrawAnalysis(mode, form == RedrawForm::Full);
  FinishAnalysisRedraw(mode, *ctx_->day, form);
}

void HeadlessPanes::RefreshLadderFromBook() {
  TradingDay& day = *ctx_->day;
  ctx_->ladder.ShowRealBook(LookUpBook(day, Lookup(*ctx_)), day.lastPrice);
}

void HeadlessPanes::RedrawBestFive() {
  NullCanvas canvas;
  DrawBookPanel(canvas, LookUpBook(*ctx_->day, Lookup(*ctx_)), ctx_->config.colours,
                ctx_->day->futuresReference);
}

void HeadlessPanes::RefreshLadderFromQuote() {
  const TradingDay& day = *ctx_->day;
  // random_ is a member, so the generated book's randomness carries over from one call to the
  // next.
  ctx_->ladder.ShowGeneratedBook({day.lastPrice, day.bidPrice, day.askPrice, SpeedOf(ctx_->clock),
                                  day.stepInnerVolume, day.stepOuterVolume},
                                 random_);
}

void HeadlessPanes::RedrawChartsFully() {
  DrawChart(1, true);
  DrawChart(0, true);
  // Each analysis mode keeps its own spreadEntry_ slot, so these forced draws do not share drawn
  // state.
  for (int32_t mode : {kAnalysisSpreadMode, kAnalysisKDMode, kAnalysisMacdMode})
    DrawAnalysis(mode, true);

  // Every other display mode as a chart switched to it would draw it.
  NullCanvas canvas;
  const TradingDay& day = *ctx_->day;
  std::vector<_LineCoord> coords;
  // The stock mode draws once per stock and the other modes once each; coords is a scratch buffer
  // that every draw reuses.
  for (int32_t mode = kModeFutures; mode <= kModeStock; ++mode) {
    const int32_t stocks = mode == kModeStock ? day.stockCount : 1;
    for (int32_t stock = 0; stock < stocks; ++stock) {
      TrendDrawn drawn;
      DrawTrendChart(canvas,
                     {day, ctx_->config.colours, kWidth, kHeight, mode, true, 30, stock,
                      ctx_->clock.sessionRunning},
                     coords, drawn);
    }
  }
  // Each K-line period is drawn over all of its bars from scroll position 0, with no deal
  // selected.
  for (int32_t mode = kModeDayK; mode <= kModeMin30K; ++mode) {
    const KLineSeries& series = day.Series(PeriodOfMode(mode));
    const auto bars = static_cast<int32_t>(series.bars.size());
    const KLineChartInput in{series,
                             ctx_->config.colours,
                             kWidth,
                             kHeight,
                             mode,
                             KLineStyleFor(ctx_->settings, 0, PeriodOfMode(mode)),
                             mode != kModeDayK,
                             false,
                             0,
                             bars,
                             ctx_->trades.DealRecords,
                             -1,
                             ClockSeconds(ctx_->clock.clockText),
                             ctx_->views.shapes,
                             ctx_->config.colours.SHAPE_COLOR_LINE,
                             ctx_->config.colours.SHAPE_COLOR_RECT,
                             ctx_->config.colours.SHAPE_COLOR_WIDTH};
    DrawKLineChart(canvas, in, coords);
  }
}

// True when either chart view is in stock mode and has that stock selected.
bool HeadlessPanes::ShowsStock(int32_t stockIndex) const {
  for (const ChartView& view : ctx_->views.view)
    if (view.mode == kModeStock && view.selectedStock == stockIndex) return true;
  return false;
}

void HeadlessPanes::DrawChart(int32_t chart, bool full) {
  NullCanvas canvas;
  ChartView& view = ctx_->views.view[chart];
  const AppSettings& settings = ctx_->settings;
  if (IsKLineViewMode(view.mode)) {
    // At speeds of 32 and above the seventh field is false even for intraday periods.
    const KLineChartInput in{ctx_->day->Series(PeriodOfMode(view.mode)),
                             ctx_->config.colours,
                             kWidth,
                             kHeight,
                             view.mode,
                             KLineStyleFor(settings, chart, PeriodOfMode(view.mode)),
                             view.mode != kModeDayK && SpeedOf(ctx_->clock) < 32,
                             ctx_->views.hideDate,
                             view.scrollPos,
                             view.scrollPage,
                             ctx_->trades.DealRecords,
                             ctx_->views.selectedDealMinute,
                             ClockSeconds(ctx_->clock.clockText),
                             ctx_->views.shapes,
                             ctx_->config.colours.SHAPE_COLOR_LINE,
                             ctx_->config.colours.SHAPE_COLOR_RECT,
                             ctx_->config.colours.SHAPE_COLOR_WIDTH};
    // The overlay is tried first unless a full draw is asked for; a false return from it forces a
    // full redraw, and the new scale replaces the stored one.
    if (full || !DrawKLineOverlay(canvas, in, view.kline)) {
      const KLineScale scale = DrawKLineChart(canvas, in, view.lineCoords);
      view.kline = scale;
      // When the scale is not usable, both stored price bounds are set to 0.
      view.priceTop = scale.Usable() ? static_cast<uint32_t>(scale.max) : 0;
      view.priceBottom = scale.Usable() ? static_cast<uint32_t>(scale.min) : 0;
    }
    return;
  }
  const TrendChartInput in{*ctx_->day,
                           ctx_->config.colours,
                           kWidth,
                           kHeight,
                           view.mode,
                           WithVolumeBand(settings, chart, view.mode),
                           VolumeBandRatio(settings, chart, view.mode),
                           view.selectedStock,
                           ctx_->clock.sessionRunning};
  // The stock mode always redraws in full; other trend modes draw only their overlay unless full
  // is set.
  if (full || view.mode == kModeStock)
    DrawTrendChart(canvas, in, view.lineCoords, view.drawn);
  else
    DrawTrendOverlay(canvas, in, view.drawn);
}

void HeadlessPanes::DrawAnalysis(int32_t mode, bool full) {
  NullCanvas canvas;
  const AnalysisChartInput in{*ctx_->day,
                              ctx_->config.colours,
                              ctx_->settings,
                              kWidth,
                              kHeight,
                              ctx_->views.analysisMode,
                              ctx_->clock.sessionRunning};
  // Every MACD draw uses the range stored on chart 1's view, whichever mode the pane shows.
  float& macdRange = ctx_->views.view[1].macdRange;
  // The mode indexes spreadEntry_ directly, so it must lie within that array's size, even for
  // modes that never use the slot.
  int32_t& drawnEntry = spreadEntry_[static_cast<size_t>(mode)];
  // Any mode other than the three named ones draws nothing.
  switch (mode) {
    case kAnalysisSpreadMode:
      if (full)
        DrawSpreadHistogram(canvas, in, drawnEntry);
      else
        DrawSpreadOverlay(canvas, in, drawnEntry);
      break;
    case kAnalysisKDMode:
      if (full)
        DrawKDChart(canvas, in);
      else
        DrawKDOverlay(canvas, in);
      break;
    case kAnalysisMacdMode:
      if (full)
        DrawMacdChart(canvas, in, macdRange);
      else
        DrawMacdOverlay(canvas, in, macdRange);
      break;
    default: break;
  }
}

}  // namespace kestrel::fuzz
