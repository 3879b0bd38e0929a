#pragma once

#include <cstdint>
#include <vector>

#include "charts/ChartViewState.h"

namespace kestrel {

class ChartCanvas;
struct ColourSettings;
struct TradingDay;

// What one trend picture (display modes 1 to 6) is drawn from.
struct TrendChartInput {
  const TradingDay& day;
  const ColourSettings& colours;
  int32_t width = 0;   // W of the chart rectangle
  int32_t height = 0;  // H
  int32_t mode = 1;
  bool withVolume = true;
  int32_t volumeRatio = 30;  // percent of the plot taken by the volume band
  int32_t stock = 0;         // mode 6: index into the day's stocks
  bool sessionRunning = false;
};

// Titles of modes 1 to 5 (mode 6 is titled by its stock).
const char* TrendTitle(int32_t mode);

// The whole picture on a canvas already filled or about to be: background,
// frame, axis, scale, grid and data. Rebuilds `coords` with one entry per
// drawn data element and records in `drawn` how far the data reaches. A chart
// without data (no day, reference 0, no extreme, no entries, a band without
// height) draws its frame and grid only.
void DrawTrendChart(ChartCanvas& canvas, const TrendChartInput& in, std::vector<_LineCoord>& coords,
                    TrendDrawn& drawn);

// The newest data over a picture drawn by DrawTrendChart with the same scale
// (modes 1 to 5): the slot bars, minute volumes, index segments and amount bars
// that arrived since `drawn`, and the red mark of the current price. Draws
// what the full picture would draw there, so the two agree but for the mark.
void DrawTrendOverlay(ChartCanvas& canvas, const TrendChartInput& in, TrendDrawn& drawn);

}  // namespace kestrel
