/*
 * Tests the analysis pane of the main frame, driven through menu commands run on the frame and key
 * presses on chart II. MakeWithDay builds the window over a day whose 1-minute series holds 200
 * history bars, and Settle lets the pending repaints run. The tests then check which command is
 * checked, the TECH_VIEWMODE setting, the modes of chart II and the pane, and pixels of the pane's
 * picture. The replay test checks the pixels of the spread histogram drawn during a running
 * session.
 */
#include "charts/LeftBias.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <cmath>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "app/CommandActions.h"
#include "charts/AnalysisChart.h"
#include "charts/ChartView.h"
#include "charts/Indicators.h"
#include "charts/QtChartCanvas.h"
#include "replay/ReplayCommands.h"

namespace kestrel::test {
namespace {

// Command ids passed to frame->RunCommand and looked up with Actions().MenuAction; kBlankCommand
// is the one the first test expects to have no menu action.
constexpr int32_t kSpreadCommand = 33038;
constexpr int32_t kBlankCommand = 33039;
constexpr int32_t kKDCommand = 33040;
constexpr int32_t kMacdCommand = 33041;
constexpr int32_t kChart2MinuteBars = 32861;
constexpr int32_t kChart2Futures = 32826;

class AnalysisPane : public FrameFixture {
 protected:
  // The window with the analysis pane shown over the small day, whose
  // 1-minute series has 200 bars of history.
  void MakeWithDay() {
    // The settings are changed before Make, because Make takes the config by move.
    AppConfig config = Config();
    config.settings.VIEW_BIAS = 1;
    config.settings.VIEW_BIAS_HIGH = 200;
    config.settings.RUN_SPEED = 32;
    Make(std::move(config));
    *Ctx().day = *SmallChartDay();
    KLineSeries& s = Ctx().day->min1Bars;
    for (int32_t i = 0; i < 200; ++i) {
      _KLINEDATA bar;
      bar.time = "0900";
      // Closes swing up to 40 points either side of 8000; for i = 11, 11 / 7.0 is about 1.571, sin
      // gives about 1, and the close is 8040.
      bar.close = static_cast<uint32_t>(8000 + std::lround(40 * std::sin(i / 7.0)));
      bar.open = bar.close - 2;
      bar.high = bar.close + 4;
      bar.low = bar.close - 5;
      s.bars.push_back(bar);
    }
    // historyCount and visibleBars[1] both equal the 200 bars pushed, so chart II's window covers
    // all of them; the indicators are recomputed only after the bars exist, and ChartsDayLoaded
    // comes last so the pane draws from them.
    s.historyCount = 200;
    s.visibleBars[1] = 200;
    RecomputeAllIndicators(s, IndicatorParamsFor(Ctx().settings, KPeriod::Min1));
    frame->ChartsDayLoaded();
    Settle();
  }
  CLeftBias& Pane() { return *frame->AnalysisPane(); }
  CChartView& Chart2() { return *frame->ChartPane(2); }
  // Chart II's repaints and the pane's that follow them.
  void Settle() {
    // Three passes, because chart II repaints first and the pane repaints after it.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  bool Checked(int32_t id) { return frame->StateOf(id).checked; }
};

TEST_F(AnalysisPane, MenuCommandsPickTheChartAndGiveChartTwoMinuteBarsFirst) {
  MakeWithDay();
  EXPECT_EQ(frame->Pane(CMainFrame::kLeft, PaneLayout::kAnalysis), &Pane());
  EXPECT_TRUE(Pane().isVisible());
  EXPECT_TRUE(Checked(kSpreadCommand));
  EXPECT_TRUE(frame->Actions().MenuAction(kSpreadCommand)->isChecked());
  // A fresh window starts on the spread view, with analysis mode 0.
  ASSERT_EQ(Ctx().views.analysisMode, 0);

  // KD with chart II on the futures: chart II first shows 1-minute bars.
  ASSERT_TRUE(frame->RunCommand(kKDCommand));
  // Choosing KD sets TECH_VIEWMODE to 2 and puts chart II and the pane in mode 8, with the
  // 1-minute bars command checked.
  EXPECT_EQ(Ctx().settings.TECH_VIEWMODE, 2);
  EXPECT_EQ(Chart2().Mode(), 8);
  EXPECT_EQ(Ctx().views.analysisMode, 8);
  EXPECT_TRUE(Checked(kChart2MinuteBars));
  EXPECT_TRUE(Checked(kKDCommand));
  EXPECT_FALSE(Checked(kSpreadCommand));
  EXPECT_TRUE(frame->Actions().MenuAction(kKDCommand)->isChecked());
  EXPECT_FALSE(frame->Actions().MenuAction(kSpreadCommand)->isChecked());

  // Chart II back on the futures keeps its K-line period for MACD.
  ASSERT_TRUE(frame->RunCommand(kChart2Futures));
  ASSERT_TRUE(frame->RunCommand(kMacdCommand));
  EXPECT_EQ(Ctx().settings.TECH_VIEWMODE, 3);
  EXPECT_EQ(Chart2().Mode(), 1);
  EXPECT_TRUE(Checked(kMacdCommand));
  const KLineSeries& s = Ctx().day->min1Bars;
  // The MACD range is taken from the analysis window of the 1-minute series, the same range a full
  // MACD picture would use.
  EXPECT_EQ(Ctx().views.view[1].macdRange, MacdRange(s, AnalysisWindow(s)));

  // 33039 has no menu item and shows nothing.
  EXPECT_EQ(frame->Actions().MenuAction(kBlankCommand), nullptr);
  ASSERT_TRUE(frame->RunCommand(kBlankCommand));
  EXPECT_EQ(Ctx().settings.TECH_VIEWMODE, 1);
  EXPECT_TRUE(Checked(kBlankCommand));
  for (int32_t id : {kSpreadCommand, kKDCommand, kMacdCommand}) EXPECT_FALSE(Checked(id)) << id;
  Settle();
  const QImage blank = Pane().Picture();
  const QColor background = ChartColour(Ctx().config.colours.TECH_COLOR_BK);
  // (55, 100) is where the spread view draws its left frame (checked below), so the background
  // colour there shows no frame was drawn.
  EXPECT_EQ(blank.pixelColor(55, 100), background);  // no frame
  EXPECT_EQ(blank.pixelColor(blank.width() / 2, blank.height() / 2), background);

  ASSERT_TRUE(frame->RunCommand(kSpreadCommand));
  EXPECT_EQ(Ctx().settings.TECH_VIEWMODE, 0);
  EXPECT_EQ(Pane().Picture().pixelColor(55, 100),
            ChartColour(Ctx().config.colours.TECH_COLOR_LEFT));
}

// KD and MACD follow chart II's period and window, and only those.
TEST_F(AnalysisPane, FollowsChartTwosPeriodAndWindow) {
  MakeWithDay();
  ASSERT_TRUE(frame->RunCommand(kKDCommand));
  Settle();
  QImage before = Pane().Picture().copy();

  QTest::keyPress(&Chart2(), Qt::Key_Up);  // zoom in
  Settle();
  EXPECT_TRUE(Pane().Picture() != before) << "zoom";
  before = Pane().Picture().copy();

  QTest::keyPress(&Chart2(), Qt::Key_Left, Qt::ControlModifier);  // back 20 bars
  Settle();
  EXPECT_TRUE(Pane().Picture() != before) << "move";
  before = Pane().Picture().copy();

  QTest::keyClick(&Chart2(), Qt::Key_3);  // 5-minute bars, of which there are none
  Settle();
  // Analysis mode follows chart II to 9 even though the series for that period has no bars.
  EXPECT_EQ(Ctx().views.analysisMode, 9);
  EXPECT_TRUE(Pane().Picture() != before) << "period";
  before = Pane().Picture().copy();

  QTest::keyClick(&Chart2(), Qt::Key_F1);  // a trend chart leaves the pane as it is
  Settle();
  EXPECT_EQ(Ctx().views.analysisMode, 9);
  EXPECT_TRUE(Pane().Picture() == before);
}

TEST_F(AnalysisPane, ReplayDrawsTheSpreadHistogram) {
  MakeWithDay();
  ASSERT_TRUE(frame->RunCommand(kCmdOpenSession));
  frame->StopHeartbeatTimer();
  // Replays the session to 09:10, so spread data exists for the histogram.
  ReplayUntil(Ctx(), clock, 9 * 3600 + 10 * 60);
  Settle();
  EXPECT_FALSE(Ctx().day->spreadMaxChanged);  // honoured by a full picture
  EXPECT_GT(Ctx().day->spreadMax, 0);
  const QImage shot = Pane().grab().toImage();
  const ColourSettings& c = Ctx().config.colours;
  int bars = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 66; x < 66 + 150; ++x) {
      const QColor p = shot.pixelColor(x, y);
      bars += p == ChartColour(c.TECH_COLOR_LINE1) || p == ChartColour(c.TECH_COLOR_LINE2);
    }
  EXPECT_GT(bars, 100);
}

}  // namespace
}  // namespace kestrel::test
