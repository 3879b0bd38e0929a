#pragma once

#include <cstdint>

#include "charts/ChartViewState.h"
#include "tradingday/KLineData.h"

namespace kestrel {

// The bars a K-line chart shows: `count` bars from `first`. Always inside the
// series, whatever the scroll bar says (a rewind can leave it wider).
struct KLineWindow {
  int32_t first = 0;
  int32_t count = 0;

  bool operator==(const KLineWindow&) const = default;
};
KLineWindow VisibleWindow(const KLineSeries& series, const ChartView& view);

// The K-line period of display modes 7 to 10.
KPeriod PeriodOfMode(int32_t mode);

// Switching view `viewIndex` (0 chart I, 1 chart II) to a period: the day
// period restores its remembered window; a minute period with fewer than 20
// bars shows them all; one whose remembered page is below 10 shows the last
// 20; any other its remembered window. The scroll bar follows.
void SwitchToPeriod(KLineSeries& series, ChartView& view, int32_t viewIndex);

// Zoom and movement of the window, each remembered for the period. False when
// nothing changed.
bool ZoomIn(KLineSeries& series, ChartView& view, int32_t viewIndex);
bool ZoomOut(KLineSeries& series, ChartView& view, int32_t viewIndex);
bool MoveWindow(KLineSeries& series, ChartView& view, int32_t viewIndex, int32_t bars);
// The scroll bar dragged or paged to `position`.
bool ScrollWindowTo(KLineSeries& series, ChartView& view, int32_t viewIndex, int32_t position);

}  // namespace kestrel
