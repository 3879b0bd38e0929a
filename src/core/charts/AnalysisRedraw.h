#pragma once

#include <cstdint>

#include "charts/ChartRedraw.h"

namespace kestrel {

struct TradingDay;

// The analysis pane's display modes (TECH_VIEWMODE).
inline constexpr int32_t kAnalysisSpreadMode = 0;  // the spread histogram
inline constexpr int32_t kAnalysisBlankMode = 1;   // nothing
inline constexpr int32_t kAnalysisKDMode = 2;
inline constexpr int32_t kAnalysisMacdMode = 3;

// How the analysis pane in `mode` redraws after a step, which it does only
// when the step released a futures tick: the histogram in full when its range
// grew, KD in full when bars changed, MACD in full when bars changed or chart
// II's MACD range was left; otherwise the overlay. Mode 1 never draws.
RedrawForm PlanAnalysisRedraw(int32_t mode, const TradingDay& day);

// After the pane drew: a full histogram has honoured its range request.
void FinishAnalysisRedraw(int32_t mode, TradingDay& day, RedrawForm form);

}  // namespace kestrel
