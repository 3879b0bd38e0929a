/*
 * Draws the fixed parts of a chart picture onto a ChartCanvas: title, frame edges, volume
 * separator, middle reference line, dashed hour, price and volume grids, and their labels. The
 * three colour functions map one family's ColourSettings entries onto the FrameColours roles, so
 * trend, K-line and analysis charts share the same drawing code. Positions come from ChartGeometry
 * in picture coordinates, with y growing downward. Nothing keeps state; a caller draws the frame
 * before its data and may redraw single hour lines over the data.
 */
#include "charts/ChartFrame.h"

#include <cmath>

#include "charts/ChartCanvas.h"
#include "charts/ColourSchemes.h"

namespace kestrel {

namespace {

constexpr int32_t kTitleSize = 11;
constexpr int32_t kGridLabelSize = 12;
constexpr double kTitleY = 2;
constexpr double kLabelRise = 15;      // scale labels sit this far above their line
constexpr double kGridLabelRise = 10;  // grid labels likewise
constexpr double kGridLabelX = 10;

}  // namespace

// Initializers follow FrameColours' field order, from background through low; reordering either
// side silently swaps colour roles.
FrameColours TrendFrameColours(const ColourSettings& c) {
  return {c.WAVE_COLOR_BK,      c.WAVE_COLOR_TITLE, c.WAVE_COLOR_TOP,    c.WAVE_COLOR_LEFT,
          c.WAVE_COLOR_RIGHT,   c.WAVE_COLOR_DOWN,  c.WAVE_COLOR_VOLSEP, c.WAVE_COLOR_EQLINE,
          c.WAVE_COLOR_UNITSEP, c.WAVE_COLOR_DATE,  c.WAVE_COLOR_HIGH,   c.WAVE_COLOR_LOW};
}

FrameColours KLineFrameColours(const ColourSettings& c) {
  // The K-line family has no reference line of its own.
  return {c.KLINE_COLOR_BK,      c.KLINE_COLOR_TITLE, c.KLINE_COLOR_TOP,    c.KLINE_COLOR_LEFT,
          c.KLINE_COLOR_RIGHT,   c.KLINE_COLOR_DOWN,  c.KLINE_COLOR_VOLSEP, c.KLINE_COLOR_UNITSEP,
          c.KLINE_COLOR_UNITSEP, c.KLINE_COLOR_DATE,  c.KLINE_COLOR_HIGH,   c.KLINE_COLOR_LOW};
}

FrameColours AnalysisFrameColours(const ColourSettings& c) {
  return {c.TECH_COLOR_BK,      c.TECH_COLOR_TITLE, c.TECH_COLOR_TOP,     c.TECH_COLOR_LEFT,
          c.TECH_COLOR_RIGHT,   c.TECH_COLOR_DOWN,  c.TECH_COLOR_UNITSEP, c.TECH_COLOR_EQUAL,
          c.TECH_COLOR_UNITSEP, c.TECH_COLOR_DATE,  c.TECH_COLOR_HIGH,    c.TECH_COLOR_LOW};
}

void DrawFrameEdges(ChartCanvas& canvas, const FrameColours& colours, const FrameEdges& e,
                    double width, int32_t topAlpha) {
  // Only the top edge is given an alpha; the other three pass none to Line.
  canvas.Line(e.left, e.top, e.right, e.top, colours.top, width, topAlpha);
  canvas.Line(e.left, e.top, e.left, e.bottom, colours.left, width);
  canvas.Line(e.right, e.top, e.right, e.bottom, colours.right, width);
  canvas.Line(e.left, e.bottom, e.right, e.bottom, colours.down, width);
}

void DrawTitle(ChartCanvas& canvas, const FrameColours& colours, std::string_view title, double x) {
  canvas.Text(title, kTitleSize, x, kTitleY, colours.title);
}

void DrawPlotFrame(ChartCanvas& canvas, const FrameColours& colours, int32_t width, int32_t height,
                   double bandBottom, bool withVolume, std::string_view title, double titleX) {
  const double right = FrameRight(width);
  // The title comes first, then width-3 edges from (55, 24) to (width - 10, height - 25); the
  // separator spans the same x range.
  DrawTitle(canvas, colours, title, titleX);
  DrawFrameEdges(canvas, colours, {kFrameLeft, kFrameTop, right, FrameBottom(height)}, 3,
                 kTopEdgeAlpha);
  if (withVolume)
    canvas.Line(kFrameLeft, bandBottom, right, bandBottom, colours.volumeSeparator, 3);
}

void DrawMiddleLine(ChartCanvas& canvas, const FrameColours& colours, int32_t width,
                    double bandBottom) {
  // Halfway between the frame top and the price band bottom, e.g. bandBottom 224 gives (224 - 24)
  // / 2 + 24 = 124.
  const double middle = (bandBottom - kFrameTop) / 2 + kFrameTop;
  canvas.Line(kGridLeft, middle, GridRight(width), middle, colours.middle);
}

void DrawHourGrid(ChartCanvas& canvas, const FrameColours& colours, int32_t width, int32_t height) {
  const double labelY = FrameBottom(height) + 2;
  for (const HourMark& m : HourGrid(width)) {
    DrawHourLine(canvas, colours, m, height);
    canvas.Text(m.label, kGridLabelSize, m.labelX, labelY, colours.date);
  }
}

void DrawHourLine(ChartCanvas& canvas, const FrameColours& colours, const HourMark& mark,
                  int32_t height) {
  // Starts 3 below the frame top and ends 1 above the frame bottom, stopping short of the solid
  // edges.
  canvas.DashedLine(mark.x, kFrameTop + 3, mark.x, FrameBottom(height) - 1, colours.grid);
}

void DrawScaleLabels(ChartCanvas& canvas, const FrameColours& colours, const PriceScale& scale,
                     double middleValue, ScaleFormat format, int32_t size) {
  // The middle label's y is halfway down the scale's band whatever middleValue is; only the top
  // and bottom labels follow their values' colours.
  const double middle = (scale.bottom - scale.top) / 2 + scale.top;
  canvas.Text(FormatScaleValue(middleValue, format), size, 0, middle - kLabelRise, colours.date);
  canvas.Text(FormatScaleValue(scale.topValue, format), size, 0, scale.top - kLabelRise,
              colours.high);
  canvas.Text(FormatScaleValue(scale.bottomValue, format), size, 0, scale.bottom - kLabelRise,
              colours.low);
}

void DrawPriceGrid(ChartCanvas& canvas, const FrameColours& colours, int32_t width,
                   const PriceScale& scale, int32_t divisions, ScaleFormat format,
                   bool integerStep) {
  const double h = scale.bottom - scale.top;
  const int32_t half = divisions / 2;
  const double halfRange = (scale.topValue - scale.bottomValue) / 2;
  // With topValue 110, bottomValue 90 and 8 divisions, half is 4 and step 2.5; integerStep divides
  // the rounded half-range as integers, 10 / 4 = 2, so labels read 108, 106 and so on.
  double step = halfRange / half;
  if (integerStep) step = static_cast<double>(std::llround(halfRange) / half);
  for (int32_t i = 1; i < divisions; ++i) {
    // Rows run from 1 to divisions - 1, never on the band's top or bottom, and the half row is
    // left for the reference line.
    if (i == half) continue;
    const double y = scale.top + i * h / divisions;
    canvas.DashedLine(kGridLeft, y, GridRight(width), y, colours.grid);
    // Dashed lines are still drawn for an unusable scale; only labels are dropped.
    if (!scale.Usable()) continue;
    canvas.Text(FormatScaleValue(scale.topValue - step * i, format), kGridLabelSize, kGridLabelX,
                y - kGridLabelRise, colours.date);
  }
}

void DrawVolumeGrid(ChartCanvas& canvas, const FrameColours& colours, int32_t width,
                    const VolumeBand& band, int32_t divisions, int64_t labelDivisor) {
  const double v = band.bottom - band.top;
  const auto maximum = static_cast<int64_t>(band.maximum);
  // The maximum is truncated and the step is integer division: 12345.6 over 4 divisions gives step
  // 3086, and the first label (12345 - 3086) / 100 = 92.
  const int64_t step = maximum / divisions;
  for (int32_t i = 1; i < divisions; ++i) {
    const double y = band.top + i * v / divisions;
    canvas.DashedLine(kGridLeft, y, GridRight(width), y, colours.grid);
    if (!band.Usable()) continue;
    const VolumeLabel label = FormatVolumeLabel((maximum - step * i) / labelDivisor);
    canvas.Text(label.text, label.size, kGridLabelX, y - kGridLabelRise, colours.date);
  }
}

}  // namespace kestrel
