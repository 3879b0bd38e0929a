#pragma once

#include <cstdint>
#include <string_view>

#include "charts/ChartGeometry.h"

namespace kestrel {

class ChartCanvas;
struct ColourSettings;

// The colour roles of a chart family's frame.
struct FrameColours {
  int32_t background = 0;
  int32_t title = 0;
  int32_t top = 0, left = 0, right = 0, down = 0;
  int32_t volumeSeparator = 0;
  int32_t middle = 0;  // the reference line
  int32_t grid = 0;
  int32_t date = 0;  // time, grid and reference labels
  int32_t high = 0, low = 0;
};
FrameColours TrendFrameColours(const ColourSettings& c);
FrameColours KLineFrameColours(const ColourSettings& c);
FrameColours AnalysisFrameColours(const ColourSettings& c);

// Alpha of the frame's top edge.
inline constexpr int32_t kTopEdgeAlpha = 218;

// A frame's edges from (left, top) to (right, bottom).
struct FrameEdges {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};
// The four edges, `width` pixels wide (1.5 or 3), the top one with `topAlpha`.
void DrawFrameEdges(ChartCanvas& canvas, const FrameColours& colours, const FrameEdges& edges,
                    double width, int32_t topAlpha);

// A picture's title at (x, 2).
void DrawTitle(ChartCanvas& canvas, const FrameColours& colours, std::string_view title, double x);

// The plot frame of a picture `width` x `height`: the title, the four edges
// and the separator at the band bottom when there is a volume band.
void DrawPlotFrame(ChartCanvas& canvas, const FrameColours& colours, int32_t width, int32_t height,
                   double bandBottom, bool withVolume, std::string_view title, double titleX);

// The reference line halfway down the price band (trend and analysis charts).
void DrawMiddleLine(ChartCanvas& canvas, const FrameColours& colours, int32_t width,
                    double bandBottom);

// The dashed hour lines of the session axis and their labels below the frame.
void DrawHourGrid(ChartCanvas& canvas, const FrameColours& colours, int32_t width, int32_t height);
// One of those lines alone, for data drawn over it.
void DrawHourLine(ChartCanvas& canvas, const FrameColours& colours, const HourMark& mark,
                  int32_t height);

// The three scale labels: the top value, the middle (reference) value and the
// bottom value, at the left edge.
void DrawScaleLabels(ChartCanvas& canvas, const FrameColours& colours, const PriceScale& scale,
                     double middleValue, ScaleFormat format, int32_t size);

// The dashed price grid of `divisions` (the middle division is the middle
// line) with its labels. `integerStep` makes the label step a whole-number
// division, as integer charts have it.
void DrawPriceGrid(ChartCanvas& canvas, const FrameColours& colours, int32_t width,
                   const PriceScale& scale, int32_t divisions, ScaleFormat format,
                   bool integerStep);

// The dashed grid of the volume band with its labels; `labelDivisor` scales
// the printed values (100 for the index amount).
void DrawVolumeGrid(ChartCanvas& canvas, const FrameColours& colours, int32_t width,
                    const VolumeBand& band, int32_t divisions, int64_t labelDivisor);

}  // namespace kestrel
