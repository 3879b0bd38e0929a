/*
 * Keeps a K-line view's visible window (first bar and page size) in step with both the view's
 * scroll bar and the per-view memory kept in the series. Every change goes through Show, which
 * writes both at once. VisibleWindow clamps what the scroll bar says into the series. The zoom and
 * scroll functions work out a new first bar and page, and return false when neither would change.
 */
#include "charts/KLineWindow.h"

#include <algorithm>

namespace kestrel {

namespace {

constexpr int32_t kShowAllBelow = 20;
constexpr int32_t kSmallestRememberedPage = 10;
constexpr int32_t kDefaultPage = 20;

int32_t BarCount(const KLineSeries& series) {
  return static_cast<int32_t>(series.bars.size());
}

// Shows `page` bars from `first` and remembers them for the period.
void Show(KLineSeries& series, ChartView& view, int32_t viewIndex, int32_t page, int32_t first) {
  // scrollMax is the last bar's index, and 0 for an empty series.
  view.scrollMax = std::max(BarCount(series) - 1, 0);
  view.scrollPage = page;
  view.scrollPos = first;
  series.visibleBars[viewIndex] = page;
  series.firstBar[viewIndex] = first;
}

}  // namespace

KLineWindow VisibleWindow(const KLineSeries& series, const ChartView& view) {
  const int32_t bars = BarCount(series);
  if (bars == 0) return {};
  const int32_t first = std::clamp(view.scrollPos, 0, bars - 1);
  // Example: with 50 bars, scrollPos 45 and scrollPage 20, first is 45 and count is 5.
  const int32_t count = std::clamp(view.scrollPage, 0, bars - first);
  return {first, count};
}

KPeriod PeriodOfMode(int32_t mode) {
  // Modes below kModeDayK fall to period 0, and modes past kModeDayK + 3 fall to period 3.
  return static_cast<KPeriod>(std::clamp(mode - kModeDayK, 0, 3));
}

void SwitchToPeriod(KLineSeries& series, ChartView& view, int32_t viewIndex) {
  const int32_t bars = BarCount(series);
  int32_t page = series.visibleBars[viewIndex];
  int32_t first = series.firstBar[viewIndex];
  if (view.mode != kModeDayK) {
    if (bars < kShowAllBelow) {
      page = bars;
      first = 0;
    } else if (page < kSmallestRememberedPage) {
      page = kDefaultPage;
      first = bars - kDefaultPage;
    }
  }
  Show(series, view, viewIndex, page, first);
}

bool ZoomIn(KLineSeries& series, ChartView& view, int32_t viewIndex) {
  const int32_t m = BarCount(series) - 1;
  if (m < 0) return false;
  int32_t p = view.scrollPage;
  const int32_t f = view.scrollPos;
  const int32_t end = std::min(f + p, m + 1);
  // The step is m/20 bars, taken only while the page stays at least 15 bars. With 201 bars m is
  // 200, so the step is 10 and any page of 25 or more shrinks by 10. The end bar stays where it
  // is.
  if (p >= m / 20 + 15) p -= m / 20;
  if (p == view.scrollPage && end - p == f) return false;
  Show(series, view, viewIndex, p, end - p);
  return true;
}

bool ZoomOut(KLineSeries& series, ChartView& view, int32_t viewIndex) {
  const int32_t m = BarCount(series) - 1;
  int32_t p = view.scrollPage;
  // A page that already holds every bar, or a series of fewer than 21 bars, cannot zoom out.
  if (p == m + 1 || m < 20) return false;
  const int32_t end = std::min(view.scrollPos + p, m + 1);
  // The page grows by m/20 and is capped at all bars. The first bar then moves back so the end bar
  // stays put, but never below 0.
  p = std::min(p + m / 20, m + 1);
  Show(series, view, viewIndex, p, std::max(0, end - p));
  return true;
}

bool MoveWindow(KLineSeries& series, ChartView& view, int32_t viewIndex, int32_t bars) {
  return ScrollWindowTo(series, view, viewIndex, view.scrollPos + bars);
}

bool ScrollWindowTo(KLineSeries& series, ChartView& view, int32_t viewIndex, int32_t position) {
  const int32_t m = BarCount(series) - 1;
  if (m < 0) return false;
  // The first bar stops where the page would just reach the last bar.
  const int32_t first = std::clamp(position, 0, std::max(m - view.scrollPage + 1, 0));
  if (first == view.scrollPos) return false;
  Show(series, view, viewIndex, view.scrollPage, first);
  return true;
}

}  // namespace kestrel
