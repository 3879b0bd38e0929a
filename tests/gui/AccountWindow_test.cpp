/*
 * GUI tests of the account window. The fixture loads the small chart day into the main window,
 * opens the session and stops the heartbeat timer, so time moves only when a test replays or
 * beats. It swaps the file dialogs for lambdas that record the folder and suggested name and
 * answer with `chosen`, then opens the window by command. Tests place orders through the trading
 * panels, read the five tab models by row and column, press buttons found by object name, and
 * check the context's trade lists, prompter messages and saved settings.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <string>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "app/CommandRules.h"
#include "trading/AccountWindowRows.h"
#include "trading/DlgMyAccount.h"
#include "trading/TradePanels.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// The main window on the small day (prices about 7970..8032) with its session
// open and the account window shown; file dialogs answered by the test.
class AccountWindow : public FrameFixture {
 protected:
  void SetUp() override {
    AppConfig config = Config();
    config.settings.RUN_SPEED = 8;
    Make(std::move(config));
    *Ctx().day = *SmallChartDay();
    frame->ChartsDayLoaded();
    Ctx().engine.OpenSession();
    // With the timer stopped, ReplayUntil and Heartbeat are the only things that move the replay
    // forward.
    frame->StopHeartbeatTimer();
    FileChooser files;
    // The save dialog records the folder and suggested name it was given, so tests can check them
    // after an export.
    files.save = [this](QWidget*, const QString& folder, const QString& name, const QString&) {
      savedIn = folder;
      suggested = name;
      return chosen;
    };
    files.open = [this](QWidget*, const QString&, const QString&) { return chosen; };
    frame->Trading().SetFileChooser(files);
    // The window is opened by command, so the command must be accepted.
    ASSERT_TRUE(frame->RunCommand(kCmdAccountWindow));
    QApplication::processEvents();
    // 8*3600 + 46*60 = 31560 s, i.e. the replay runs to 08:46:00, one minute after the open.
    ReplayUntil(Ctx(), clock, 8 * 3600 + 46 * 60);
  }
  CDlgMyAccount& Window() { return *frame->Trading().Account(); }
  QTableView& List(AccountList list) { return Window().List(list); }
  std::string Cell(AccountList list, int row, int column) {
    return List(list).model()->index(row, column).data().toString().toStdString();
  }
  int Rows(AccountList list) { return List(list).model()->rowCount(); }
  void Press(const char* name) {
    QTest::mouseClick(Window().findChild<QPushButton*>(name), Qt::LeftButton);
  }
  // Side 1 is a buy: the test with a side-2 order shows that deal as 賣出. The clock moves 10 units,
  // one heartbeat runs and pending events are handled so the tables show the fill.
  void FillAMarketBuy(int lots) {
    frame->Trading().FastMarket(1, std::to_string(lots));
    clock.Advance(10);
    Ctx().engine.Heartbeat();
    QApplication::processEvents();
  }

  // chosen is the answer to both file dialogs and stays empty until a test sets it.
  QString chosen, savedIn, suggested;
};

TEST_F(AccountWindow, FiveTabsWithTheirColumns) {
  QTabWidget& tabs = Window().Tabs();
  ASSERT_EQ(tabs.count(), 5);
  // The labels are padded with full-width spaces and must match exactly.
  const char* labels[] = {"　委託單　", "委託未成交", "　未平倉　", "　成交單　", "保證金帳戶"};
  for (int t = 0; t < 5; ++t) EXPECT_EQ(tabs.tabText(t).toStdString(), labels[t]) << t;
  auto header = [this](AccountList list, int column) {
    return List(list).model()->headerData(column, Qt::Horizontal).toString().toStdString();
  };
  EXPECT_EQ(header(AccountList::Orders, 1), "委託時間");
  EXPECT_EQ(header(AccountList::OpenLots, 1), "成交時間");
  EXPECT_EQ(List(AccountList::Deals).model()->columnCount(), 13);
  EXPECT_EQ(header(AccountList::Deals, 12), "狀態");
  EXPECT_EQ(List(AccountList::Pending).columnWidth(0), 60);
  EXPECT_EQ(List(AccountList::Orders).columnWidth(6), 80);
  // With no rows the index is invalid, so the background role yields an empty QVariant.
  EXPECT_EQ(List(AccountList::Orders).model()->index(0, 0).data(Qt::BackgroundRole),
            QVariant());  // no rows yet
}

TEST_F(AccountWindow, OrdersFillsAndCancelsReachTheirTabs) {
  // A resting buy far below the market: orders and pending tabs.
  frame->Trading().LadderLimit(1, 7500, "2");
  QApplication::processEvents();
  ASSERT_EQ(Rows(AccountList::Orders), 1);
  ASSERT_EQ(Rows(AccountList::Pending), 1);
  EXPECT_EQ(Cell(AccountList::Orders, 0, kOrderPrice), "7500");
  EXPECT_EQ(Cell(AccountList::Orders, 0, kOrderStatus), "等待中");
  EXPECT_EQ(List(AccountList::Pending).model()->index(0, 0).data(Qt::CheckStateRole),
            QVariant(Qt::Unchecked));
  // A waiting order's column 3 is painted light cyan, RGB 222,255,255.
  EXPECT_EQ(List(AccountList::Orders).model()->index(0, 3).data(Qt::BackgroundRole),
            QVariant(QColor(222, 255, 255)));

  // A market buy fills: a deal, an open lot, the order filled.
  FillAMarketBuy(1);
  ASSERT_EQ(Rows(AccountList::Orders), 2);
  EXPECT_EQ(Cell(AccountList::Orders, 1, kOrderPrice), "市價");
  EXPECT_EQ(Cell(AccountList::Orders, 1, kOrderStatus), "成交");
  EXPECT_EQ(Rows(AccountList::Pending), 1);
  ASSERT_EQ(Rows(AccountList::Deals), 1);
  EXPECT_EQ(Cell(AccountList::Deals, 0, kDealOrderPrice), "市價");
  EXPECT_EQ(Cell(AccountList::Deals, 0, kDealKind), "新倉");
  ASSERT_EQ(Rows(AccountList::OpenLots), 1);
  EXPECT_EQ(Cell(AccountList::OpenLots, 0, 6), "未平倉");

  // Ticking the resting order and "刪單".
  QAbstractItemModel& pending = *List(AccountList::Pending).model();
  // The check box must accept being ticked through the model for the cancel button to see it.
  ASSERT_TRUE(pending.setData(pending.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  Press("cancelTicked");
  EXPECT_EQ(Rows(AccountList::Pending), 0);
  EXPECT_EQ(Cell(AccountList::Orders, 0, kOrderStatus), "刪單");
  EXPECT_TRUE(Ctx().trades.PendingOrders.empty());
}

TEST_F(AccountWindow, TickedPendingRowsAreCancelledTogether) {
  // Three resting buys. Ticking rows 0 and 2 cancels 7500 and 7520 and leaves 7510 pending, while
  // the orders tab keeps all three with their new statuses.
  for (int32_t price : {7500, 7510, 7520}) frame->Trading().LadderLimit(1, price, "1");
  QAbstractItemModel& pending = *List(AccountList::Pending).model();
  ASSERT_EQ(pending.rowCount(), 3);
  pending.setData(pending.index(0, 0), Qt::Checked, Qt::CheckStateRole);
  pending.setData(pending.index(2, 0), Qt::Checked, Qt::CheckStateRole);
  Press("cancelTicked");
  ASSERT_EQ(Rows(AccountList::Pending), 1);
  EXPECT_EQ(Cell(AccountList::Pending, 0, kOrderPrice), "7510");
  EXPECT_EQ(Cell(AccountList::Orders, 0, kOrderStatus), "刪單");
  EXPECT_EQ(Cell(AccountList::Orders, 1, kOrderStatus), "等待中");
  EXPECT_EQ(Cell(AccountList::Orders, 2, kOrderStatus), "刪單");
  // cancelAll then removes the one untouched pending order.
  Press("cancelAll");
  EXPECT_EQ(Rows(AccountList::Pending), 0);
}

// A buy of 2 followed by a sell of 1 gives two deals. After the export, the import replaces the
// deals with the file's rows, renumbered from 0001, keeping fill times and leaving order times
// blank.
TEST_F(AccountWindow, ExportedDealsComeBackThroughTheImport) {
  FillAMarketBuy(2);
  ReplayUntil(Ctx(), clock, 8 * 3600 + 50 * 60);
  frame->Trading().FastMarket(2, "1");
  ReplayUntil(Ctx(), clock, 8 * 3600 + 52 * 60);
  QApplication::processEvents();
  ASSERT_EQ(Rows(AccountList::Deals), 2);
  const std::string firstFill = Cell(AccountList::Deals, 0, kDealFillTime);

  chosen = QString::fromStdString((work / "deals.csv").string());
  Press("exportDeals");
  EXPECT_EQ(suggested, "成交記錄.csv");
  // The export dialog opens in the diary folder from the configuration.
  EXPECT_EQ(savedIn.toStdString(), Ctx().config.folders.diary.string());
  ASSERT_TRUE(fs::exists(work / "deals.csv"));
  Press("exportAccount");
  EXPECT_EQ(suggested, "詳細成交記錄.csv");

  Press("importDeals");
  EXPECT_TRUE(prompter.shown.empty());
  ASSERT_EQ(Rows(AccountList::Deals), 2);
  EXPECT_EQ(Cell(AccountList::Deals, 0, kDealNo), "0001");
  EXPECT_EQ(Cell(AccountList::Deals, 0, kDealFillTime), firstFill);
  EXPECT_EQ(Cell(AccountList::Deals, 0, kDealOrderTime), "");
  EXPECT_EQ(Cell(AccountList::Deals, 1, kDealSide), "賣出");
  EXPECT_EQ(Ctx().trades.DealRecords.size(), 2u);

  // A faulty file keeps them and says where it failed.
  std::FILE* bad = std::fopen((work / "bad.txt").c_str(), "wb");
  // This single line is rejected: the prompter shows two messages, the second naming row 1, and
  // the two deals stay as they were.
  std::fputs("TX b 8000 2 0:6:0\n", bad);
  std::fclose(bad);
  chosen = QString::fromStdString((work / "bad.txt").string());
  Press("importDeals");
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[1].text, "請檢查檔案第 1 列");
  EXPECT_EQ(Rows(AccountList::Deals), 2);

  // A path that cannot be created says so.
  prompter.shown.clear();
  // The folders under work do not exist, so the export fails with kExportFileFailed.
  chosen = QString::fromStdString((work / "no" / "such" / "x.csv").string());
  Press("exportDeals");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, kExportFileFailed);
}

TEST_F(AccountWindow, TheSelectedDealMarksItsMinute) {
  FillAMarketBuy(1);
  ASSERT_EQ(Rows(AccountList::Deals), 1);
  // E.g. a fill at "08:46:10" gives 8*60 + 46 = 526.
  const std::string fill = Cell(AccountList::Deals, 0, kDealFillTime);  // HH:MM:SS
  const int minute = std::stoi(fill.substr(0, 2)) * 60 + std::stoi(fill.substr(3, 2));
  Window().ShowTab(CDlgMyAccount::kDealsTab);
  QTableView& deals = List(AccountList::Deals);
  deals.selectRow(0);
  // Selecting the deal row publishes its minute to the views, and clearing the selection sets it
  // back to -1.
  EXPECT_EQ(Ctx().views.selectedDealMinute, minute);
  deals.clearSelection();
  EXPECT_EQ(Ctx().views.selectedDealMinute, -1);
}

TEST_F(AccountWindow, TheMarginTabShowsTheFiguresOfNow) {
  FillAMarketBuy(1);
  Window().ShowTab(CDlgMyAccount::kMarginTab);
  const QString text = Window().MarginText().text();
  // The margin text must show the day's date and the 交易口數 figure.
  EXPECT_NE(text.indexOf(QString::fromStdString(Ctx().day->dateText)), -1) << text.toStdString();
  EXPECT_NE(text.indexOf(QStringLiteral("交易口數")), -1);
}

TEST_F(AccountWindow, ThePlaceAndSizeAreKept) {
  CDlgMyAccount& window = Window();
  // The window opens at 500 by 321.
  EXPECT_EQ(window.size(), QSize(500, 321));
  window.move(120, 80);
  window.resize(600, 400);
  QApplication::processEvents();
  EXPECT_EQ(Ctx().settings.MY_ACCOUNT_X, 120);
  EXPECT_EQ(Ctx().settings.MY_ACCOUNT_Y, 80);
  EXPECT_EQ(Ctx().settings.MY_ACCOUNT_WIDTH, 600);
  // The stored height is 399, one less than the 400 passed to resize, while the position and width
  // are stored as given.
  EXPECT_EQ(Ctx().settings.MY_ACCOUNT_HEIGHT, 399);
}

}  // namespace
}  // namespace kestrel::test
