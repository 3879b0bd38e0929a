/*
 * Checks how PlanAnalysisRedraw picks a redraw form for the analysis pane from the pane's mode and
 * a TradingDay's change flags, and how FinishAnalysisRedraw then acts on the form that was chosen.
 * The flags are plain fields set directly on a fresh day, so each case sees only its own inputs.
 * The plan comes first, and its result is what the finish step receives.
 */
#include "charts/AnalysisRedraw.h"

#include <gtest/gtest.h>

#include <memory>

#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

using F = RedrawForm;

// The table shows that without a futures tick every mode gives None, and mode 1 gives None even
// with every flag set. Mode 0 goes Full on a spread-maximum change, mode 2 on changed bars, and
// mode 3 on changed bars or a left MACD range; otherwise a tick gives Overlay.
TEST(AnalysisRedraw, EachModeRedrawsAfterAFuturesTickAsItsFlagsAsk) {
  struct Case {
    int32_t mode;
    bool tick, spreadMax, bars, macdRange;
    RedrawForm form;
  } cases[] = {
      // The histogram: in full when its range grew.
      {0, true, false, false, false, F::Overlay},
      {0, true, true, false, false, F::Full},
      {0, true, false, true, true, F::Overlay},
      {0, false, true, false, false, F::None},
      // Nothing in mode 1.
      {1, true, true, true, true, F::None},
      // KD: in full when bars changed.
      {2, true, false, false, false, F::Overlay},
      {2, true, false, true, false, F::Full},
      {2, true, true, false, true, F::Overlay},
      {2, false, false, true, false, F::None},
      // MACD: in full when bars changed or chart II's MACD range was left.
      {3, true, false, false, false, F::Overlay},
      {3, true, false, true, false, F::Full},
      {3, true, false, false, true, F::Full},
      {3, true, true, false, false, F::Overlay},
      {3, false, false, true, true, F::None},
  };
  for (const Case& c : cases) {
    // A new day for each case keeps one case's flags from leaking into the next.
    auto day = std::make_unique<TradingDay>();
    day->tickAdvanced = c.tick;
    day->indexAdvanced = true;  // index entries alone never redraw the pane
    day->spreadMaxChanged = c.spreadMax;
    day->barsChanged = c.bars;
    day->chart2MacdRangeExceeded = c.macdRange;
    EXPECT_EQ(PlanAnalysisRedraw(c.mode, *day), c.form)
        << "mode " << c.mode << " tick " << c.tick << " spread " << c.spreadMax << " bars "
        << c.bars << " macd " << c.macdRange;
  }
}

// Only mode 0 after a Full redraw clears spreadMaxChanged. An Overlay, a None, or a Full redraw in
// mode 2 or 3 leaves the flag set, so a later mode-0 Full redraw still sees it.
TEST(AnalysisRedraw, OnlyAFullHistogramHonoursTheRangeRequest) {
  struct Case {
    int32_t mode;
    RedrawForm form;
    bool cleared;
  } cases[] = {
      {0, F::Full, true},  {0, F::Overlay, false}, {0, F::None, false},
      {2, F::Full, false}, {3, F::Full, false},
  };
  for (const Case& c : cases) {
    auto day = std::make_unique<TradingDay>();
    day->spreadMaxChanged = true;
    FinishAnalysisRedraw(c.mode, *day, c.form);
    EXPECT_EQ(day->spreadMaxChanged, !c.cleared) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace kestrel
