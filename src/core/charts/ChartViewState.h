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
};

struct ChartViews {
  ChartView view[2];
  // The K-line mode (7..10) chart II last showed, which the analysis pane's
  // KD and MACD follow; 0 before chart II showed any.
  int32_t analysisMode = 0;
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
