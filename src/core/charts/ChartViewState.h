#pragma once

#include <cstdint>
#include <vector>

namespace kestrel {

// What a drawn data element stands for.
enum class LineCoordKind : int32_t { Slot, IndexEntry, StockTrade, Bar };

// The horizontal extent of one drawn data element, which the moving price
// query searches; `item` is the slot, index entry, stock record or bar drawn.
struct _LineCoord {
  float x1 = 0;
  float x2 = 0;
  int32_t item = 0;
  LineCoordKind kind = LineCoordKind::Slot;
};

// What a full K-line picture was drawn with: its window of bars, the prices
// at the price band's top and bottom margins and their y, the volume scale.
// The overlay, the price query and the drawing shapes map with it.
struct KLineScale {
  int32_t first = 0;
  int32_t count = 0;
  double max = 0;  // price at y = top
  double min = 0;  // price at y = bottom
  uint32_t volumeMax = 0;
  double top = 0;
  double bottom = 0;
  double bandBottom = 0;  // the price band's bottom (the volume separator)

  bool Usable() const { return count > 0 && max > min && bottom > top; }
  double Y(double price) const { return top + (max - price) * (bottom - top) / (max - min); }
  double PriceAt(double y) const { return max - (y - top) * (max - min) / (bottom - top); }
  double Step(int32_t width) const { return count > 0 ? (width - 95.0) / count : 0; }
  bool SameWindowAndRange(const KLineScale& o) const {
    return first == o.first && count == o.count && max == o.max && min == o.min &&
           volumeMax == o.volumeMax && top == o.top && bottom == o.bottom;
  }
};

// A user's drawing on a K-line chart, anchored to bars of the series of its
// display mode (7..10): a line (1) or a rectangle (2).
struct _DRAW_SHAPE {
  int32_t startBar = 0;
  int32_t endBar = 0;
  int32_t viewMode = 0;
  int32_t shapeKind = 1;
  float startFraction = 0;  // position inside the start bar's slot, 0..1
  float startPrice = 0;
  float endFraction = 0;
  float endPrice = 0;
};
inline constexpr int32_t kShapeLine = 1;
inline constexpr int32_t kShapeRectangle = 2;

// How far a trend picture's data reaches, so that an overlay draws exactly
// what arrived since the picture was last drawn. -1: nothing drawn yet.
struct TrendDrawn {
  int32_t slot = -1;
  int32_t minute = -1;
  int32_t entry = -1;
  int32_t bucket = -1;
  // The last slot drawn one point tall at `flatPrice`, which a later, lower
  // price of the same slot must take back.
  int32_t flatSlot = -1;
  uint32_t flatPrice = 0;
};

// What the core knows of chart views I (index 0) and II (index 1): the display
// mode, the scroll bar, and the ranges the view last drew with (the K-line
// upkeep tests new bars against them). The GUI reads and writes the same state.
struct ChartView {
  int32_t mode = 1;  // 1..10, see the display modes
  int32_t scrollMax = 0;
  int32_t scrollPos = 0;
  int32_t scrollPage = 0;
  uint32_t priceTop = 0;
  uint32_t priceBottom = 0;
  float macdRange = 0;  // chart II's analysis MACD range

  int32_t selectedStock = 0;  // row of the stock list shown in mode 6
  int32_t drawCount = 0;      // redraws since the session opened or ended
  std::vector<_LineCoord> lineCoords;
  TrendDrawn drawn;
  KLineScale kline;  // of the last full K-line picture
};

struct ChartViews {
  ChartView view[2];
  // The K-line mode (7..10) chart II last showed, which the analysis pane's
  // KD and MACD follow; 0 before chart II showed any.
  int32_t analysisMode = 0;
  // The user's shapes, in the order drawn, shown by both charts.
  std::vector<_DRAW_SHAPE> shapes;
  // 0 normal, 1 drawing lines, 2 drawing rectangles; not saved.
  int32_t drawingMode = 0;
  // The moving price query of charts I and II before a drawing mode turned
  // them off, given back when the shape is done.
  int32_t queryBeforeDrawing[2] = {0, 0};
  // Day bars without their date labels (and the status bar's date hidden).
  bool hideDate = false;
  // The minute (of the day) of the deal selected in the account window, whose
  // bar's deal marks stand out; -1 for none.
  int32_t selectedDealMinute = -1;
};

// Display modes.
inline constexpr int32_t kModeFutures = 1;
inline constexpr int32_t kModeIndex = 2;
inline constexpr int32_t kModeElectronic = 3;
inline constexpr int32_t kModeFinancial = 4;
inline constexpr int32_t kModeSpread = 5;
inline constexpr int32_t kModeStock = 6;
inline constexpr int32_t kModeDayK = 7;
inline constexpr int32_t kModeMin30K = 10;

inline bool IsKLineViewMode(int32_t mode) {
  return mode >= kModeDayK && mode <= kModeMin30K;
}

}  // namespace kestrel
