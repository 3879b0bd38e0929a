/*
 * Drives the chart panes of the main window through menu commands, keys, the wheel, the mouse and
 * the scroll bar, then checks the settings, the per-chart view state and the grabbed pixels they
 * leave. The ChartViews fixture builds a frame on the small chart day, refills the stock list and
 * announces the day to the charts before any test acts. Replay stops the heartbeat timer and
 * advances the session on the manual clock only. KLineViews builds on it, switching both charts to
 * 5-minute K-lines and replaying to 10:30, so that shapes, moving averages and hover queries have
 * bars to work on. Pixel checks compare exact colours taken from ChartColour.
 */
#include "charts/ChartView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "ModalDriver.h"
#include "app/CommandActions.h"
#include "charts/DlgAvgLine.h"
#include "charts/DlgTooltip.h"
#include "charts/QtChartCanvas.h"
#include "common/ProfileFile.h"
#include "replay/ReplayCommands.h"

namespace kestrel::test {
namespace {

class ChartViews : public FrameFixture {
 protected:
  // A given settings block replaces the whole of config.settings, including the two values set
  // just above, so a caller must set any of those it still needs itself.
  void MakeWithDay(AppSettings* settingsOut = nullptr) {
    AppConfig config = Config();
    config.settings.VIEW_DRAW1 = 1;
    config.settings.RUN_SPEED = 8;
    if (settingsOut != nullptr) config.settings = *settingsOut;
    Make(std::move(config));
    *Ctx().day = *SmallChartDay();
    // The stock list and ChartsDayLoaded both read the day copied in on the line above, so that
    // copy has to come first.
    Ctx().stockList.Refill(*Ctx().day);
    frame->ChartsDayLoaded();
    QApplication::processEvents();
  }
  // Panes are numbered from 1, while Ctx().views.view is indexed from 0, so Chart(2) pairs with
  // view[1] throughout these tests.
  CChartView& Chart(int number) { return *frame->ChartPane(number); }
  // Beats every 10 ms of the manual clock with the window's repaints.
  void Replay(int32_t secondsOfDay) {
    // With the heartbeat stopped, real time cannot move the session, and the replay position
    // depends only on secondsOfDay.
    frame->StopHeartbeatTimer();
    ReplayUntil(Ctx(), clock, secondsOfDay);
    QApplication::processEvents();
  }
  // Pixels of `colour` inside the price band of a chart's grab.
  int CountInBand(int number, QColor colour) {
    const QImage image = Chart(number).grab().toImage();
    const QRect r = Chart(number).PictureRect();
    // Example: a picture 334 pixels high gives a band of (334 - 34) * 0.7 = 210, so rows top+27 to
    // top+207 are scanned, between left+58 and right-11.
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
  // Once the scroll bar shows, the picture loses more than 22 pixels of the widget's height to
  // make room for it.
  EXPECT_LT(Chart(2).PictureRect().height(), Chart(2).height() - 22);

  // The menu items follow.
  EXPECT_TRUE(frame->Actions().MenuAction(32861)->isChecked());
  EXPECT_FALSE(frame->Actions().MenuAction(32826)->isChecked());

  // Modes are written back.
  EXPECT_EQ(frame->WriteSettings(), "");
  // The modes are saved as text under the UI section, one key per chart.
  const ProfileFile file = ProfileFile::Load(work / "setup.ini");
  EXPECT_EQ(file.Get("UI", "DRAW1_VIEWMODE"), "2");
  EXPECT_EQ(file.Get("UI", "DRAW2_VIEWMODE"), "8");
}

TEST_F(ChartViews, KeysWalkModesAndStocks) {
  MakeWithDay();
  CChartView& two = Chart(2);
  // F2 steps chart II's mode up by one from 1. Right then gives 5, and F4 gives 6.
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
  // Index 1 is the last stock of the small day, so a second Down leaves the selection there.
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 1);
  QTest::keyClick(&two, Qt::Key_Down);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 1);
  QTest::keyClick(&two, Qt::Key_Up);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 0);
  // A press alone changes no mode: modes change on the release.
  QTest::keyPress(&two, Qt::Key_F1);
  EXPECT_EQ(two.Mode(), 6);
  QTest::keyRelease(&two, Qt::Key_F1);
  // F1 goes back to mode 1, key 3 picks mode 9, and Q turns on chart II's price query.
  EXPECT_EQ(two.Mode(), 1);
  QTest::keyClick(&two, Qt::Key_3);
  EXPECT_EQ(two.Mode(), 9);
  QTest::keyClick(&two, Qt::Key_Q);
  EXPECT_EQ(Ctx().settings.DRAW2_LINEQUERY, 1);
}

TEST_F(ChartViews, KLineWindowZoomsAndScrolls) {
  MakeWithDay();
  KLineSeries& bars = Ctx().day->min1Bars;
  // 200 bars give the paging room: the first page ends on the last bar.
  bars.bars.resize(200);
  CChartView& two = Chart(2);
  two.SetMode(8);
  const ChartView& view = Ctx().views.view[1];
  EXPECT_EQ(view.scrollPage, 20);  // a remembered page below 10 shows the last 20
  // 180 = 200 - 20, so the shown page ends at the last bar.
  EXPECT_EQ(view.scrollPos, 180);

  // One notch toward the user (delta -120) zooms out: the page grows from 20 to 29 bars, and the
  // position becomes 200 - 29 = 171, which keeps the last bar at the right edge.
  QWheelEvent out(QPointF(50, 50), two.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&two, &out);
  EXPECT_EQ(view.scrollPage, 29);
  EXPECT_EQ(view.scrollPos, 171);
  QTest::keyPress(&two, Qt::Key_Up);  // zoom in on the press
  EXPECT_EQ(view.scrollPage, 20);
  EXPECT_EQ(view.scrollPos, 180);
  // Ctrl+Left moves back by one page: 180 - 20 = 160.
  QTest::keyPress(&two, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(view.scrollPos, 160);
  EXPECT_EQ(two.ScrollBar()->value(), 160);
  // The maximum is 200 bars less the 20-bar page, and the page step equals the page.
  EXPECT_EQ(two.ScrollBar()->maximum(), 180);
  EXPECT_EQ(two.ScrollBar()->pageStep(), 20);
  // Moving the bar writes the position back to the view and to the series' first shown bar for
  // chart II (index 1).
  two.ScrollBar()->setValue(40);
  EXPECT_EQ(view.scrollPos, 40);
  EXPECT_EQ(bars.firstBar[1], 40);
}

TEST_F(ChartViews, ALoadedDayWithFewerStocksKeepsTheSelectionInTheList) {
  MakeWithDay();
  Ctx().views.view[0].selectedStock = 1;
  // With the day cut to one stock, the reload pulls selection 1 back to the last valid index, 0.
  Ctx().day->stockCount = 1;
  frame->ChartsDayLoaded();
  EXPECT_EQ(Ctx().views.view[0].selectedStock, 0);
}

TEST_F(ChartViews, ChartsFollowTheReplay) {
  MakeWithDay();
  ASSERT_TRUE(frame->RunCommand(32927));  // chart I: spread view
  ASSERT_TRUE(frame->RunCommand(kCmdOpenSession));
  // 9 * 3600 + 5 * 60 = 32700 seconds, that is 09:05:00.
  Replay(9 * 3600 + 5 * 60);
  const QColor futures = ChartColour(Ctx().config.colours.WAVE_COLOR_FLINE);
  const QColor index = ChartColour(Ctx().config.colours.WAVE_COLOR_SLINE);
  // Chart II draws only the futures line. Chart I, in the spread view, draws both the futures and
  // the index lines.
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
  // The settings come from a profile with no entries, with chart II's query and vertical line
  // turned on. RUN_SPEED is set again here because MakeWithDay's own values are replaced.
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
  // Rounding up puts the pointer on or just after the start of slot 50, never on slot 49.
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
  // Inversion takes 255 minus each channel. Example: a background of (0, 0, 0) gives (255, 255,
  // 255) in the column under the mouse, while two pixels to the right keep the background.
  const QColor inverted(255 - below.red(), 255 - below.green(), 255 - below.blue());
  EXPECT_EQ(shot.pixelColor(at.x(), r.top() + 30), inverted);
  EXPECT_EQ(shot.pixelColor(at.x() + 2, r.top() + 30), below);

  // At speed 16 no vertical line is drawn. The pointer moves 4 pixels so the check lands on a
  // fresh column.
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
  // This band is rounded (+0.5), unlike CountInBand's truncation, so that the sample sits on the
  // separator row.
  const int band = static_cast<int>((r.height() - 34) * 0.7 + 0.5);
  auto separatorShown = [&] {
    return two.grab().toImage().pixelColor(r.left() + 300, r.top() + band) == separator;
  };
  EXPECT_TRUE(separatorShown());
  // Command 32916 sets chart II's no-volume flag and checks its menu item, and the repaint drops
  // the separator.
  ASSERT_TRUE(frame->RunCommand(32916));
  EXPECT_EQ(Ctx().settings.DRAW2_FTXNOVOL, 1);
  EXPECT_TRUE(frame->StateOf(32916).checked);
  EXPECT_FALSE(separatorShown());
  ASSERT_TRUE(frame->RunCommand(32933));  // chart I's index kind: chart II unchanged
  EXPECT_EQ(Ctx().settings.DRAW1_TXNOVOL, 1);
}

}  // namespace
}  // namespace kestrel::test

namespace kestrel::test {
namespace {

// Shapes and parameter dialogs through the real window, on 5-minute K-lines
// of both charts.
class KLineViews : public ChartViews {
 protected:
  // The two mode switches ignore RunCommand's result. Only opening the session is asserted before
  // replaying to 10:30 (37800 seconds).
  void MakeOnFiveMinuteBars() {
    MakeWithDay();
    frame->RunCommand(32931);  // chart I: 5-minute K-lines
    frame->RunCommand(32862);  // chart II likewise
    ASSERT_TRUE(frame->RunCommand(kCmdOpenSession));
    Replay(10 * 3600 + 30 * 60);
  }
  // Unlike CountInBand, this counts every pixel of the grab, margins included.
  int CountIn(int number, QColor colour) {
    const QImage image = Chart(number).grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
  }
};

TEST_F(KLineViews, RectangleDrawnOnChartOneShowsOnChartTwo) {
  MakeOnFiveMinuteBars();
  // Chart I's query is turned on first so the test can see drawing suspend it and then give it
  // back.
  Ctx().settings.DRAW1_LINEQUERY = 1;
  ASSERT_TRUE(frame->RunCommand(33087));  // rectangles
  EXPECT_EQ(Ctx().views.drawingMode, 2);
  EXPECT_EQ(Ctx().settings.DRAW1_LINEQUERY, 0);  // the query waits for the shape
  EXPECT_TRUE(frame->StateOf(33087).checked);

  CChartView& one = Chart(1);
  const QRect r = one.PictureRect();
  const KLineScale& scale = Ctx().views.view[0].kline;
  ASSERT_TRUE(scale.Usable());
  // The drag starts 10 pixels inside the top of chart I's price scale and ends 10 pixels above its
  // bottom, spanning x = 120 to 400.
  const QPoint from(r.left() + 120, r.top() + static_cast<int>(scale.top) + 10);
  const QPoint to(r.left() + 400, r.top() + static_cast<int>(scale.bottom) - 10);
  QTest::mousePress(&one, Qt::LeftButton, {}, from);
  QTest::mouseMove(&one, to);
  QTest::mouseRelease(&one, Qt::LeftButton, {}, to);
  QApplication::processEvents();

  ASSERT_EQ(Ctx().views.shapes.size(), 1u);
  const _DRAW_SHAPE& shape = Ctx().views.shapes.front();
  // The shape is stored with the view mode it was drawn in (9, 5-minute K-lines). That is why
  // chart II, in the same mode, draws it too.
  EXPECT_EQ(shape.viewMode, 9);
  EXPECT_EQ(shape.shapeKind, kShapeRectangle);
  EXPECT_LT(shape.startBar, shape.endBar);
  EXPECT_EQ(Ctx().views.drawingMode, 0);
  EXPECT_EQ(Ctx().settings.DRAW1_LINEQUERY, 1);  // given back
  const QColor rect = ChartColour(Ctx().config.colours.SHAPE_COLOR_RECT);
  EXPECT_GT(CountIn(1, rect), 100);
  EXPECT_GT(CountIn(2, rect), 100);  // chart II shows 5-minute bars too

  // Deleting asks first; "no" keeps the shape.
  prompter.answers = {PromptAnswer::No, PromptAnswer::Yes};
  ASSERT_TRUE(frame->RunCommand(33091));
  EXPECT_EQ(Ctx().views.shapes.size(), 1u);
  ASSERT_TRUE(frame->RunCommand(33091));
  EXPECT_TRUE(Ctx().views.shapes.empty());
  EXPECT_EQ(prompter.shown.back().text, "刪除上個繪圖物件？");
  EXPECT_EQ(prompter.shown.back().caption, "提示");
  // With no shape left, the delete command is disabled.
  EXPECT_FALSE(frame->StateOf(33091).enabled);
  QApplication::processEvents();
  EXPECT_EQ(CountIn(2, rect), 0);
}

TEST_F(KLineViews, DrawingNeedsADayAndEndsWhenTheChartLeavesKLines) {
  MakeWithDay();
  // While no day is loaded, command 33086 is disabled. Setting dayLoaded back to true lets it run
  // and enter drawing mode 1.
  Ctx().day->dayLoaded = false;
  EXPECT_FALSE(frame->StateOf(33086).enabled);
  Ctx().day->dayLoaded = true;
  ASSERT_TRUE(frame->RunCommand(33086));
  EXPECT_EQ(Ctx().views.drawingMode, 1);
  // Leaving K-lines for the futures trend clears the drawing mode.
  ASSERT_TRUE(frame->RunCommand(32925));  // chart I back to the futures trend
  EXPECT_EQ(Ctx().views.drawingMode, 0);
}

TEST_F(KLineViews, MovingAverageDialogRecomputesAndRepaints) {
  MakeOnFiveMinuteBars();
  {
    // The handler runs inside the modal loop that RunCommand opens. It ticks the first 5-minute
    // average, sets its period to 2 and confirms.
    ModalDriver driver;
    driver.Then<CDlgAvgLine>([](CDlgAvgLine& d) {
      d.UseBox(KPeriod::Min5, 0)->setChecked(true);
      d.PeriodField(KPeriod::Min5, 0)->setText("2");
      d.ConfirmButton()->click();
    });
    ASSERT_TRUE(frame->RunCommand(32977));
  }
  EXPECT_EQ(Ctx().settings.MIN5K_AVG1_PARA, 2);
  EXPECT_EQ(Ctx().settings.MIN5K_AVG1_USE, 1);
  const KLineSeries& bars = Ctx().day->min5Bars;
  ASSERT_GE(bars.bars.size(), 3u);
  // The check takes the second-to-last bar and the bar before it. Example: closes 8050 and 8071
  // give (8050 + 8071) / 2 = 8060 after the integer cast.
  const size_t i = bars.bars.size() - 2;
  EXPECT_EQ(bars.bars[i].ma1,
            static_cast<int32_t>((bars.bars[i].close + bars.bars[i - 1].close) / 2));
  QApplication::processEvents();
  // The repaint shows the first average in its configured colour on chart II.
  EXPECT_GT(CountIn(2, ChartColour(Ctx().settings.MIN5K_AVG1_COLOR)), 20);
}

TEST_F(KLineViews, HoverOverABarShowsItsPrices) {
  MakeOnFiveMinuteBars();
  Ctx().settings.DRAW2_LINEQUERY = 1;
  CChartView& two = Chart(2);
  // RedrawFull refills lineCoords with the x span and series index of each bar drawn. Hovering at
  // the midpoint of the last span picks that bar.
  two.RedrawFull();
  const std::vector<_LineCoord>& coords = Ctx().views.view[1].lineCoords;
  ASSERT_FALSE(coords.empty());
  const _LineCoord& last = coords.back();
  const QRect r = two.PictureRect();
  two.HoverAt(QPoint(r.left() + static_cast<int>((last.x1 + last.x2) / 2), r.top() + 100));
  ASSERT_TRUE(two.Tooltip()->isVisible());
  // item indexes min5Bars, so the tooltip's time and open must match that bar.
  const _KLINEDATA& bar = Ctx().day->min5Bars.bars[static_cast<size_t>(last.item)];
  EXPECT_TRUE(two.Tooltip()->Text().startsWith(
      QString::fromStdString(" 時: " + bar.time + "\n 開: " + std::to_string(bar.open))));
}

TEST_F(KLineViews, HorizontalLineSitsAtTheHoveredClose) {
  MakeOnFiveMinuteBars();
  AppSettings& s = Ctx().settings;
  // The chained assignment sets all three flags to 1.
  s.DRAW2_LINEQUERY = s.DRAW2_LINEHORIZONTAL = s.DRAW2_LINEHORAUTO = 1;
  CChartView& two = Chart(2);
  two.RedrawFull();
  const ChartView& view = Ctx().views.view[1];
  const _LineCoord& bar = view.lineCoords[view.lineCoords.size() - 3];
  const QRect r = two.PictureRect();
  const QPoint at(r.left() + static_cast<int>((bar.x1 + bar.x2) / 2), r.top() + 40);
  QTest::mouseMove(&two, at);
  QApplication::processEvents();
  const uint32_t close = Ctx().day->min5Bars.bars[static_cast<size_t>(bar.item)].close;
  // y is the close's scale position rounded half up, offset by the picture's top.
  const int y = r.top() + static_cast<int>(std::floor(view.kline.Y(close) + 0.5));
  const QImage shot = two.grab().toImage();
  // Along the line every pixel is the inverse of the picture below it.
  const QImage& picture = two.Picture();
  int inverted = 0;
  for (int x = r.left() + 60; x < r.left() + 200; ++x) {
    const QColor below = picture.pixelColor(x - r.left(), y - r.top());
    inverted +=
        shot.pixelColor(x, y) == QColor(255 - below.red(), 255 - below.green(), 255 - below.blue());
  }
  // 140 columns, from left+60 to left+199, must all be inverted.
  EXPECT_EQ(inverted, 140);
  // The line follows the hovered bar's close, not the pointer's height.
  EXPECT_NE(y, at.y());
}

}  // namespace
}  // namespace kestrel::test
