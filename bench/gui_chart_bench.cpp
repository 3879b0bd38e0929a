// The trend charts on a generated full day at 32x, drawn offscreen at the
// sizes a 1920x1080 window gives them: what each full redraw and each overlay
// costs (thread CPU time), how many full redraws a day takes and what asked
// for them, and a full redraw of every trend mode at the end of the day.
// Prints figures; asserts nothing.
#include <QApplication>
#include <QImage>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GuiBenchSupport.h"
#include "HeadlessTrainer.h"
#include "LoadedDay.h"
#include "MarketModel.h"
#include "charts/ChartCommands.h"
#include "charts/ChartRedraw.h"
#include "charts/KLineChart.h"
#include "charts/KLineStyle.h"
#include "charts/QtChartCanvas.h"
#include "charts/TrendChart.h"
#include "replay/ReplayCommands.h"
#include "trading/TradeState.h"

namespace {

using namespace kestrel;

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Chart I over chart II in the left column of a 1920x1080 window: 1419 wide,
// the default heights of the two panes less their caption strips.
struct ChartSize {
  int width;
  int height;
};
constexpr ChartSize kChart1{1419, 216 - 22};
constexpr ChartSize kChart2{1419, 700 - 22};

// What asked for a full redraw.
std::string Reason(const ChartView& view, const TradingDay& d) {
  if (view.drawCount == 0) return "first redraw of the session";
  std::string r;
  auto add = [&r](bool set, const char* name) {
    if (!set) return;
    if (!r.empty()) r += " + ";
    r += name;
  };
  add(d.futuresTopChanged || d.futuresBottomChanged, "new session high or low");
  add(d.minuteVolumeScaleChanged, "minute volume scale");
  if (view.mode == kModeSpread || view.mode == kModeIndex)
    add(d.indexTopChanged || d.indexBottomChanged, "index range");
  if (view.mode == kModeIndex) add(d.indexVolumeScaleChanged, "index amount scale");
  return r;
}

struct Chart {
  int32_t index;  // 0 chart I, 1 chart II
  ChartSize size;
  QImage picture;
  ChartTextCache texts;
  std::vector<double> fullMs, overlayMs;
  std::map<std::string, int> reasons;

  Chart(int32_t i, ChartSize s)
      : index(i), size(s), picture(s.width, s.height, QImage::Format_ARGB32_Premultiplied) {}

  void Draw(TrainerContext& ctx, RedrawForm form) {
    ChartView& view = ctx.views.view[index];
    const TrendChartInput in{*ctx.day,
                             ctx.config.colours,
                             size.width,
                             size.height,
                             view.mode,
                             WithVolumeBand(ctx.settings, index, view.mode),
                             VolumeBandRatio(ctx.settings, index, view.mode),
                             view.selectedStock,
                             ctx.clock.sessionRunning};
    const double t0 = CpuMs();
    {
      QtChartCanvas canvas(picture, texts);
      if (form == RedrawForm::Full)
        DrawTrendChart(canvas, in, view.lineCoords, view.drawn);
      else
        DrawTrendOverlay(canvas, in, view.drawn);
    }
    (form == RedrawForm::Full ? fullMs : overlayMs).push_back(CpuMs() - t0);
  }

  void Print(const char* name) const {
    std::printf("%s (%dx%d): %zu full redraws, p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", name,
                size.width, size.height, fullMs.size(), Percentile(fullMs, 0.5),
                Percentile(fullMs, 0.99), Percentile(fullMs, 1));
    for (const auto& [why, n] : reasons) std::printf("    %4d  %s\n", n, why.c_str());
    std::printf("  %zu overlays, p50 %.4f ms, p99 %.4f ms, max %.3f ms\n", overlayMs.size(),
                Percentile(overlayMs, 0.5), Percentile(overlayMs, 0.99), Percentile(overlayMs, 1));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::unique_ptr<TradingDay> loaded =
      daygen::LoadGeneratedDay(2024, {2013, 5, 6}, daygen::Pattern::Random);
  std::printf("day: %zu ticks\n", loaded->tickLines.size());

  daygen::HeadlessTrainer t(*loaded);
  TrainerContext& ctx = t.ctx;
  ctx.settings.DRAW1_VIEWMODE = kModeFutures;
  ctx.settings.DRAW2_VIEWMODE = kModeSpread;
  t.views.view[0].mode = kModeFutures;
  t.views.view[1].mode = kModeSpread;
  ctx.engine.RunCommand(kCmdSpeed32, false, false);
  ctx.engine.OpenSession();
  for (ChartView& v : t.views.view) v.drawCount = 0;

  Chart charts[2] = {Chart(0, kChart1), Chart(1, kChart2)};
  t.Run([&] {
    const std::array<RedrawForm, 2> plan = PlanChartRedraws(ctx.views, *ctx.day);
    for (int v : {1, 0}) {
      if (plan[v] == RedrawForm::Full) ++charts[v].reasons[Reason(ctx.views.view[v], *ctx.day)];
      if (plan[v] != RedrawForm::None) charts[v].Draw(ctx, plan[v]);
    }
    FinishChartRedraws(ctx.views, *ctx.day, plan);
    return false;
  });
  charts[0].Print("chart I, futures");
  charts[1].Print("chart II, spread view");

  // A 1-minute K-line chart of 300 bars at chart II's size, with its three
  // averages, pivots and the marks of 200 deals spread over the day.
  {
    AppSettings& st = ctx.settings;
    st.MIN1K_AVG1_USE = st.MIN1K_AVG2_USE = st.MIN1K_AVG3_USE = 1;
    st.MIN1K_AVG2_PARA = 10;
    st.MIN1K_AVG3_PARA = 20;
    st.DRAW2_PIVOT = 1;
    st.DRAW2_KLINE_TRADE = 1;
    ctx.trades.DealRecords = bench::SpreadDeals(200);
    const KLineSeries& bars = ctx.day->min1Bars;
    KLineStyle style = KLineStyleFor(st, 1, KPeriod::Min1);
    const KLineChartInput in{bars,
                             ctx.config.colours,
                             kChart2.width,
                             kChart2.height,
                             8,
                             style,
                             true,
                             false,
                             static_cast<int32_t>(bars.bars.size()) - 300,
                             300,
                             ctx.trades.DealRecords,
                             -1,
                             13 * 3600 + 45 * 60,
                             ctx.views.shapes,
                             0,
                             0,
                             1};
    QImage picture(kChart2.width, kChart2.height, QImage::Format_ARGB32_Premultiplied);
    ChartTextCache texts;
    std::vector<double> ms;
    std::vector<_LineCoord> coords;
    for (int i = 0; i < 21; ++i) {
      const double t0 = CpuMs();
      QtChartCanvas canvas(picture, texts);
      DrawKLineChart(canvas, in, coords);
      ms.push_back(CpuMs() - t0);
    }
    std::printf(
        "full redraw of 300 one-minute bars with averages, pivots and 200 deals: "
        "first %.3f ms, median %.3f ms\n",
        ms.front(), Percentile(ms, 0.5));
  }

  // Every trend mode in full at the end of the day, at chart II's size.
  Chart end(1, kChart2);
  for (int32_t mode = kModeFutures; mode <= kModeStock; ++mode) {
    t.views.view[1].mode = mode;
    end.fullMs.clear();
    for (int i = 0; i < 21; ++i) end.Draw(ctx, RedrawForm::Full);
    std::printf("full redraw of mode %d at the end of the day: first %.3f ms, median %.3f ms\n",
                mode, end.fullMs.front(), Percentile(end.fullMs, 0.5));
  }
  return 0;
}
