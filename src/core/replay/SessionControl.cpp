/*
 * Starts, pauses, resumes and ends the replay session, and applies the speed, smooth-mode and
 * scroll-type commands. ResetForSession clears the day, the clock and the account window before
 * marking the session running. OpenSession and ResumeSession then start the heartbeat. Every pause
 * or resume goes through the heartbeat stop or start together with the paused flag, and a resume
 * re-anchors the clock first. EndSession can be refused by the user or by the automatic close of
 * positions. Once past both, it stops the heartbeat and clears the day, lists, charts, record,
 * trades and clock text in a fixed order.
 */
#include "replay/SessionControl.h"

#include "app/AppSettings.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "panels/StockListModel.h"
#include "panels/TickListModel.h"
#include "replay/TickRelease.h"
#include "replay/TrainingNotes.h"
#include "trading/AccountStatistics.h"
#include "trading/DayEndClose.h"
#include "trading/OrderMatcher.h"
#include "trading/PaneEffects.h"
#include "trading/TradeContext.h"
#include "trading/TradeHistory.h"
#include "tradingday/KLineUpkeep.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

// The tick list is cut back at an open only when it has grown past this.
constexpr int32_t kTickListKeepRows = 100;

void Reanchor(ReplayContext& ctx) {
  ReAnchor(ctx.clock, ctx.time.NowMs());
}

}  // namespace

void ResetForSession(ReplayContext& ctx) {
  ReplayClock& clock = ctx.clock;
  ctx.day.ResetForOpen();
  // Tick records are rebuilt after the day is reset, so the new session's cursor starts on fresh
  // records.
  BuildTickRecords(ctx.day);
  // A pause before the first tick must not resume at the previous session's time.
  clock.lastBatchOffset = 0;
  clock.realElapsed = 0;
  ctx.tickList.SetRunningTotal(0);
  // The origin is set to now, so the first heartbeat measures elapsed time from the open.
  clock.heartbeatStart = ctx.time.NowMs();
  clock.clockText.clear();
  clock.clockTextKnown = false;

  ClearAccountWindow(ctx.trade);
  ctx.sink.ResetPriceLadder();

  ctx.sink.ResetChartRedrawCounters();
  clock.sessionRunning = true;

  // A list of 100 rows or fewer is kept across an open; a longer one is reset to blank rows.
  if (ctx.tickList.RowCount() > kTickListKeepRows) ctx.tickList.ResetTickList();
  // Room for the user's fill rows too: growing a whole day's list in one
  // heartbeat would stall it for milliseconds.
  ctx.tickList.Reserve(ctx.day.tickLines.size() + ctx.day.tickLines.size() / 8 + 1024);
}

void OpenSession(ReplayContext& ctx) {
  ResetForSession(ctx);
  ctx.clock.sessionPaused = false;
  ctx.sink.StartHeartbeat();
}

void PauseSession(ReplayContext& ctx) {
  ctx.sink.StopHeartbeat();
  ctx.clock.sessionPaused = true;
}

void ResumeSession(ReplayContext& ctx) {
  // The re-anchor comes before the heartbeat starts, so the first heartbeat after the resume
  // already measures from the new origin.
  Reanchor(ctx);
  ctx.sink.StartHeartbeat();
  ctx.clock.sessionPaused = false;
}

void ToggleSession(ReplayContext& ctx) {
  // The flag is flipped first to choose the branch; PauseSession and ResumeSession then set it
  // again to the same value.
  ctx.clock.sessionPaused = !ctx.clock.sessionPaused;
  if (ctx.clock.sessionPaused)
    PauseSession(ctx);
  else
    ResumeSession(ctx);
}

void SetSpeed(ReplayContext& ctx, int32_t speed) {
  ReplayClock& clock = ctx.clock;
  clock.speed = speed < 1 ? 1 : speed;
  ctx.settings.RUN_SPEED = clock.speed;
  // Re-anchoring keeps the simulated clock from jumping when the speed changes mid-session.
  if (clock.sessionRunning) Reanchor(ctx);
  // Smooth mode is allowed only at speed 1, so any faster speed switches it off.
  if (clock.speed > 1) clock.smoothMode = false;
}

void SpeedUp(ReplayContext& ctx) {
  // Automatically lowered speeds are outside the ring, so the faster and slower commands ignore
  // them.
  if (IsRingSpeed(ctx.clock.speed)) SetSpeed(ctx, FasterSpeed(ctx.clock.speed));
}

void SlowDown(ReplayContext& ctx) {
  if (IsRingSpeed(ctx.clock.speed)) SetSpeed(ctx, SlowerSpeed(ctx.clock.speed));
}

bool SetSmoothMode(ReplayContext& ctx, bool on) {
  if (on && ctx.clock.speed != 1) return false;
  ctx.clock.smoothMode = on;
  return true;
}

bool SetScrollType(ReplayContext& ctx, int32_t scrollType) {
  // The scroll direction cannot change while a session runs.
  if (ctx.clock.sessionRunning) return false;
  ctx.settings.SCROLLTYPE = scrollType;
  ctx.tickList.SetBottomUp(scrollType == 1);
  return true;
}

bool EndSession(ReplayContext& ctx, Prompter& prompter, const SessionEndOptions& options) {
  ReplayClock& clock = ctx.clock;
  TradeContext& trade = ctx.trade;

  if (options.instructorClosed) {
    prompter.Message(kInstructorClosedText, kCaptionNotice);
  } else if (prompter.Ask(kConfirmEndText, "", PromptButtons::OkCancel) == PromptAnswer::Cancel) {
    return false;
  }

  const std::string product =
      options.productText.empty() ? trade.account.productName : options.productText;
  // A refused or failed automatic close returns before anything is stopped, so the session keeps
  // running.
  if (!AutoCloseAll(trade, prompter, clock.clockText, product)) return false;

  ctx.sink.StopHeartbeat();

  ctx.day.ResetForEnd();
  ctx.stockList.ClearQuotes();

  clock.sessionRunning = false;
  clock.sessionPaused = false;

  ctx.sink.RedrawMarketSummary();
  ctx.sink.RedrawBestFive();
  ctx.tickList.ResetTickList();
  ctx.sink.EmptyOrderReport();

  // Session bars are removed after the day reset and before the chart windows reset and the full
  // redraw.
  RemoveSessionBars(ctx.day);
  ctx.sink.ResetChartWindows();
  ctx.sink.RedrawChartsFully();

  // Without a diary folder (a headless run) there is nowhere to keep a record.
  if (!options.diaryFolder.empty()) {
    const std::optional<UserMessage> failed = WriteHistoryRecord(
        options.diaryFolder, ComputeAccountStatistics(trade.account, trade.state), ctx.day.dateText,
        options.endedAt ? *options.endedAt : LocalNow());
    if (failed) prompter.Message(failed->text, failed->caption);
  }
  // The end-of-day reset comes after the statistics are computed for the history record.
  EndOfDayReset(trade);

  clock.clockText.clear();
  // The text is cleared outside the heartbeat, so clockTextKnown is cleared with it and the next
  // heartbeat cannot skip the rebuild.
  clock.clockTextKnown = false;
  ctx.sink.ClockTextChanged(clock.clockText);

  // Training notes start again from the first note in the next session.
  ctx.notes.nextIndex = 0;

  trade.state.ClearLists();
  RefreshTradeStatus(trade);
  return true;
}

}  // namespace kestrel
