#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/ChartViewState.h"

namespace kestrel {

struct TradingDay;

// The drawn element under the mouse x: the first one whose x1 .. x2 holds it;
// in a gap between elements (slots of a wide chart lie more than a pixel
// apart) the last one that starts before x. None (-1) when the list is empty
// or x lies outside the list's first x1 .. last x2. `kind` restricts the
// search to one kind of element (the spread view answers for its slots only).
int32_t HoveredElement(const std::vector<_LineCoord>& coords, double x);
int32_t HoveredElement(const std::vector<_LineCoord>& coords, double x, LineCoordKind kind);

// The query text of a trend chart's element: the 20-second slot (modes 1 and
// 5), the index entry (mode 2) or the stock trade (mode 6). Empty for other
// modes and elements.
std::string TrendQueryText(int32_t mode, const TradingDay& day, int32_t stock,
                           const _LineCoord& element);

// The tooltip window's size for a display mode.
struct TooltipSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const TooltipSize&) const = default;
};
TooltipSize QueryTooltipSize(int32_t mode, bool largerText, bool averagesInUse);

// Pixel height of the tooltip text: 15, or 21 with the larger text.
inline int32_t QueryTextPixelHeight(bool largerText) {
  return largerText ? 21 : 15;
}

}  // namespace kestrel
