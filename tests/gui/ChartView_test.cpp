#include "charts/ChartView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "app/CommandActions.h"
#include "charts/DlgTooltip.h"
#include "charts/QtChartCanvas.h"
#include "common/ProfileFile.h"
#include "replay/ReplayCommands.h"

namespace kestrel::test {
namespace {

class ChartViews : public FrameFixture {
 protected:
  void MakeWithDay(AppSettings* settingsOut = nullptr) {
    AppConfig config = Config();
    config.settings.VIEW_DRAW1 = 1;
    config.settings.RUN_SPEED = 8;
    if (settingsOut != nullptr) config.settings = *settingsOut;
    Make(std::move(config));
    *Ctx().day = *SmallChartDay();
    Ctx().stockList.Refill(*Ctx().day);
    frame->ChartsDayLoaded();
    QApplication::processEvents();
  }
  CChartView& Chart(int number) { return *frame->ChartPane(number); }
  // Beats every 10 ms of the manual clock with the window's repaints.
  void Replay(int32_t secondsOfDay) {
    frame->StopHeartbeatTimer();
    ReplayUntil(Ctx(), clock, secondsOfDay);
    QApplication::processEvents();
  }
  // Pixels of `colour` inside the price band of a chart's grab.
  int CountInBand(int number, QColor colour) {
    const QImage image = Chart(number).grab().toImage();
    const QRect r = Chart(number).PictureRect();
    const int band = static_cast<int>((r.height() - 34) * 0.7);
    int n = 0;
    for (int y = r.top() + 27; y < r.top() + band - 2; ++y)
      for (int x = r.left() + 58; x < r.right() - 11; ++x) n += image.pixelColor(x, y) == colour;
    return n;
  }
};

TEST_F(ChartViews, MenuCommandsSwitchTheirOwnChart) {
  MakeWithDay();
  ASSERT_TRUE(frame->RunCommand(32926));  // chart I: weighted index
  EXPECT_EQ(Chart(1).Mode(), 2);
  EXPECT_EQ(Ctx().settings.DRAW1_VIEWMODE, 2);
  EXPECT_EQ(Chart(2).Mode(), 1);
  EXPECT_TRUE(frame->StateOf(32926).checked);
  EXPECT_FALSE(frame->StateOf(32925).checked);
  EXPECT_TRUE(frame->StateOf(32826).checked);  // chart II still on futures

  ASSERT_TRUE(frame->RunCommand(32861));  // chart II: 1-minute K-lines
  EXPECT_EQ(Ctx().views.view[1].mode, 8);
  EXPECT_TRUE(Chart(2).ScrollBar()->isVisible());
  EXPECT_FALSE(Chart(1).ScrollBar()->isVisible());
  EXPECT_LT(Chart(2).PictureRect().height(), Chart(2).height() - 22);

  // The menu items follow.
  EXPECT_TRUE(frame->Actions().MenuAction(32861)->isChecked());
  EXPECT_FALSE(frame->Actions().MenuAction(32826)->isChecked());

  // Modes are written back.
  EXPECT_EQ(frame->WriteSettings(), "");
  const ProfileFile file = ProfileFile::Load(work / "setup.ini");
  EXPECT_EQ(file.Get("UI", "DRAW1_VIEWMODE"), "2");
  EXPECT_EQ(file.Get("UI", "DRAW2_VIEWMODE"), "8");
}

TEST_F(ChartViews, KeysWalkModesAndStocks) {
  MakeWithDay();
  CChartView& two = Chart(2);
  for (int32_t expected : {2, 3, 4}) {
    QTest::keyClick(&two, Qt::Key_F2);
    EXPECT_EQ(two.Mode(), expected);
  }
  QTest::keyClick(&two, Qt::Key_Right);
  EXPECT_EQ(two.Mode(), 5);
  QTest::keyClick(&two, Qt::Key_F4);
  EXPECT_EQ(two.Mode(), 6);
  // Mode 6: Down is the next stock, Up the previous; the list's ends hold.
  QTest::keyClick(&two, Qt::Key_Down);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 1);
  QTest::keyClick(&two, Qt::Key_Down);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 1);
  QTest::keyClick(&two, Qt::Key_Up);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 0);
  // A press alone changes no mode: modes change on the release.
  QTest::keyPress(&two, Qt::Key_F1);
  EXPECT_EQ(two.Mode(), 6);
  QTest::keyRelease(&two, Qt::Key_F1);
  EXPECT_EQ(two.Mode(), 1);
  QTest::keyClick(&two, Qt::Key_3);
  EXPECT_EQ(two.Mode(), 9);
  QTest::keyClick(&two, Qt::Key_Q);
  EXPECT_EQ(Ctx().settings.DRAW2_LINEQUERY, 1);
}

TEST_F(ChartViews, KLineWindowZoomsAndScrolls) {
  MakeWithDay();
  KLineSeries& bars = Ctx().day->min1Bars;
  bars.bars.resize(200);
  CChartView& two = Chart(2);
  two.SetMode(8);
  const ChartView& view = Ctx().views.view[1];
  EXPECT_EQ(view.scrollPage, 20);  // a remembered page below 10 shows the last 20
  EXPECT_EQ(view.scrollPos, 180);

  QWheelEvent out(QPointF(50, 50), two.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&two, &out);
  EXPECT_EQ(view.scrollPage, 29);
  EXPECT_EQ(view.scrollPos, 171);
  QTest::keyPress(&two, Qt::Key_Up);  // zoom in on the press
  EXPECT_EQ(view.scrollPage, 20);
  EXPECT_EQ(view.scrollPos, 180);
  QTest::keyPress(&two, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(view.scrollPos, 160);
  EXPECT_EQ(two.ScrollBar()->value(), 160);
  EXPECT_EQ(two.ScrollBar()->maximum(), 180);
  EXPECT_EQ(two.ScrollBar()->pageStep(), 20);
  two.ScrollBar()->setValue(40);
  EXPECT_EQ(view.scrollPos, 40);
  EXPECT_EQ(bars.firstBar[1], 40);
}

TEST_F(ChartViews, ALoadedDayWithFewerStocksKeepsTheSelectionInTheList) {
  MakeWithDay();
  Ctx().views.view[0].selectedStock = 1;
  Ctx().day->stockCount = 1;
  frame->ChartsDayLoaded();
  EXPECT_EQ(Ctx().views.view[0].selectedStock, 0);
}

TEST_F(ChartViews, ChartsFollowTheReplay) {
  MakeWithDay();
  ASSERT_TRUE(frame->RunCommand(32927));  // chart I: spread view
  ASSERT_TRUE(frame->RunCommand(kCmdOpenSession));
  Replay(9 * 3600 + 5 * 60);
  const QColor futures = ChartColour(Ctx().config.colours.WAVE_COLOR_FLINE);
  const QColor index = ChartColour(Ctx().config.colours.WAVE_COLOR_SLINE);
  EXPECT_GT(CountInBand(2, futures), 50);
  EXPECT_GT(CountInBand(1, futures), 50);
  EXPECT_GT(CountInBand(1, index), 20);
  EXPECT_EQ(CountInBand(2, index), 0);
  EXPECT_GT(Ctx().views.view[0].drawCount, 1);
  // The widened scale was honoured by both charts.
  EXPECT_FALSE(Ctx().day->futuresTopChanged);
  EXPECT_FALSE(Ctx().day->futuresBottomChanged);
  // The session end leaves the frame and scale only.
  ASSERT_TRUE(frame->RunCommand(kCmdEndSession));
  QApplication::processEvents();
  EXPECT_EQ(CountInBand(2, futures), 0);
}

TEST_F(ChartViews, PriceQueryShowsTheSlotUnderTheMouse) {
  AppSettings s;
  s = ReadAppSettings(ProfileFile());
  s.DRAW2_LINEQUERY = 1;
  s.DRAW2_LINEVERTICAL = 1;
  s.RUN_SPEED = 8;
  MakeWithDay(&s);
  ASSERT_TRUE(frame->RunCommand(kCmdOpenSession));
  Replay(9 * 3600 + 5 * 60);
  CChartView& two = Chart(2);
  const QRect r = two.PictureRect();
  // Slot 50 (09:01:40) lies at 65 + 50 * (W - 75) / 900.
  const double x = 65 + 50 * (r.width() - 75) / 900.0;
  two.HoverAt(QPoint(r.left() + static_cast<int>(std::ceil(x)), r.top() + 100));
  ASSERT_TRUE(two.Tooltip()->isVisible());
  EXPECT_TRUE(two.Tooltip()->Text().startsWith(" 時: 09:01:40\n 高: "));
  // 75 x 73 at the least, more where this face needs it for the five lines.
  EXPECT_GE(two.Tooltip()->width(), 75);
  EXPECT_GE(two.Tooltip()->height(), 73);
  two.HoverAt(QPoint(r.left() + r.width() - 20, r.top() + 100));  // after the last slot
  EXPECT_FALSE(two.Tooltip()->isVisible());

  // The vertical line inverts the column under the mouse at speeds up to 8.
  const QPoint at(r.left() + 300, r.top() + 100);
  QTest::mouseMove(&two, at);
  QApplication::processEvents();
  const QImage shot = two.grab().toImage();
  const QColor below = ChartColour(Ctx().config.colours.WAVE_COLOR_BK);
  const QColor inverted(255 - below.red(), 255 - below.green(), 255 - below.blue());
  EXPECT_EQ(shot.pixelColor(at.x(), r.top() + 30), inverted);
  EXPECT_EQ(shot.pixelColor(at.x() + 2, r.top() + 30), below);

  ASSERT_TRUE(frame->RunCommand(kCmdSpeed16));
  QTest::mouseMove(&two, at + QPoint(4, 0));
  QApplication::processEvents();
  EXPECT_EQ(two.grab().toImage().pixelColor(at.x() + 4, r.top() + 30), below);

  // The sector charts have no query.
  two.SetMode(3);
  two.HoverAt(at);
  EXPECT_FALSE(two.Tooltip()->isVisible());
}

TEST_F(ChartViews, NoVolumeCommandRedrawsTheShownKind) {
  MakeWithDay();
  CChartView& two = Chart(2);
  const QColor separator = ChartColour(Ctx().config.colours.WAVE_COLOR_VOLSEP);
  const QRect r = two.PictureRect();
  const int band = static_cast<int>((r.height() - 34) * 0.7 + 0.5);
  auto separatorShown = [&] {
    return two.grab().toImage().pixelColor(r.left() + 300, r.top() + band) == separator;
  };
  EXPECT_TRUE(separatorShown());
  ASSERT_TRUE(frame->RunCommand(32916));
  EXPECT_EQ(Ctx().settings.DRAW2_FTXNOVOL, 1);
  EXPECT_TRUE(frame->StateOf(32916).checked);
  EXPECT_FALSE(separatorShown());
  ASSERT_TRUE(frame->RunCommand(32933));  // chart I's index kind: chart II unchanged
  EXPECT_EQ(Ctx().settings.DRAW1_TXNOVOL, 1);
}

}  // namespace
}  // namespace kestrel::test
