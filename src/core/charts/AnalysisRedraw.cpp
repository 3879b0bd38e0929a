/*
 * Turns the flags a step left on the trading day into the analysis pane's redraw form, then clears
 * the histogram's range flag once a full redraw has honoured it.
 */
#include "charts/AnalysisRedraw.h"

#include "tradingday/TradingDay.h"

namespace kestrel {

RedrawForm PlanAnalysisRedraw(int32_t mode, const TradingDay& day) {
  if (!day.tickAdvanced) return RedrawForm::None;
  bool full = false;
  switch (mode) {
    case kAnalysisSpreadMode: full = day.spreadMaxChanged; break;
    case kAnalysisKDMode: full = day.barsChanged; break;
    case kAnalysisMacdMode: full = day.barsChanged || day.chart2MacdRangeExceeded; break;
    default: return RedrawForm::None;
  }
  return full ? RedrawForm::Full : RedrawForm::Overlay;
}

void FinishAnalysisRedraw(int32_t mode, TradingDay& day, RedrawForm form) {
  // An overlay leaves the histogram's request set, so the next advancing step still draws it in
  // full.
  if (mode == kAnalysisSpreadMode && form == RedrawForm::Full) day.spreadMaxChanged = false;
}

}  // namespace kestrel
