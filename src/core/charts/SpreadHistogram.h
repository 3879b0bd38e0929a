#pragma once

#include <cstdint>

#include "charts/AnalysisChart.h"

namespace kestrel {

class ChartCanvas;

// The analysis pane's spread histogram "價差柱狀圖": one bar per released index
// entry from the third on, spanning the session axis from the entry before it,
// as tall as the entry's spread (in whole points) against the day's largest
// spread S = TradingDay::spreadMax. Draws bars only while the session runs;
// with S = 0 the frame, hour grid and "0" labels alone.

// The whole picture; `drawnEntry` receives the newest entry drawn.
void DrawSpreadHistogram(ChartCanvas& canvas, const AnalysisChartInput& in, int32_t& drawnEntry);
// Over a picture drawn with the same S: the bars of entries released since
// `drawnEntry`, with the hour lines they cover drawn over them again.
void DrawSpreadOverlay(ChartCanvas& canvas, const AnalysisChartInput& in, int32_t& drawnEntry);

}  // namespace kestrel
