/*
 * Checks PlanChartRedraws, which picks None, Overlay or Full for each of the two chart views from
 * the view's mode and draw count and from the TradingDay's "advanced" and scale-changed flags. It
 * also checks FinishChartRedraws, which records that a plan was carried out. Step builds a fresh
 * day and two views. The tests set flags on the day, ask for a plan and then read plan[0] or
 * plan[1]. Finishing a plan makes the next plan for a view no longer a first draw, and clears
 * flags that both charts depend on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "charts/ChartRedraw.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

using F = RedrawForm;

// A fresh day and two views per case, so no flag carries over from one case to the next.
struct Step {
  std::unique_ptr<TradingDay> day = std::make_unique<TradingDay>();
  ChartViews views;

  Step(int32_t mode1, int32_t mode2) {
    views.view[0].mode = mode1;
    views.view[1].mode = mode2;
    // A draw count of 1 means each view has been drawn before, so the full first-draw case does
    // not apply unless a test sets it back to 0.
    views.view[0].drawCount = views.view[1].drawCount = 1;
  }
  // The plan is only computed here; it changes nothing until FinishChartRedraws is given it.
  std::array<RedrawForm, 2> Plan() const { return PlanChartRedraws(views, *day); }
};

TEST(ChartRedraw, EachModeRedrawsWhenItsDataAdvanced) {
  struct Case {
    int32_t mode;
    bool tick, index, stock;
    RedrawForm form;
  } cases[] = {
      {1, true, false, false, F::Overlay}, {1, false, true, false, F::None},
      {2, false, true, false, F::Overlay}, {2, true, false, false, F::None},
      {3, false, true, false, F::Overlay}, {4, false, true, false, F::Overlay},
      {5, true, false, false, F::Overlay}, {5, false, true, false, F::Overlay},
      {6, false, false, true, F::Full},    {6, true, true, false, F::None},
      {8, true, false, false, F::Overlay}, {7, false, true, false, F::None},
  };
  for (const Case& c : cases) {
    // Both views get the same mode, but only view 0's form is checked.
    Step s(c.mode, c.mode);
    s.day->tickAdvanced = c.tick;
    s.day->indexAdvanced = c.index;
    s.day->stockAdvanced = c.stock;
    EXPECT_EQ(s.Plan()[0], c.form) << "mode " << c.mode;
  }
}

TEST(ChartRedraw, FirstRedrawAfterOpenOrEndIsFullInFuturesAndSpread) {
  for (int32_t mode : {1, 5}) {
    Step s(mode, 2);
    s.day->tickAdvanced = true;
    // A draw count of 0 marks a view that has not been drawn since the open or since the end.
    s.views.view[0].drawCount = 0;
    EXPECT_EQ(s.Plan()[0], F::Full);
    // Finishing the plan updates the view's draw count, so the same flags now give only an
    // overlay.
    FinishChartRedraws(s.views, *s.day, s.Plan());
    EXPECT_EQ(s.Plan()[0], F::Overlay);
  }
}

TEST(ChartRedraw, ScaleFlagsAskForAFullRedrawOfTheChartsUsingThem) {
  struct Case {
    const char* flag;
    void (*raise)(TradingDay&);
    int32_t mode;
    RedrawForm form;
  } cases[] = {
      {"futures top", [](TradingDay& d) { d.futuresTopChanged = true; }, 1, F::Full},
      {"futures top", [](TradingDay& d) { d.futuresTopChanged = true; }, 5, F::Full},
      {"minute volume", [](TradingDay& d) { d.minuteVolumeScaleChanged = true; }, 1, F::Full},
      {"index bottom", [](TradingDay& d) { d.indexBottomChanged = true; }, 5, F::Full},
      {"index bottom", [](TradingDay& d) { d.indexBottomChanged = true; }, 1, F::Overlay},
      {"index amount", [](TradingDay& d) { d.indexVolumeScaleChanged = true; }, 2, F::Full},
      {"index amount", [](TradingDay& d) { d.indexVolumeScaleChanged = true; }, 5, F::Overlay},
      {"electronic", [](TradingDay& d) { d.electronicTopChanged = true; }, 3, F::Full},
      {"electronic", [](TradingDay& d) { d.electronicTopChanged = true; }, 4, F::Overlay},
      {"financial", [](TradingDay& d) { d.financialBottomChanged = true; }, 4, F::Full},
  };
  for (const Case& c : cases) {
    Step s(c.mode, 8);
    // Both data flags are set, so every mode listed would at least overlay; only the scale flag
    // can raise it to Full.
    s.day->tickAdvanced = s.day->indexAdvanced = true;
    c.raise(*s.day);
    EXPECT_EQ(s.Plan()[0], c.form) << c.flag << " mode " << c.mode;
  }
}

TEST(ChartRedraw, FlagsSharedByBothChartsAreClearedAfterBoth) {
  // Chart II on futures, chart I on the spread view: both must see the new top.
  Step s(5, 1);
  s.day->tickAdvanced = true;
  s.day->futuresTopChanged = true;
  const auto plan = s.Plan();
  EXPECT_EQ(plan[0], F::Full);
  EXPECT_EQ(plan[1], F::Full);
  // The shared flag is cleared only when both views are finished together. Clearing it after view
  // 0 alone would leave chart II without the new top.
  FinishChartRedraws(s.views, *s.day, plan);
  EXPECT_FALSE(s.day->futuresTopChanged);
  EXPECT_EQ(s.Plan()[1], F::Overlay);
}

TEST(ChartRedraw, KLineChartsLeaveTheChoiceToTheirOverlay) {
  // The overlay finds a moved window or range itself.
  Step s(8, 9);
  s.day->tickAdvanced = true;
  s.day->barsChanged = true;
  s.day->chart2RangeExceeded = true;
  // Modes 8 and 9 stay Overlay even with changed bars and a range overrun, because the full redraw
  // is decided inside their overlay.
  EXPECT_EQ(s.Plan()[0], F::Overlay);
  EXPECT_EQ(s.Plan()[1], F::Overlay);
}

}  // namespace
}  // namespace kestrel
