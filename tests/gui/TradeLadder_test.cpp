/*
 * Drives the fast-trade ladder panel of the main window over the small replay day. Each test opens
 * a session, shows the ladder and moves the replay or the heartbeat on by hand. It then clicks
 * cells, presses keys or sends mouse events to the list view. Results are read back from the
 * ladder's cell texts, the pending and trigger orders of the trade state, the panel's boxes and
 * the prompts shown. Further tests cover the panel font, student-mode limits, a day without a
 * reference, fast playback, saved placement and the keys that open the trading panels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "ModalDriver.h"
#include "app/CommandRules.h"
#include "trading/DlgConfig.h"
#include "trading/DlgTradeFast.h"
#include "trading/DlgTradeSimple.h"
#include "trading/FastTradeList.h"
#include "trading/LadderTableModel.h"
#include "trading/TradePanels.h"

namespace kestrel::test {
namespace {

// The main window on the small day (reference 8000, prices about 7970..8032)
// with its session open and the ladder panel shown at its default size.
class Ladder : public FrameFixture {
 protected:
  // The session is opened and the heartbeat timer stopped, so time moves only when a test replays
  // or calls Heartbeat itself.
  void MakeWithDay(int32_t speed = 8) {
    AppConfig config = Config();
    config.settings.RUN_SPEED = speed;
    Make(std::move(config));
    *Ctx().day = *SmallChartDay();
    frame->ChartsDayLoaded();
    Ctx().engine.OpenSession();
    frame->StopHeartbeatTimer();
    ASSERT_TRUE(frame->RunCommand(kCmdFastLadder));
    QApplication::processEvents();
  }
  CDlgTradeFast& Panel() { return *frame->Trading().Fast(); }
  CMyFastTradeLV& List() { return Panel().List(); }
  QLineEdit& Box(const char* name) { return *Panel().findChild<QLineEdit*>(name); }
  // Rows are addressed by price through RowOf, so tests need not know the row order.
  std::string Cell(int32_t price, int32_t column) {
    return Ctx().ladder.CellText(Ctx().ladder.RowOf(price), column);
  }
  // A click on the cell of `price` in `column`, scrolled into view first.
  void Click(int32_t price, int32_t column, Qt::MouseButton button = Qt::LeftButton) {
    const QModelIndex index = List().model()->index(Ctx().ladder.RowOf(price), column);
    // Scrolling first matters because a row outside the viewport has no visible rectangle for the
    // click to land in.
    List().scrollTo(index);
    QTest::mouseClick(List().viewport(), button, {}, List().visualRect(index).center());
  }
  void Replay(int32_t secondsOfDay) {
    ReplayUntil(Ctx(), clock, secondsOfDay);
    QApplication::processEvents();
  }
};

TEST_F(Ladder, RowsRunFromTheUpperToTheLowerLimitOnePerPoint) {
  MakeWithDay();
  const QAbstractItemModel& model = *List().model();
  // From 8800 down to 7200 one point per row is 1600 steps, hence 1601 rows, 800 points either
  // side of the 8000 reference.
  ASSERT_EQ(model.rowCount(), 1601);
  EXPECT_EQ(model.index(0, kLadderPrice).data().toString(), "8800");
  EXPECT_EQ(model.index(1600, kLadderPrice).data().toString(), "7200");
  EXPECT_EQ(model.headerData(kLadderPendingBuy, Qt::Horizontal).toString(), "委買");
  EXPECT_EQ(Box("lots").text(), "1");
  // The price cells' own colour, the last trade's row in red.
  Replay(9 * 3600);
  const int marker = Ctx().ladder.MarkerRow();
  // After replaying to 9:00 the marker row is the row of the last traded price.
  ASSERT_EQ(marker, Ctx().ladder.RowOf(Ctx().day->lastPrice));
  EXPECT_EQ(model.index(marker, kLadderPrice).data(Qt::BackgroundRole).value<QColor>(),
            QColor(227, 100, 100));
  EXPECT_EQ(model.index(marker + 1, kLadderPrice).data(Qt::BackgroundRole).value<QColor>(),
            QColor(227, 228, 183));
}

TEST_F(Ladder, ClicksInThePendingColumnAddUpAndAFillTakesThemOff) {
  MakeWithDay();
  Replay(8 * 3600 + 46 * 60);
  // The last price must stay above 7990 so the buys rest instead of filling at once.
  ASSERT_GT(Ctx().day->lastPrice, 7990);
  Box("lots").setText("2");
  Click(7990, kLadderPendingBuy);
  EXPECT_EQ(Cell(7990, kLadderPendingBuy), "2");
  Click(7990, kLadderPendingBuy);
  EXPECT_EQ(Cell(7990, kLadderPendingBuy), "4");
  // Two clicks of two lots each give 4, and the buy count box sums them.
  EXPECT_EQ(Box("buyCount").text(), "4");
  // Nothing is ever shown selected.
  EXPECT_FALSE(List().selectionModel()->hasSelection());
  // The day falls to 7990 and both orders fill.
  while (Ctx().day->lastPrice > 7990 && Ctx().clock.sessionRunning) {
    clock.Advance(10);
    Ctx().engine.Heartbeat();
  }
  QApplication::processEvents();
  // The loop also stops when the session ends, in which case the fill expectations here would
  // fail.
  EXPECT_EQ(Cell(7990, kLadderPendingBuy), "");
  EXPECT_EQ(Ctx().trades.longQty, 4);
}

TEST_F(Ladder, EveryColumnPlacesOrCancelsWhatItShould) {
  MakeWithDay();
  Replay(8 * 3600 + 46 * 60);
  const TradeState& t = Ctx().trades;
  // Sums the lots of one side at one price; the assertions use side 1 for buys, 2 for sells, and 3
  // and 4 for buy and sell triggers.
  auto pendingAt = [&t](int32_t side, int32_t price) {
    int32_t lots = 0;
    for (const _Orders& o : t.PendingOrders)
      if (o.side == side && o.price == price) lots += o.qty;
    return lots;
  };
  auto triggersAt = [&t](int32_t side, int32_t price) {
    int32_t lots = 0;
    for (const _Orders& o : t.TriggerOrders)
      if (o.side == side && o.price == price) lots += o.qty;
    return lots;
  };
  // Far from the market, so nothing fills or fires meanwhile.
  Click(7500, kLadderBuyTrigger);
  EXPECT_EQ(triggersAt(3, 7500), 1);
  EXPECT_EQ(Cell(7500, kLadderBuyTrigger), "1");
  Click(8500, kLadderSellTrigger);
  EXPECT_EQ(triggersAt(4, 8500), 1);
  Click(7600, kLadderPendingBuy);
  Click(7600, kLadderBid);
  // The pending-buy column and the bid column both add a buy at the clicked price, so two one-lot
  // clicks give 2.
  EXPECT_EQ(pendingAt(1, 7600), 2);
  Click(8400, kLadderAsk);
  Click(8400, kLadderPendingSell);
  EXPECT_EQ(pendingAt(2, 8400), 2);
  Click(8300, kLadderPrice);  // nothing
  // Four entries: two buys at 7600 and two sells at 8400; the price click added none, and triggers
  // are kept in their own list.
  EXPECT_EQ(t.PendingOrders.size(), 4u);

  Click(7600, kLadderBuyCancel);
  EXPECT_EQ(pendingAt(1, 7600), 0);
  EXPECT_EQ(Cell(7600, kLadderPendingBuy), "");
  Click(8400, kLadderSellCancel);
  EXPECT_EQ(pendingAt(2, 8400), 0);
  // A right click in a trigger column removes the trigger at that price.
  Click(7500, kLadderBuyTrigger, Qt::RightButton);
  EXPECT_EQ(triggersAt(3, 7500), 0);
  EXPECT_EQ(Cell(7500, kLadderBuyTrigger), "");
  Click(8500, kLadderSellTrigger, Qt::RightButton);
  EXPECT_EQ(triggersAt(4, 8500), 0);

  // The side cancels empty their columns and the triggers of their side.
  Click(7600, kLadderPendingBuy);
  Click(7500, kLadderBuyTrigger);
  QTest::mouseClick(Panel().findChild<QPushButton*>("cancelBuys"), Qt::LeftButton);
  EXPECT_EQ(pendingAt(1, 7600), 0);
  EXPECT_EQ(triggersAt(3, 7500), 0);
  EXPECT_EQ(Cell(7600, kLadderPendingBuy), "");
  EXPECT_EQ(Box("buyCount").text(), "0");
}

TEST_F(Ladder, ArrowKeysPlaceMarketOrdersWithTheLotsBox) {
  MakeWithDay();
  Replay(8 * 3600 + 46 * 60);
  Box("lots").setText("3");
  List().setFocus();
  QTest::keyClick(&List(), Qt::Key_Left);
  QTest::keyClick(&List(), Qt::Key_Right);
  const auto& pending = Ctx().trades.PendingOrders;
  // Left places a buy and Right a sell, each with the box's three lots; the assertions pin the
  // price each market order carries, 65535 for the buy and 0 for the sell.
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].side, 1);
  EXPECT_EQ(pending[0].price, 65535);
  EXPECT_EQ(pending[0].qty, 3);
  EXPECT_EQ(pending[1].side, 2);
  EXPECT_EQ(pending[1].price, 0);
}

TEST_F(Ladder, TheViewFollowsThePriceUnlessTheMouseRestsOnIt) {
  MakeWithDay();
  QScrollBar& bar = *List().verticalScrollBar();
  Replay(9 * 3600);
  const int32_t row = Ctx().ladder.MarkerRow();
  // The last trade's row sits near the middle.
  const int middle = List().viewport()->height() / 2;
  EXPECT_NEAR(List().rowViewportPosition(row), middle, 3 * List().RowHeight());

  // A move over the viewport marks the mouse as resting on the list, which freezes the scroll
  // position.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 40),
                   List().viewport()->mapToGlobal(QPointF(40, 40)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(List().viewport(), &move);
  ASSERT_TRUE(List().MouseInside());
  const int kept = bar.value();
  const int32_t before = Ctx().day->lastPrice;
  int32_t moved = 0;
  // Replays in ten-second steps until the price has moved 12 points or the hour ends, so the view
  // would have scrolled had it followed.
  for (int32_t s = 9 * 3600 + 10; s < 10 * 3600 && moved < 12; s += 10) {
    Replay(s);
    moved = std::abs(Ctx().day->lastPrice - before);
  }
  ASSERT_GE(moved, 12);
  EXPECT_EQ(bar.value(), kept);
  // The marker still follows the price.
  EXPECT_EQ(Ctx().ladder.MarkerRow(), Ctx().ladder.RowOf(Ctx().day->lastPrice));

  // Once the mouse has left, the next move brings the row back to the middle.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&List(), &leave);
  ASSERT_FALSE(List().MouseInside());
  const int32_t now = Ctx().day->lastPrice;
  // Beats until the price changes, with a bound so a price that never moves cannot hang the test.
  for (int beats = 0; Ctx().day->lastPrice == now && beats < 100000; ++beats) {
    clock.Advance(10);
    Ctx().engine.Heartbeat();
  }
  QApplication::processEvents();
  EXPECT_NEAR(List().rowViewportPosition(Ctx().ladder.MarkerRow()), middle, 3 * List().RowHeight());
}

TEST_F(Ladder, TheLargeFontHasTallerRowsAndFewerHalfRows) {
  MakeWithDay();
  const int smallHalf = List().HalfRows();
  // Rows are 16 pixels high in the small font and 22 in the large one, and the half-row count
  // follows the new height through LadderHalfRows.
  EXPECT_EQ(List().rowHeight(0), 16);
  ASSERT_TRUE(frame->RunCommand(kCmdLargePanelFont));
  EXPECT_EQ(Ctx().settings.FAST_TRADE_BIGUI, 1);
  EXPECT_EQ(List().rowHeight(0), 22);
  EXPECT_LT(List().HalfRows(), smallHalf);
  EXPECT_EQ(List().HalfRows(), LadderHalfRows(List().height(), 22));
  ASSERT_TRUE(frame->RunCommand(kCmdSmallPanelFont));
  EXPECT_EQ(List().rowHeight(0), 16);
  EXPECT_EQ(List().HalfRows(), smallHalf);
}

TEST_F(Ladder, StudentModeLimitsLadderOrders) {
  MakeWithDay();
  frame->SetStudentMode(true);
  Replay(8 * 3600 + 46 * 60);
  Box("lots").setText("2");
  // Two lots in student mode is refused with a prompt, the box is reset to one lot and no order is
  // placed.
  Click(7600, kLadderPendingBuy);
  ASSERT_FALSE(prompter.shown.empty());
  EXPECT_EQ(prompter.shown.back().text,
            "學員模式中，一次只能下單一口，最多三口。\n 程式自動將下單口數設定成1口。");
  EXPECT_EQ(Box("lots").text(), "1");
  EXPECT_TRUE(Ctx().trades.PendingOrders.empty());
  // Three buy triggers refuse a fourth ladder buy.
  for (int i = 0; i < 3; ++i) Click(7500, kLadderBuyTrigger);
  prompter.shown.clear();
  // The three one-lot buy triggers already reach the limit, so this one-lot ladder buy is refused.
  Click(7600, kLadderPendingBuy);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "學員模式中，最多只能有三口買進委託單。");
  EXPECT_TRUE(Ctx().trades.PendingOrders.empty());
}

TEST_F(Ladder, ADayWithoutAReferenceShowsNoRowsAndSaysSoOnAClick) {
  MakeWithDay();
  // With both limits and the reference at zero, reopening the session builds no rows.
  Ctx().day->limitUp = Ctx().day->limitDown = Ctx().day->futuresReference = 0;
  Ctx().engine.OpenSession();
  QApplication::processEvents();
  EXPECT_EQ(List().model()->rowCount(), 0);
  // A click on the empty viewport gives one error prompt and no order.
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(80, 40));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].caption, "錯誤");
  EXPECT_TRUE(Ctx().trades.PendingOrders.empty());
}

TEST_F(Ladder, AClickDuringFastPlaybackPlacesNothing) {
  MakeWithDay();
  Replay(8 * 3600 + 46 * 60);
  Ctx().clock.fastPlaybackRunning = true;  // as while its loop lets events in
  Click(7600, kLadderPendingBuy);
  QTest::keyClick(&List(), Qt::Key_Left);
  Ctx().clock.fastPlaybackRunning = false;
  // Neither the click nor the key placed an order or showed a prompt while the flag was set.
  EXPECT_TRUE(Ctx().trades.PendingOrders.empty());
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Ladder, ThePanelKeepsItsPlaceInTheSettings) {
  AppConfig config = Config();
  config.settings.FAST_TRADE_X = 300;
  config.settings.FAST_TRADE_Y = 200;
  config.settings.FAST_TRADE_WIDTH = 300;
  config.settings.FAST_TRADE_HEIGHT = 420;
  Make(std::move(config));
  *Ctx().day = *SmallChartDay();
  ASSERT_TRUE(frame->RunCommand(kCmdFastLadder));
  CDlgTradeFast& panel = Panel();
  // The stored width of 300 shows as 301, and the user's 320 is stored as 319; height and position
  // are kept as they are.
  EXPECT_EQ(panel.size(), QSize(301, 420));
  EXPECT_EQ(panel.pos(), QPoint(300, 200));
  // The user's move and resize are kept; a panel left alone keeps its width.
  panel.move(350, 250);
  panel.resize(320, 400);
  QApplication::processEvents();
  EXPECT_EQ(Ctx().settings.FAST_TRADE_X, 350);
  EXPECT_EQ(Ctx().settings.FAST_TRADE_Y, 250);
  EXPECT_EQ(Ctx().settings.FAST_TRADE_WIDTH, 319);
  EXPECT_EQ(Ctx().settings.FAST_TRADE_HEIGHT, 400);
  // The first trading command starts the order numbers afresh.
  EXPECT_EQ(Ctx().trades.nextOrderNo, 1);
}

// The menu keys G, S and F show the three panels once a day is loaded.
TEST_F(Ladder, MenuKeysShowThePanels) {
  Make();
  *Ctx().day = *SmallChartDay();
  // The day is copied in without a load notice, so command states are refreshed by hand, and the
  // window is activated so the key clicks reach it.
  frame->RefreshCommandStates();
  frame->activateWindow();
  QApplication::processEvents();
  struct Case {
    Qt::Key key;
    int32_t command;
  };
  for (const Case& c : {Case{Qt::Key_G, kCmdSimplePanel}, Case{Qt::Key_S, kCmdEasyPanel},
                        Case{Qt::Key_F, kCmdFastLadder}}) {
    // Keys go to a chart widget; each one must show the panel of its command.
    QTest::keyClick(frame->Chart(2), c.key);
    QApplication::processEvents();
    QWidget* panel = frame->Trading().Panel(c.command);
    ASSERT_NE(panel, nullptr) << c.command;
    EXPECT_TRUE(panel->isVisible()) << c.command;
  }
}

// A contract changed in the trading settings reaches the simple panel's
// product box at once.
TEST_F(Ladder, ASavedContractRefillsTheSimplePanel) {
  Make();
  *Ctx().day = *SmallChartDay();
  ASSERT_TRUE(frame->RunCommand(kCmdSimplePanel));
  QComboBox& product = *frame->Trading().Simple()->findChild<QComboBox*>("product");
  ASSERT_EQ(product.currentText(), "小台指");
  // The settings dialog is modal, so its choices are queued to run when the command opens it.
  ModalDriver driver;
  driver.Then<CDlgConfig>([](CDlgConfig& dialog) {
    dialog.findChild<QRadioButton*>("large")->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>("save"), Qt::LeftButton);
  });
  ASSERT_TRUE(frame->RunCommand(kCmdTradingSettings));
  // Saving the large contract refills the product box with a single entry and sets the point value
  // to 200.
  EXPECT_EQ(product.count(), 1);
  EXPECT_EQ(product.currentText(), "大台指");
  EXPECT_EQ(Ctx().account.pointValue, 200);
}

}  // namespace
}  // namespace kestrel::test
