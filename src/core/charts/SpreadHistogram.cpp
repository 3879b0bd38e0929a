#include "charts/SpreadHistogram.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartCanvas.h"
#include "charts/ChartFrame.h"
#include "charts/ChartGeometry.h"
#include "charts/ColourSchemes.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr double kFrameWidth = 1.5;
constexpr double kBarsTop = kFrameTop + 1;  // y of +S, just inside the frame
constexpr int32_t kFirstBar = 2;            // the first entry with a bar

// What one histogram is drawn with.
struct Histogram {
  const AnalysisChartInput& in;
  FrameColours colours;
  double spreadMax = 0;  // S
  double unit = 0;       // pixels per point
  int32_t newest = -1;   // the newest released entry

  bool Plotted() const { return spreadMax > 0 && unit > 0 && newest >= kFirstBar; }
  double Zero() const { return (FrameBottom(in.height) - kFrameTop) / 2 + kFrameTop; }
  double X(int32_t i) const {
    return SessionXSeconds(in.width,
                           SessionSecondsOf(in.day.indexRecords[static_cast<size_t>(i)].time));
  }
};

Histogram HistogramFor(const AnalysisChartInput& in) {
  const TradingDay& d = in.day;
  Histogram h{in, AnalysisFrameColours(in.colours)};
  h.spreadMax = std::trunc(std::max(d.spreadMax, 0.0f));
  if (h.spreadMax > 0) h.unit = (FrameBottom(in.height) - kFrameTop) / (2 * h.spreadMax);
  if (in.sessionRunning)
    h.newest = std::min({d.indexCursor, d.indexCount, TradingDay::kIndexCapacity}) - 1;
  return h;
}

// Columns left..right over the rows from `top` down `height` pixels.
void FillBar(ChartCanvas& canvas, int32_t left, int32_t right, double top, double height,
             int32_t colour) {
  const int32_t first = PixelOf(top);
  const int32_t last = PixelOf(top + height) - 1;
  if (last >= first) canvas.FillRect(left, first, right, last, colour);
}

// The bars of entries from..to; the columns they cover, or an empty range.
struct Columns {
  int32_t left = 0;
  int32_t right = -1;
};
Columns DrawBars(ChartCanvas& canvas, const Histogram& h, int32_t from, int32_t to) {
  Columns drawn;
  from = std::max(from, kFirstBar);
  if (!h.Plotted() || from > to) return drawn;
  const AnalysisChartInput& in = h.in;
  drawn.left = PixelOf(h.X(from - 1));
  for (int32_t i = from; i <= to; ++i) {
    // An empty line of the index file is no entry: the next bar spans it.
    const int32_t previous = PreviousIndexEntry(in.day, i);
    if (in.day.indexRecords[static_cast<size_t>(i)].blank || previous < 0) continue;
    const int32_t left = PixelOf(h.X(previous));
    const int32_t right = std::max(left, PixelOf(h.X(i)));
    // Whole points, as S counts them; never past the frame.
    const double v = std::clamp(
        static_cast<double>(std::trunc(in.day.indexRecords[static_cast<size_t>(i)].spread)),
        -h.spreadMax, h.spreadMax);
    if (v >= 0)
      FillBar(canvas, left, right, kBarsTop + (h.spreadMax - v) * h.unit, v * h.unit,
              in.colours.TECH_COLOR_LINE1);
    else
      FillBar(canvas, left, right, h.Zero(), -v * h.unit - 1, in.colours.TECH_COLOR_LINE2);
    drawn.left = std::min(drawn.left, left);
    drawn.right = std::max(drawn.right, right);
  }
  return drawn;
}

}  // namespace

void DrawSpreadHistogram(ChartCanvas& canvas, const AnalysisChartInput& in, int32_t& drawnEntry) {
  const Histogram h = HistogramFor(in);
  canvas.Fill(h.colours.background);
  DrawTitle(canvas, h.colours, "價差柱狀圖", TitleX(in.width));
  DrawFrameEdges(canvas, h.colours,
                 {kFrameLeft, kFrameTop, FrameRight(in.width), FrameBottom(in.height)}, kFrameWidth,
                 kTopEdgeAlpha);
  DrawMiddleLine(canvas, h.colours, in.width, FrameBottom(in.height));
  const PriceScale scale{h.spreadMax, -h.spreadMax, kFrameTop, FrameBottom(in.height)};
  DrawScaleLabels(canvas, h.colours, scale, 0, ScaleFormat::Integer,
                  ScaleLabelSize(in.day.futuresTop, false));
  DrawBars(canvas, h, kFirstBar, h.newest);
  // The hour lines stay over the bars, as the overlay leaves them.
  DrawHourGrid(canvas, h.colours, in.width, in.height);
  drawnEntry = h.newest;
}

void DrawSpreadOverlay(ChartCanvas& canvas, const AnalysisChartInput& in, int32_t& drawnEntry) {
  const Histogram h = HistogramFor(in);
  const Columns drawn = DrawBars(canvas, h, drawnEntry + 1, h.newest);
  drawnEntry = std::max(drawnEntry, h.newest);
  for (const HourMark& m : HourGrid(in.width)) {
    const int32_t x = PixelOf(m.x);
    if (x >= drawn.left && x <= drawn.right) DrawHourLine(canvas, h.colours, m, in.height);
  }
}

}  // namespace kestrel
