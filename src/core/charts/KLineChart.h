#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/ChartViewState.h"
#include "charts/KLineStyle.h"
#include "tradingday/KLineData.h"

namespace kestrel {

class ChartCanvas;
struct ColourSettings;
struct _Orders;

// Titles of the K-line display modes 7 to 10.
const char* KLineTitle(int32_t mode);

// What one K-line picture (display modes 7 to 10) is drawn from.
struct KLineChartInput {
  const KLineSeries& series;
  const ColourSettings& colours;
  int32_t width = 0;   // W of the chart rectangle
  int32_t height = 0;  // H
  int32_t mode = 7;
  KLineStyle style;
  bool drawDeals = false;  // deal marks now: the setting, minute bars, below 32x
  bool hideDate = false;   // day bars lose their date labels
  int32_t scrollPos = 0;   // the view's window: first bar and page
  int32_t page = 0;
  const std::vector<_Orders>& deals;  // the day's deals, fill time "HH:MM:SS"
  int32_t selectedDealMinute = -1;    // minutes of the day, -1 none
  int32_t clockSeconds = -1;          // the simulated time of day: the newest bar's end
  const std::vector<_DRAW_SHAPE>& shapes;
  int32_t shapeLineColour = 0;
  int32_t shapeRectColour = 0;
  int32_t shapeWidth = 1;
};

// The window and the price range a picture of `in` has: the bars shown (at
// most the page, never past the series, the newest bar included), the highs
// and lows (and pivot r2/s2) of the window or the fixed range, the largest
// volume, and the y of the range within the price band's margins.
KLineScale KLineScaleFor(const KLineChartInput& in);

// The whole picture: frame, title, scale labels, grids, the bars with their
// averages, pivots, deal marks and volumes, then the shapes. Rebuilds
// `coords` (one element per bar, `item` the bar's index in the series) and
// returns the scale it was drawn with. A window without bars, a band without
// height or a range without width draws frame, title and labels only.
KLineScale DrawKLineChart(ChartCanvas& canvas, const KLineChartInput& in,
                          std::vector<_LineCoord>& coords);

// The last two bars drawn again over a picture of scale `drawn`: what the
// whole picture has from the second-to-last bar's slot rightwards is drawn
// anew there, and the whole volume band when the largest volume changed
// (`drawn` then takes the new one). False, drawing nothing, when the window
// or the price range is no longer `drawn`'s: the whole picture is due.
bool DrawKLineOverlay(ChartCanvas& canvas, const KLineChartInput& in, KLineScale& drawn);

// The shape a drag from (x1, y1) to (x2, y2) on a picture of scale `drawn`
// with elements `coords` stands for, in display mode `mode`; none when both
// ends share one x or the start is outside the bars.
struct ShapeDrag {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t kind = kShapeLine;
};
bool ShapeFromDrag(const ShapeDrag& drag, const std::vector<_LineCoord>& coords,
                   const KLineScale& drawn, int32_t mode, _DRAW_SHAPE* shape);

// The query text of a K-line bar: time, open, high, low, close and volume,
// and the three averages when any is in use. Day bars show their date as
// the Republic year, month and day ("102/01/02").
std::string KLineQueryText(const _KLINEDATA& bar, bool dayBars,
                           const std::array<KLineAverage, 3>& averages);

}  // namespace kestrel
