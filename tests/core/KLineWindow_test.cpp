/*
 * Checks the scroll-window logic for a K-line bar series. Each test builds a series of empty bars
 * and sets a ChartView's page (the count of bars shown) and position (the first bar shown). It
 * then calls one window function and reads back both the view and the window the series remembers
 * per index in visibleBars and firstBar.
 */
#include <gtest/gtest.h>

#include "charts/KLineWindow.h"

namespace kestrel {
namespace {

// Only the bar count matters to the window functions, so the bars stay default-constructed.
KLineSeries Bars(int32_t count) {
  KLineSeries s;
  s.bars.resize(static_cast<size_t>(count));
  return s;
}

// A page and first-bar pair used to describe a remembered window and the window expected on
// screen.
struct Window {
  int32_t page;
  int32_t first;
};

TEST(KLineWindow, ZoomInShrinksByAFiftiethEndingAtTheSameBar) {
  KLineSeries s = Bars(200);
  ChartView v;
  v.mode = 8;
  v.scrollPage = 40;
  v.scrollPos = 160;
  // The ending bar 160 + 40 - 1 = 199 is kept: 199 / 20 = 9 bars come off, so the page becomes 31
  // and the first bar 199 - 31 + 1 = 169, mirrored into index 1 of the series.
  ASSERT_TRUE(ZoomIn(s, v, 1));
  EXPECT_EQ(v.scrollPage, 31);  // 199 / 20 = 9 fewer
  EXPECT_EQ(v.scrollPos, 169);
  EXPECT_EQ(s.visibleBars[1], 31);
  EXPECT_EQ(s.firstBar[1], 169);
  EXPECT_EQ(v.scrollMax, 199);
  // Below 9 + 15 bars the page stops shrinking.
  v.scrollPage = 23;
  v.scrollPos = 177;
  EXPECT_FALSE(ZoomIn(s, v, 1));
  EXPECT_EQ(v.scrollPage, 23);
}

TEST(KLineWindow, ZoomOutWidensToAllBars) {
  KLineSeries s = Bars(200);
  ChartView v;
  v.scrollPage = 195;
  v.scrollPos = 5;
  // Widening past the 200 bars is clamped, so the page covers every bar from bar 0.
  ASSERT_TRUE(ZoomOut(s, v, 0));
  EXPECT_EQ(v.scrollPage, 200);
  EXPECT_EQ(v.scrollPos, 0);
  EXPECT_FALSE(ZoomOut(s, v, 0));  // already everything

  KLineSeries few = Bars(20);  // m = 19 < 20: nothing
  ChartView w;
  w.scrollPage = 10;
  w.scrollPos = 10;
  EXPECT_FALSE(ZoomOut(few, w, 0));
}

TEST(KLineWindow, MovesStayInsideTheSeries) {
  KLineSeries s = Bars(100);
  ChartView v;
  v.scrollPage = 30;
  v.scrollPos = 10;
  struct Step {
    int32_t bars;
    int32_t first;
  } steps[] = {{-20, 0}, {-1, 0}, {1, 1}, {20, 21}, {100, 70}, {1, 70}};
  for (const Step& st : steps) {
    MoveWindow(s, v, 0, st.bars);
    EXPECT_EQ(v.scrollPos, st.first) << st.bars;
    EXPECT_EQ(s.firstBar[0], st.first);
  }
  ASSERT_TRUE(ScrollWindowTo(s, v, 0, 5));
  EXPECT_EQ(v.scrollPos, 5);
}

TEST(KLineWindow, SwitchingRestoresOrResetsTheRememberedWindow) {
  struct Case {
    const char* what;
    int32_t mode;
    int32_t bars;
    Window remembered;
    Window shown;
  } cases[] = {
      {"day bars keep their window", 7, 150, {5, 3}, {5, 3}},
      {"short minute series shows all", 8, 12, {40, 2}, {12, 0}},
      {"small remembered page shows the last 20", 9, 100, {9, 50}, {20, 80}},
      {"otherwise the remembered window", 10, 100, {30, 40}, {30, 40}},
  };
  // Each case stores its remembered window at index 1 before switching, and every switch sets the
  // maximum to the last bar index.
  for (const Case& c : cases) {
    KLineSeries s = Bars(c.bars);
    s.visibleBars[1] = c.remembered.page;
    s.firstBar[1] = c.remembered.first;
    ChartView v;
    v.mode = c.mode;
    SwitchToPeriod(s, v, 1);
    EXPECT_EQ(v.scrollPage, c.shown.page) << c.what;
    EXPECT_EQ(v.scrollPos, c.shown.first) << c.what;
    EXPECT_EQ(v.scrollMax, c.bars - 1) << c.what;
  }
}

TEST(KLineWindow, VisibleWindowIsClippedToTheBarsThatExist) {
  // A rewind can leave the scroll bar wider than the series.
  KLineSeries s = Bars(50);
  ChartView v;
  v.scrollPage = 40;
  v.scrollPos = 30;
  // The result is {first bar, count}: 30 + 40 would run past bar 49, so only 20 bars show;
  // position 80 clamps to the last bar, -3 clamps to bar 0, and an empty series gives nothing.
  EXPECT_EQ(VisibleWindow(s, v), (KLineWindow{30, 20}));
  v.scrollPos = 80;
  EXPECT_EQ(VisibleWindow(s, v), (KLineWindow{49, 1}));
  v.scrollPos = -3;
  EXPECT_EQ(VisibleWindow(s, v), (KLineWindow{0, 40}));
  EXPECT_EQ(VisibleWindow(Bars(0), v), (KLineWindow{0, 0}));
}

}  // namespace
}  // namespace kestrel
