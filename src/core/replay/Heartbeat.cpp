/*
 * Runs one heartbeat of a running, unpaused session. It measures real time since heartbeatStart,
 * refreshes the clock text from that time multiplied by the speed, and releases index, stock and
 * tick data up to the elapsed time. Panels are redrawn only if ReleaseTicks returns true. A
 * training note found by CheckTrainingNote ends the heartbeat before any data is released.
 */
#include "replay/Heartbeat.h"

#include "common/Clock.h"
#include "panels/TickListModel.h"
#include "replay/TickRelease.h"
#include "replay/TrainingNotes.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

// Below this speed a recorded book is followed on every heartbeat.
constexpr int32_t kBookFollowBelowSpeed = 16;

}  // namespace

void Heartbeat(ReplayContext& ctx) {
  ReplayClock& clock = ctx.clock;
  TradingDay& day = ctx.day;
  if (!clock.sessionRunning || clock.sessionPaused) return;

  day.tickAdvanced = false;
  day.indexAdvanced = false;
  day.stockAdvanced = false;

  clock.realElapsed = ctx.time.NowMs() - clock.heartbeatStart;
  const int64_t elapsed = clock.realElapsed;

  // The clock text is rebuilt from simulated milliseconds, and the sink is told only when the
  // shown text actually changed.
  if (RefreshClockText(clock, elapsed * SpeedOf(clock))) ctx.sink.ClockTextChanged(clock.clockText);

  if (CheckTrainingNote(ctx)) return;

  ReleaseIndex(ctx, elapsed);
  AdvanceStocks(ctx, elapsed);
  if (!ReleaseTicks(ctx, elapsed)) return;

  if (day.indexAdvanced || day.tickAdvanced) ctx.sink.RedrawMarketSummary();
  ctx.sink.RedrawCharts();
  // Below speed 16 a recorded book refreshes the ladder on every heartbeat; otherwise the ladder
  // follows the quote, and only when a tick advanced.
  if (day.hasRealBook && SpeedOf(clock) < kBookFollowBelowSpeed) {
    ctx.sink.RefreshLadderFromBook();
    ctx.sink.RedrawBestFive();
  } else if (day.tickAdvanced) {
    ctx.sink.RefreshLadderFromQuote();
  }
  // The scroll request goes out on every successful heartbeat, even when no tick was added.
  ctx.sink.ScrollTickList(ctx.tickList.ScrollRow());
}

}  // namespace kestrel
