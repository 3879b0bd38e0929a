/*
 * Drives the session engine through its life cycle of open, pause, resume, speed change, scroll
 * mode and end. It checks the clock, tick list, day data, trading state and the events sent to the
 * sinks. Ticks are added with eight-digit times read as hours, minutes, seconds and hundredths.
 * SetRealElapsed and time.Advance move real time, and Heartbeat or Beat let the engine act on it.
 * Ending goes through a ScriptedPrompter, whose scripted answers decide whether the end goes
 * ahead.
 */
#include "replay/SessionControl.h"

#include <gtest/gtest.h>

#include "ReplayFixture.h"
#include "TestDir.h"
#include "common/Prompter.h"
#include "trading/OrderEntry.h"
#include "trading/TradeHistory.h"

namespace kestrel {
namespace {

using test::ReplayFixture;

class SessionControl : public ReplayFixture {
 protected:
  // Builds a one-lot entry that copies the clock text at the moment it is called.
  EntryInput Order() const {
    EntryInput in;
    in.lotsText = "1";
    in.simpleProductText = "大台指";
    in.clockText = clock.clockText;
    return in;
  }

  // Every end in these tests writes to the same diary folder and carries the same end time, so the
  // history record can be looked for by that date.
  SessionEndOptions EndOptions() const {
    SessionEndOptions o;
    o.diaryFolder = diary;
    o.endedAt = LocalDateTime{2013, 5, 6, 15, 30};
    return o;
  }

  std::filesystem::path diary = test::FreshDir() / "Diary";
};

TEST_F(SessionControl, OpenStartsFromTheOrigin) {
  AddTick("08450000", 7999, 8001, 8000, 5);
  // A long list from an earlier session is cut back; the account window empties.
  for (int i = 0; i < 60; ++i) tickList.InsertFillRow(day, "09:00:00", 1, 2, 3, 1);
  rows.orders.push_back({{"0001"}, false});
  // 17,000,000 ms would read 13:28:20 on the replay clock; the pause and resume below must not
  // land there.
  clock.lastBatchOffset = 17'000'000;

  engine.OpenSession();

  EXPECT_TRUE(clock.sessionRunning);
  EXPECT_FALSE(clock.sessionPaused);
  // Opening anchors the heartbeat at the current real time, and the clock text stays empty until a
  // heartbeat makes it.
  EXPECT_EQ(clock.heartbeatStart, time.NowMs());
  EXPECT_EQ(clock.clockText, "");
  EXPECT_EQ(tickList.RowCount(), TickListModel::kBlankRows);
  EXPECT_EQ(tickList.RunningTotal(), 0);
  EXPECT_TRUE(rows.orders.empty());
  EXPECT_EQ(day.openPrice, 0);
  // Opening sends these three events in this order, plus four account updates to the trade sink.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"ladderReset", "chartCounters", "start"}));
  EXPECT_EQ(tradeSink.With("account.").size(), 4u);

  // A pause and resume before the first tick stays at 08:45, not at the
  // previous session's last batch.
  engine.PauseSession();
  time.Advance(5000);
  engine.ResumeSession();
  Beat();
  EXPECT_EQ(clock.clockText, "08:45:00");
}

TEST_F(SessionControl, OpenKeepsAShortTickList) {
  // Forty rows are kept below the blank rows, unlike the sixty cut away in the previous test.
  for (int i = 0; i < 40; ++i) tickList.InsertFillRow(day, "09:00:00", 1, 2, 3, 1);
  engine.OpenSession();
  EXPECT_EQ(tickList.RowCount(), TickListModel::kBlankRows + 40);
}

TEST_F(SessionControl, ResumeReplaysFromTheLatestBatch) {
  AddTick("10000300", 7999, 8001, 8000, 2);
  AddTick("10001000", 7999, 8001, 8000, 2);
  engine.OpenSession();
  // Ten ms past the first tick releases it but not the second one, which comes at 10:00:10.
  SetRealElapsed(RealOf("10000300") + 10);
  engine.Heartbeat();
  EXPECT_EQ(day.tickCursor, 1);
  SetRealElapsed(RealOf("10000550"));
  engine.Heartbeat();
  EXPECT_EQ(clock.clockText, "10:00:05");

  engine.PauseSession();
  time.Advance(60'000);
  Beat();  // no heartbeat runs while paused
  EXPECT_EQ(clock.clockText, "10:00:05");
  // Resuming re-anchors on the latest released batch at 10:00:03, not on the 10:00:05 shown before
  // the pause, and releases no tick twice.
  engine.ResumeSession();
  Beat();
  EXPECT_EQ(clock.clockText, "10:00:03");
  EXPECT_EQ(day.tickCursor, 1);
  // One start comes from opening and one from resuming; the pause sent the single stop.
  EXPECT_EQ(sink.With("start").size(), 2u);
  EXPECT_EQ(sink.With("stop").size(), 1u);
}

TEST_F(SessionControl, ToggleFlipsBetweenPauseAndResume) {
  engine.OpenSession();
  sink.Clear();
  engine.ToggleSession();
  EXPECT_TRUE(clock.sessionPaused);
  engine.ToggleSession();
  EXPECT_FALSE(clock.sessionPaused);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"stop", "start"}));
}

TEST_F(SessionControl, SpeedChangeContinuesFromTheLatestBatch) {
  AddTick("09000000", 7999, 8001, 8000, 2);
  AddTick("09300000", 7999, 8001, 8000, 2);
  engine.OpenSession();
  SetRealElapsed(RealOf("09000050"));
  engine.Heartbeat();
  ASSERT_EQ(clock.clockText, "09:00:00");

  // The new speed is stored in the settings and re-anchored on the latest batch, 09:00:00, so the
  // clock does not jump. One real second later at 8x it reads 09:00:08.
  engine.SetSpeed(8);
  EXPECT_EQ(settings.RUN_SPEED, 8);
  Beat();
  EXPECT_EQ(clock.clockText, "09:00:00");
  time.Advance(1000);
  engine.Heartbeat();
  EXPECT_EQ(clock.clockText, "09:00:08");
}

TEST_F(SessionControl, SpeedRingAndSmoothMode) {
  engine.SetSpeed(1);
  EXPECT_TRUE(engine.SetSmoothMode(true));
  engine.SlowDown();  // 1 -> 32 ends smooth mode
  EXPECT_EQ(clock.speed, 32);
  EXPECT_FALSE(clock.smoothMode);
  EXPECT_FALSE(engine.SetSmoothMode(true));
  engine.SpeedUp();
  EXPECT_EQ(clock.speed, 1);

  clock.speed = 30;  // lowered by the lag rule
  engine.SpeedUp();
  engine.SlowDown();
  EXPECT_EQ(clock.speed, 30);
  // RunCommand returns whether it acted. The second argument marks a student, which is why 32x is
  // refused below.
  EXPECT_TRUE(engine.RunCommand(kCmdSpeed16, false, true));
  EXPECT_EQ(clock.speed, 16);
  EXPECT_FALSE(engine.RunCommand(kCmdSpeed32, true, true));  // greyed for a student
  EXPECT_EQ(clock.speed, 16);
}

TEST_F(SessionControl, RunCommandHonoursTheRules) {
  // Pausing is refused with no session, and opening is refused once a session runs.
  EXPECT_FALSE(engine.RunCommand(kCmdPauseSession, false, true));
  EXPECT_TRUE(engine.RunCommand(kCmdOpenSession, false, true));
  EXPECT_FALSE(engine.RunCommand(kCmdOpenSession, false, true));
  // Scroll mode cannot change while a session runs.
  EXPECT_FALSE(engine.RunCommand(kCmdScrollBottomUp, false, true));
  EXPECT_TRUE(engine.RunCommand(kCmdToggleSession, false, true));
  EXPECT_TRUE(clock.sessionPaused);
  EXPECT_TRUE(engine.RunCommand(kCmdResumeSession, false, true));
  EXPECT_FALSE(clock.sessionPaused);
}

TEST_F(SessionControl, ScrollModeChangesOnlyWithoutASession) {
  EXPECT_TRUE(engine.SetScrollType(1));
  EXPECT_EQ(settings.SCROLLTYPE, 1);
  EXPECT_TRUE(tickList.BottomUp());
  engine.OpenSession();
  // The change is refused during a session, and both the setting and the list order stay as they
  // were.
  EXPECT_FALSE(engine.SetScrollType(0));
  EXPECT_EQ(settings.SCROLLTYPE, 1);
  EXPECT_TRUE(tickList.BottomUp());
}

TEST_F(SessionControl, CancelledEndChangesNothing) {
  AddTick("09000000", 7999, 8001, 8000, 2);
  AddTick("09300000", 7999, 8001, 8000, 2);
  engine.OpenSession();
  SetRealElapsed(RealOf("09000050"));
  engine.Heartbeat();
  sink.Clear();

  ScriptedPrompter prompter;
  // The first prompt is the end confirmation. Cancel stops there, so no event is sent and the
  // released tick and both bars remain.
  prompter.answers = {PromptAnswer::Cancel};
  EXPECT_FALSE(engine.EndSession(prompter, EndOptions()));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "確定結束盤勢？");
  EXPECT_EQ(prompter.shown[0].caption, "");
  EXPECT_TRUE(clock.sessionRunning);
  EXPECT_EQ(day.tickCursor, 1);
  EXPECT_EQ(day.min1Bars.bars.size(), 2u);
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(SessionControl, EndReturnsToLoadedInOrder) {
  AddTick("09000000", 7999, 8001, 8000, 2);
  AddTick("09000100", 7999, 8001, 8001, 3);
  AddTick("09300000", 7999, 8001, 8000, 2);
  AddStock("2330", 100.0f, {{"090000", "99.5", "100", "100", "5", "5"}});
  tickList.SetBottomUp(true);
  notes.entries = {{"093055", "A\r\n"}};
  engine.OpenSession();
  SetRealElapsed(RealOf("09000200"));
  engine.Heartbeat();
  engine.Heartbeat();
  ASSERT_EQ(day.tickCursor, 2);
  // Moved off zero so the reset at the end can be seen.
  notes.nextIndex = 1;
  sink.Clear();

  ScriptedPrompter prompter;
  prompter.answers = {PromptAnswer::Ok};
  ASSERT_TRUE(engine.EndSession(prompter, EndOptions()));

  EXPECT_FALSE(clock.sessionRunning);
  EXPECT_FALSE(clock.sessionPaused);
  EXPECT_EQ(clock.clockText, "");
  // On end the engine stops, then refreshes these views in this order.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"stop", "summary", "bestFive", "orderReport",
                                                   "chartWindows", "chartsFully", "clock "}));
  EXPECT_EQ(tickList.RowCount(), TickListModel::kBlankRows);
  EXPECT_EQ(tickList.CellText(0, kTickTime), "  ");
  // Every period's series falls back to a single bar, and the stocks and notes go back to their
  // start.
  for (KPeriod p : kAllPeriods) EXPECT_EQ(day.Series(p).bars.size(), 1u);
  EXPECT_EQ(day.totalVolume, 0);
  EXPECT_EQ(day.openPrice, 0);
  EXPECT_EQ(day.futuresTop, 8060u);
  EXPECT_EQ(day.stocks[0].cursor, 0);
  EXPECT_EQ(stockList.ItemData(0), kNeutralStockCode);
  EXPECT_EQ(stockList.CellText(0, kStockPrice), "");
  EXPECT_EQ(notes.nextIndex, 0);
  EXPECT_FALSE(std::filesystem::exists(TradeHistoryPath(diary)));  // no deals, no record

  // The same day opens again from the start.
  engine.OpenSession();
  SetRealElapsed(RealOf("09000050"));
  engine.Heartbeat();
  // The reopened day behaves as a first opening: one tick released and two one-minute bars.
  EXPECT_EQ(day.tickCursor, 1);
  EXPECT_EQ(day.min1Bars.bars.size(), 2u);
}

TEST_F(SessionControl, EndClosesOpenLotsAndRecordsTheDay) {
  AddTick("09000000", 7999, 8001, 8000, 2);
  AddTick("09000100", 8004, 8006, 8005, 3);
  AddTick("09300000", 8004, 8006, 8005, 2);
  engine.OpenSession();
  Beat();
  ASSERT_TRUE(PlaceMarket(trade, Order(), kSideBuy).placed);
  SetRealElapsed(RealOf("09000050"));
  engine.Heartbeat();  // fills at the ask 8001
  SetRealElapsed(RealOf("09000150"));
  engine.Heartbeat();
  ASSERT_EQ(tradeState.LongPositions.size(), 1u);
  const int64_t balanceBefore = account.marginBalance;

  // Cancelling the close leaves the session as it was.
  ScriptedPrompter cancel;
  // With a long lot open, a second prompt asks to close it. Cancelling that prompt cancels the
  // whole end.
  cancel.answers = {PromptAnswer::Ok, PromptAnswer::Cancel};
  EXPECT_FALSE(engine.EndSession(cancel, EndOptions()));
  EXPECT_TRUE(clock.sessionRunning);
  EXPECT_EQ(tradeState.LongPositions.size(), 1u);

  ScriptedPrompter prompter;
  prompter.answers = {PromptAnswer::Ok, PromptAnswer::Ok};
  ASSERT_TRUE(engine.EndSession(prompter, EndOptions()));
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[1].text,
            "目前您尚有1口多單未平倉，按「確定」鍵則會自動平倉，按「取消」返回");

  // Bought at 8001, sold at the bid 8004: the record and the fold see the deal.
  const std::string history = test::ReadFile(TradeHistoryPath(diary));
  // The record carries the end date from EndOptions.
  EXPECT_NE(history.find("2013-05-06"), std::string::npos) << history;
  // The closing profit folds into the margin balance, while realised profit and the trade lists
  // are cleared for the next day.
  EXPECT_GT(account.marginBalance, balanceBefore);
  EXPECT_EQ(account.realisedPnl, 0);
  EXPECT_TRUE(tradeState.LongPositions.empty());
  EXPECT_TRUE(tradeState.DealRecords.empty());
  EXPECT_TRUE(tradeState.PendingOrders.empty());
  EXPECT_FALSE(tradeSink.statusText.empty());
}

TEST_F(SessionControl, AHistoryRecordThatCannotBeWrittenIsReported) {
  AddTick("09000000", 7999, 8001, 8000, 2);
  engine.OpenSession();
  Beat();
  ASSERT_TRUE(PlaceMarket(trade, Order(), kSideBuy).placed);
  SetRealElapsed(RealOf("09000050"));
  engine.Heartbeat();
  ASSERT_EQ(tradeState.LongPositions.size(), 1u);
  // A folder where the history file should be: it cannot be opened.
  std::filesystem::create_directories(TradeHistoryPath(diary));
  const int64_t balanceBefore = account.marginBalance;

  ScriptedPrompter prompter;
  // The fallback answers Ok to every prompt, however many come.
  prompter.fallback = PromptAnswer::Ok;
  ASSERT_TRUE(engine.EndSession(prompter, EndOptions()));

  ASSERT_FALSE(prompter.shown.empty());
  const auto& told = prompter.shown.back();
  // The failure is the last prompt shown, and it is a notice rather than a question.
  EXPECT_FALSE(told.question);
  EXPECT_EQ(told.caption, "錯誤");
  EXPECT_NE(told.text.find("歷史交易記錄檔"), std::string::npos) << told.text;
  // The day still ends and folds into the account.
  EXPECT_FALSE(clock.sessionRunning);
  EXPECT_NE(account.marginBalance, balanceBefore);
  EXPECT_TRUE(tradeState.DealRecords.empty());
}

TEST_F(SessionControl, InstructorsCloseIsToldNotAsked) {
  engine.OpenSession();
  ScriptedPrompter prompter;
  SessionEndOptions options = EndOptions();
  options.instructorClosed = true;
  // No answers are scripted. The instructor's close shows one notice and no question, and the end
  // goes ahead.
  ASSERT_TRUE(engine.EndSession(prompter, options));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_FALSE(prompter.shown[0].question);
  EXPECT_EQ(prompter.shown[0].text, "講師已下達收盤指令！\n\n請按「確定」關閉盤勢。");
  EXPECT_EQ(prompter.shown[0].caption, "提示");
  EXPECT_FALSE(clock.sessionRunning);
}

}  // namespace
}  // namespace kestrel
