// A practice day traded from the ladder in the window, as a user does: the
// panel opened from the status bar, a limit order clicked on the ladder and a
// market order from the arrow key at 32x, their fills in the order report
// pane and the status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

#include "SnapDay.h"
#include "app/AppConfig.h"
#include "app/MainFrame.h"
#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "panels/OrderReportModel.h"
#include "replay/ReplayClock.h"
#include "replay/ReplayCommands.h"
#include "trading/DlgTradeFast.h"
#include "trading/FastTradeList.h"
#include "trading/TradePanels.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

class LadderTrading : public SnapDay {
 protected:
  // Heartbeats of the manual clock until the simulated clock reads `hhmmss`.
  void RunUntil(const char* hhmmss) {
    TrainerContext& ctx = frame->Context();
    while (ctx.clock.sessionRunning && ctx.clock.clockText < hhmmss) {
      time.Advance(10);
      ctx.engine.Heartbeat();
    }
    QApplication::processEvents();
  }
  int ReportLines(const char* status) {
    const OrderReportModel& report = frame->OrderModel();
    int n = 0;
    for (int row = 0; row < report.rowCount(); ++row)
      n += report.index(row, 5).data().toString() == QString::fromUtf8(status);
    return n;
  }

  ManualClock time{1000};
  RecordingSleeper sleeper{&time};
  ScriptedPrompter prompter;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(LadderTrading, ALimitClickAndAMarketArrowFillAt32x) {
  AppConfig config = DefaultAppConfig(Folders::FromWork(dir / "work"));
  config.folders.CreateAll();
  config.settings.RUN_SPEED = 32;
  config.settings.VIEW_ORDER = 1;
  fs::copy_file(archive, config.folders.cache / archive.filename());
  prompter.fallback = PromptAnswer::Ok;
  frame = std::make_unique<CMainFrame>(std::move(config),
                                       FrameServices{&time, &sleeper, &prompter, 1920});
  frame->resize(1600, 900);
  frame->show();
  ASSERT_TRUE(frame->LoadArchive(archive.filename()));
  ASSERT_TRUE(frame->RunCommand(kCmdOpenSession));
  frame->StopHeartbeatTimer();
  TrainerContext& ctx = frame->Context();
  ASSERT_EQ(SpeedOf(ctx.clock), 32);
  RunUntil("09:00:00");

  // Status pane 0 opens the ladder.
  CColoredStatusBarCtrl& bar = *frame->StatusPanes();
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20, bar.height() / 2));
  CDlgTradeFast* panel = frame->Trading().Fast();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());

  // A buy at the ask, clicked in the pending-buy column: it fills at once.
  CMyFastTradeLV& list = panel->List();
  const int32_t ask = ctx.day->askPrice;
  const QModelIndex cell = list.model()->index(ctx.ladder.RowOf(ask), kLadderPendingBuy);
  list.scrollTo(cell);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
  EXPECT_EQ(ctx.ladder.CellText(ctx.ladder.RowOf(ask), kLadderPendingBuy), "1");
  // A market buy of two from the left arrow.
  panel->findChild<QLineEdit*>("lots")->setText("2");
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Left);
  EXPECT_EQ(ctx.trades.PendingOrders.size(), 2u);

  RunUntil("09:05:00");
  EXPECT_TRUE(ctx.trades.PendingOrders.empty());
  EXPECT_EQ(ctx.trades.longQty, 3);
  EXPECT_EQ(ctx.ladder.CellText(ctx.ladder.RowOf(ask), kLadderPendingBuy), "");
  EXPECT_EQ(ReportLines("委託"), 2);
  EXPECT_EQ(ReportLines("成交"), 2);
  EXPECT_NE(bar.PaneText(0).indexOf(QStringLiteral("多[ 3]")), -1) << bar.PaneText(0).toStdString();
  EXPECT_EQ(panel->findChild<QLineEdit*>("buyCount")->text(), "0");
  EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace kestrel::test
