#include "charts/AnalysisChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "charts/ChartCanvas.h"
#include "charts/ChartFrame.h"
#include "charts/ColourSchemes.h"
#include "charts/Indicators.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr double kTop = 22;           // the frame's top edge
constexpr double kBottomMargin = 10;  // the bottom edge lies this far above H
constexpr double kFrameWidth = 1.5;
constexpr double kBandTop = 23;  // y of the scale's top value, just inside the frame
constexpr double kSlotsLeft = 65;
constexpr int32_t kSlotsMargin = 95;  // the slots share W - 95
constexpr int32_t kTitleStep = 120;
constexpr double kOverlayRightMargin = 15;
// How far past its ends an anti-aliased 1-pixel line may colour a pixel.
constexpr double kLineReach = 2;
constexpr double kFlatBar = 0.8;  // MACD bars this tall or less get a pixel more
constexpr double kKDLevels[] = {80, 20};

double FrameBottomY(int32_t height) {
  return height - kBottomMargin;
}

// A value scale from kBandTop (its top value) down to just above the bottom
// edge, so that no line is drawn over the frame.
struct Band {
  double topValue = 0;
  double unit = 0;  // pixels per unit

  bool Usable() const { return unit > 0; }
  double Y(double v) const { return kBandTop + (topValue - v) * unit; }
};

double BandHeight(int32_t height) {
  return FrameBottomY(height) - 1 - kBandTop;
}

Band KDBand(int32_t height) {
  return {100, BandHeight(height) / 100};
}

Band MacdBand(int32_t height, double range) {
  return {range, BandHeight(height) / (2 * range)};
}

// What one KD or MACD picture is drawn with.
struct Plot {
  const AnalysisChartInput& in;
  FrameColours colours;
  const KLineSeries* series = nullptr;  // null without a K-line mode
  KPeriod period = KPeriod::Min1;
  KLineWindow window;
  double slot = 0;  // s

  // Lines need a bar, and slots with room.
  bool Plotted() const { return series != nullptr && window.count > 0 && slot > 0; }
  int32_t Last() const { return window.count - 1; }
  const _KLINEDATA& Bar(int32_t j) const {
    return series->bars[static_cast<size_t>(window.first + j)];
  }
  double X(int32_t j) const { return kSlotsLeft + j * slot; }
  double Centre(int32_t j) const { return X(j) + slot / 2; }
};

Plot PlotFor(const AnalysisChartInput& in) {
  Plot p{in, AnalysisFrameColours(in.colours), nullptr, KPeriod::Min1, {}, 0};
  if (!IsKLineViewMode(in.klineMode)) return p;
  p.period = PeriodOfMode(in.klineMode);
  p.series = &in.day.Series(p.period);
  p.window = AnalysisWindow(*p.series);
  if (p.window.count > 0) p.slot = static_cast<double>(in.width - kSlotsMargin) / p.window.count;
  return p;
}

void DrawFrame(ChartCanvas& canvas, const Plot& p, int32_t topAlpha) {
  canvas.Fill(p.colours.background);
  DrawFrameEdges(canvas, p.colours,
                 {kFrameLeft, kTop, FrameRight(p.in.width), FrameBottomY(p.in.height)}, kFrameWidth,
                 topAlpha);
}

const char* PeriodSuffix(KPeriod period) {
  switch (period) {
    case KPeriod::Day: return "（日）";
    case KPeriod::Min1: return "（一分鐘）";
    case KPeriod::Min5: return "（五分鐘）";
    case KPeriod::Min30: return "（三十分鐘）";
  }
  return "";
}

std::string KDTitle(const Plot& p) {
  const _KLINEDATA& bar = p.Bar(p.Last());
  char text[256];
  std::snprintf(text, sizeof text, "ＫＤ指標 （Ｋ=%.1f，Ｄ=%.1f）%s", bar.k, bar.d,
                PeriodSuffix(p.period));
  return text;
}

std::string MacdTitle(const Plot& p) {
  const _KLINEDATA& bar = p.Bar(p.Last());
  const IndicatorParams params = IndicatorParamsFor(p.in.settings, p.period);
  char text[256];
  std::snprintf(text, sizeof text, "MACD指標（DIF%d-%d=%.1f，MACD%d=%.1f）%s", params.dif1,
                params.dif2, bar.dif, params.signal, bar.macd, PeriodSuffix(p.period));
  return text;
}

// The two lines of position j: from the previous bar's values at the previous
// slot's centre to this bar's at this slot's.
void DrawSegments(ChartCanvas& canvas, const Plot& p, const Band& band, int32_t j,
                  float _KLINEDATA::*first, float _KLINEDATA::*second) {
  const _KLINEDATA& before = p.Bar(j - 1);
  const _KLINEDATA& bar = p.Bar(j);
  const double x2 = p.Centre(j);
  const double x1 = x2 - p.slot;
  canvas.Line(x1, band.Y(before.*first), x2, band.Y(bar.*first), p.in.colours.TECH_COLOR_LINE1);
  canvas.Line(x1, band.Y(before.*second), x2, band.Y(bar.*second), p.in.colours.TECH_COLOR_LINE2);
}

// ---- overlays --------------------------------------------------------------------

// What a tick can change: from the slot of position n - 2 to W - 15 over the
// rows between the frame's edges (the lines reach both), and the title strip
// above the frame.
struct OverlayArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t from = 1;  // the first position that draws into the area
};

OverlayArea OverlayAreaOf(const Plot& p) {
  OverlayArea a;
  a.left = PixelOf(p.X(p.Last() - 1));
  a.top = PixelOf(kBandTop);
  a.right = PixelOf(p.in.width - kOverlayRightMargin);
  a.bottom = PixelOf(FrameBottomY(p.in.height) - 1);
  // Narrow slots: lines of earlier positions reach into the area too.
  a.from = std::max(p.Last() - 1, 1);
  while (a.from > 1 && p.Centre(a.from - 1) + kLineReach >= a.left) --a.from;
  return a;
}

// Starts redrawing the area on its background; false when it has no pixels.
bool ClipToArea(ChartCanvas& canvas, const Plot& p, const OverlayArea& a) {
  if (a.right < a.left || a.bottom < a.top) return false;
  canvas.Clip(a.left, a.top, a.right, a.bottom);
  canvas.Fill(p.colours.background);
  return true;
}

// The title drawn afresh on a cleared strip (everything above the frame from
// the title on).
void RedrawTitle(ChartCanvas& canvas, const Plot& p, const std::string& title) {
  const double x = TitleX(p.in.width, kTitleStep);
  canvas.Clip(std::max(PixelOf(x) - 2, 0), 0, p.in.width - 1, PixelOf(kTop) - 1);
  canvas.Fill(p.colours.background);
  DrawTitle(canvas, p.colours, title, x);
  canvas.Unclip();
}

// ---- KD --------------------------------------------------------------------------

void DrawKDGridLines(ChartCanvas& canvas, const Plot& p, const Band& band) {
  for (double level : kKDLevels) {
    const double y = band.Y(level);
    canvas.DashedLine(kGridLeft, y, GridRight(p.in.width), y, p.colours.grid);
  }
}

void DrawKDPositions(ChartCanvas& canvas, const Plot& p, const Band& band, int32_t from,
                     int32_t to) {
  canvas.SetAntialiasing(true);
  for (int32_t j = from; j <= to; ++j)
    DrawSegments(canvas, p, band, j, &_KLINEDATA::k, &_KLINEDATA::d);
  canvas.SetAntialiasing(false);
}

// ---- MACD ------------------------------------------------------------------------

// The zero line lies where the scale puts 0, the middle of the band, so that
// bars sit on it and a DIF of 0 is drawn on it.
double ZeroLineY(int32_t height) {
  return kBandTop + BandHeight(height) / 2;
}

void DrawZeroLine(ChartCanvas& canvas, const Plot& p) {
  const double y = ZeroLineY(p.in.height);
  canvas.Line(kGridLeft, y, GridRight(p.in.width), y, p.colours.middle);
}

int32_t FourFifths(int32_t colour) {
  int32_t out = 0;
  for (int shift : {0, 8, 16}) out |= (((colour >> shift) & 0xFF) * 4 / 5) << shift;
  return out;
}

// The histogram bar of position j over its slot, from the value to zero,
// outlined in a darker shade.
void DrawMacdBar(ChartCanvas& canvas, const Plot& p, const Band& band, int32_t j) {
  const _KLINEDATA& bar = p.Bar(j);
  const double h = static_cast<double>(bar.dif) - static_cast<double>(bar.macd);
  const double zero = band.Y(0);
  const double top = h >= 0 ? band.Y(h) : zero;
  double height = std::fabs(band.Y(h) - zero);
  if (height <= kFlatBar) height += 1;
  // The rectangle from (x, top) of the slot's width and the bar's height,
  // never less than a pixel.
  const int32_t left = PixelOf(p.X(j));
  const int32_t right = std::max(left, PixelOf(p.X(j + 1)) - 1);
  const int32_t first = PixelOf(top);
  const int32_t last = std::max(first, PixelOf(top + height) - 1);
  const int32_t fill = h >= 0 ? p.in.colours.TECH_COLOR_LINE1 : p.in.colours.TECH_COLOR_LINE2;
  canvas.FillRect(left, first, right, last, FourFifths(fill));
  if (right - left >= 2 && last - first >= 2)
    canvas.FillRect(left + 1, first + 1, right - 1, last - 1, fill);
}

void DrawMacdPositions(ChartCanvas& canvas, const Plot& p, const Band& band, int32_t from,
                       int32_t to) {
  // Bars are filled rectangles, which are never anti-aliased.
  canvas.SetAntialiasing(true);
  for (int32_t j = from; j <= to; ++j) {
    DrawMacdBar(canvas, p, band, j);
    DrawSegments(canvas, p, band, j, &_KLINEDATA::dif, &_KLINEDATA::macd);
  }
  canvas.SetAntialiasing(false);
}

bool OutsideRange(const _KLINEDATA& bar, float range) {
  return std::fabs(bar.dif) > range || std::fabs(bar.macd) > range ||
         std::fabs(bar.dif - bar.macd) > range;
}

std::string ScaleText(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

KLineWindow AnalysisWindow(const KLineSeries& series) {
  const auto bars =
      static_cast<int32_t>(std::min<size_t>(series.bars.size(), static_cast<size_t>(INT32_MAX)));
  if (bars == 0 || series.visibleBars[1] <= 0) return {};
  const int32_t first = std::clamp(series.firstBar[1], 0, bars - 1);
  return {first, std::min(series.visibleBars[1], bars - first)};
}

void DrawKDChart(ChartCanvas& canvas, const AnalysisChartInput& in) {
  const Plot p = PlotFor(in);
  const Band band = KDBand(in.height);
  DrawFrame(canvas, p, 255);
  canvas.Text("100", 12, 25, 7, p.colours.high);
  canvas.Text("0", 12, 40, in.height - 25, p.colours.low);
  DrawKDGridLines(canvas, p, band);
  for (double level : kKDLevels)
    canvas.Text(level == 80 ? "80" : "20", 10, 37, band.Y(level) - 10, p.colours.date);
  if (!p.Plotted() || !band.Usable() || p.Last() < 1) return;
  DrawKDPositions(canvas, p, band, 1, p.Last());
  DrawTitle(canvas, p.colours, KDTitle(p), TitleX(in.width, kTitleStep));
}

void DrawKDOverlay(ChartCanvas& canvas, const AnalysisChartInput& in) {
  const Plot p = PlotFor(in);
  const Band band = KDBand(in.height);
  if (!p.Plotted() || !band.Usable() || p.Last() < 1) return;
  const OverlayArea a = OverlayAreaOf(p);
  if (ClipToArea(canvas, p, a)) {
    DrawKDGridLines(canvas, p, band);
    DrawKDPositions(canvas, p, band, a.from, p.Last());
    canvas.Unclip();
  }
  RedrawTitle(canvas, p, KDTitle(p));
}

float MacdRange(const KLineSeries& series, const KLineWindow& window) {
  const auto bars = static_cast<int64_t>(series.bars.size());
  const int64_t first = std::max<int64_t>(window.first, 0);
  const int64_t end = std::min<int64_t>(first + std::max(window.count, 0), bars);
  float largest = 0;
  for (int64_t i = first; i < end; ++i) {
    const _KLINEDATA& bar = series.bars[static_cast<size_t>(i)];
    largest =
        std::max({largest, std::fabs(bar.dif), std::fabs(bar.macd), std::fabs(bar.dif - bar.macd)});
  }
  return std::trunc(largest) + 1;
}

void DrawMacdChart(ChartCanvas& canvas, const AnalysisChartInput& in, float& macdRange) {
  const Plot p = PlotFor(in);
  DrawFrame(canvas, p, kTopEdgeAlpha);
  DrawZeroLine(canvas, p);
  canvas.Text("0", 11, 40, ZeroLineY(in.height) - 8, p.colours.date);
  if (p.series == nullptr) return;

  const float range = MacdRange(*p.series, p.window);
  macdRange = range;
  const auto g = static_cast<int32_t>(range);
  canvas.Text(ScaleText("%03d", g), 11, 25, 22, p.colours.high);
  canvas.Text(ScaleText("%04d", -g), 11, 18, in.height - 25, p.colours.low);
  const Band band = MacdBand(in.height, range);
  if (!p.Plotted() || !band.Usable() || p.Last() < 1) return;
  DrawMacdPositions(canvas, p, band, 1, p.Last());
  DrawTitle(canvas, p.colours, MacdTitle(p), TitleX(in.width, kTitleStep));
}

void DrawMacdOverlay(ChartCanvas& canvas, const AnalysisChartInput& in, float& macdRange) {
  const Plot p = PlotFor(in);
  if (!p.Plotted() || p.Last() < 1) return;
  const OverlayArea a = OverlayAreaOf(p);
  // The K-line upkeep tests a tick's values only on the next tick: a value
  // past the range is caught here before it is drawn over the frame.
  bool outside = !(macdRange >= 1);
  for (int32_t j = a.from - 1; j <= p.Last() && !outside; ++j)
    outside = OutsideRange(p.Bar(j), macdRange);
  if (outside) {
    DrawMacdChart(canvas, in, macdRange);
    return;
  }
  const Band band = MacdBand(in.height, macdRange);
  if (!band.Usable()) return;
  if (ClipToArea(canvas, p, a)) {
    DrawZeroLine(canvas, p);
    DrawMacdPositions(canvas, p, band, a.from, p.Last());
    canvas.Unclip();
  }
  RedrawTitle(canvas, p, MacdTitle(p));
}

}  // namespace kestrel
