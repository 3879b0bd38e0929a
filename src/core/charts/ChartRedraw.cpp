#include "charts/ChartRedraw.h"

#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

bool FuturesFlags(const TradingDay& d) {
  return d.futuresTopChanged || d.futuresBottomChanged || d.minuteVolumeScaleChanged;
}

bool IndexRangeFlags(const TradingDay& d) {
  return d.indexTopChanged || d.indexBottomChanged;
}

}  // namespace

bool DataAdvancedFor(int32_t mode, const TradingDay& day) {
  switch (mode) {
    case kModeIndex:
    case kModeElectronic:
    case kModeFinancial: return day.indexAdvanced;
    // A spread chart combines futures ticks and index entries, so either one advancing is enough.
    case kModeSpread: return day.tickAdvanced || day.indexAdvanced;
    case kModeStock: return day.stockAdvanced;
    default: return day.tickAdvanced;  // futures and K-lines
  }
}

bool ScaleFlagsSet(int32_t mode, const TradingDay& d) {
  switch (mode) {
    case kModeFutures: return FuturesFlags(d);
    case kModeIndex: return IndexRangeFlags(d) || d.indexVolumeScaleChanged;
    case kModeElectronic: return d.electronicTopChanged || d.electronicBottomChanged;
    case kModeFinancial: return d.financialTopChanged || d.financialBottomChanged;
    // Spread mode tests the futures and index range flags but not the index volume scale flag.
    case kModeSpread: return FuturesFlags(d) || IndexRangeFlags(d);
    default: return false;
  }
}

void ClearScaleFlags(int32_t mode, TradingDay& d) {
  // Clears exactly the flags ScaleFlagsSet tests for the same mode, so a spread redraw leaves
  // indexVolumeScaleChanged for an index chart to honour.
  switch (mode) {
    case kModeFutures:
      d.futuresTopChanged = d.futuresBottomChanged = d.minuteVolumeScaleChanged = false;
      break;
    case kModeIndex:
      d.indexTopChanged = d.indexBottomChanged = d.indexVolumeScaleChanged = false;
      break;
    case kModeElectronic: d.electronicTopChanged = d.electronicBottomChanged = false; break;
    case kModeFinancial: d.financialTopChanged = d.financialBottomChanged = false; break;
    case kModeSpread:
      d.futuresTopChanged = d.futuresBottomChanged = d.minuteVolumeScaleChanged = false;
      d.indexTopChanged = d.indexBottomChanged = false;
      break;
    default: break;
  }
}

std::array<RedrawForm, 2> PlanChartRedraws(const ChartViews& views, const TradingDay& day) {
  std::array<RedrawForm, 2> plan{RedrawForm::None, RedrawForm::None};
  for (size_t v = 0; v < 2; ++v) {
    const ChartView& view = views.view[v];
    const int32_t mode = view.mode;
    if (!DataAdvancedFor(mode, day)) continue;
    bool full = false;
    if (mode == kModeStock) {
      full = true;
    } else if (IsKLineViewMode(mode)) {
      // A K-line overlay checks its own window, range and volume scale and
      // draws the whole picture when one moved, which is what an appended
      // bar or a range left does; any other series' new bar changes nothing
      // in this picture.
      full = false;
    } else {
      const bool counted = mode == kModeFutures || mode == kModeSpread;
      // Example: a spread chart with drawCount 0 draws in full even with no scale flag set; with
      // drawCount 3 and no flag set it draws the overlay.
      full = (counted && view.drawCount == 0) || ScaleFlagsSet(mode, day);
    }
    plan[v] = full ? RedrawForm::Full : RedrawForm::Overlay;
  }
  return plan;
}

void FinishChartRedraws(ChartViews& views, TradingDay& day, const std::array<RedrawForm, 2>& plan) {
  for (size_t v = 0; v < 2; ++v) {
    if (plan[v] == RedrawForm::None) continue;
    ChartView& view = views.view[v];
    // An overlay leaves the flags set, so they stay pending until a full redraw of that mode; None
    // neither clears nor counts.
    if (plan[v] == RedrawForm::Full) ClearScaleFlags(view.mode, day);
    ++view.drawCount;
  }
}

}  // namespace kestrel
