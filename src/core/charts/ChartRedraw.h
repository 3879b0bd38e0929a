#pragma once

#include <array>
#include <cstdint>

#include "charts/ChartViewState.h"

namespace kestrel {

struct TradingDay;

// How a chart is redrawn after a replay step.
enum class RedrawForm { None, Full, Overlay };

// True when the step just run advanced the data a chart in `mode` follows:
// modes 1 and 7-10 a futures tick, 2-4 an index entry, 5 either, 6 a trade of
// a shown stock.
bool DataAdvancedFor(int32_t mode, const TradingDay& day);

// True when a scale item that a trend chart in `mode` draws with has changed
// since it was last honoured.
bool ScaleFlagsSet(int32_t mode, const TradingDay& day);
void ClearScaleFlags(int32_t mode, TradingDay& day);

// What each chart (index 0 chart I, 1 chart II) does after a step: nothing
// when its data did not advance; the full picture on its first redraw after a
// session opened or ended (modes 1 and 5), when a scale item changed (trend
// modes) and always in mode 6; otherwise the overlay. K-line overlays turn
// themselves into full pictures when their window or range moved.
std::array<RedrawForm, 2> PlanChartRedraws(const ChartViews& views, const TradingDay& day);

// After both charts drew: the scale flags honoured by a full redraw are
// cleared (only now, so that a chart sharing a flag with the other one still
// sees it), and the draw counters advance.
void FinishChartRedraws(ChartViews& views, TradingDay& day, const std::array<RedrawForm, 2>& plan);

}  // namespace kestrel
