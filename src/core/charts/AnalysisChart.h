#pragma once

#include <cstdint>

#include "charts/KLineWindow.h"

namespace kestrel {

class ChartCanvas;
struct AppSettings;
struct ColourSettings;
struct TradingDay;

// What an analysis picture (KD, MACD or the spread histogram) is drawn from.
// The picture is the pane's whole client area.
struct AnalysisChartInput {
  const TradingDay& day;
  const ColourSettings& colours;
  const AppSettings& settings;  // the periods' MACD parameters
  int32_t width = 0;            // W of the picture
  int32_t height = 0;           // H
  int32_t klineMode = 0;        // the K-line mode chart II last showed (7..10), 0 none
  bool sessionRunning = false;
};

// The bars KD and MACD show: the window chart II remembers for the series
// (firstBar[1], visibleBars[1]), held inside the bars that exist, so that it
// reaches the newest bar whenever it reaches the end. Empty for an empty
// series or window.
KLineWindow AnalysisWindow(const KLineSeries& series);

// The KD picture: frame, the 100, 80, 20 and 0 levels and, when chart II has
// a K-line mode, the K and D lines over the window with a title of the last
// bar's values. A window of one bar has no lines and no title.
void DrawKDChart(ChartCanvas& canvas, const AnalysisChartInput& in);
// Over a picture drawn by DrawKDChart of the same window: the last two
// positions and the title drawn afresh, which is all a tick changes.
void DrawKDOverlay(ChartCanvas& canvas, const AnalysisChartInput& in);

// The MACD scale G of a window: the largest |dif|, |macd| or |dif - macd|,
// truncated, plus 1 (1 for an empty window).
float MacdRange(const KLineSeries& series, const KLineWindow& window);

// The MACD picture: frame, zero line and, when chart II has a K-line mode, the
// +-G scale with the histogram of dif - macd, the DIF and MACD lines and a
// title of the last bar's values; G is stored in `macdRange`. Without a
// K-line mode only the frame and the zero line, and `macdRange` is kept.
void DrawMacdChart(ChartCanvas& canvas, const AnalysisChartInput& in, float& macdRange);
// Over a picture drawn by DrawMacdChart with `macdRange`: the last two
// positions and the title drawn afresh. When their values have left the range
// the whole picture is drawn with a new one.
void DrawMacdOverlay(ChartCanvas& canvas, const AnalysisChartInput& in, float& macdRange);

}  // namespace kestrel
