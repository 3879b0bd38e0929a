/*
 * Drives a loaded trainer context through one replayed day from a script. Open sorts the actions
 * and opens the session through the hooks. RunUntil advances the manual clock one heartbeat at a
 * time and runs every action the simulated clock has reached, turning each into the order entry or
 * cancel call a click would make. EndDay closes open lots, takes the report and ends the session,
 * and ReportNotRun names what was left. next_ is the shared cursor into the sorted actions, so
 * each action runs or is reported at most once.
 */
#include "SimSession.h"

#include <algorithm>

#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "trading/AccountStatistics.h"
#include "trading/DayEndClose.h"
#include "trading/DealExport.h"
#include "trading/LocalDateTime.h"
#include "trading/OrderCancel.h"
#include "trading/OrderEntry.h"

namespace kestrel::sim {

namespace {

// The headless user confirms every question (the end of the replay and the
// closing of open lots).
ScriptedPrompter ConfirmingPrompter() {
  ScriptedPrompter p;
  p.fallback = PromptAnswer::Ok;
  return p;
}

// Compares the pending rows' order-number cells with the zero-padded number the script parser
// produced.
bool IsPending(const AccountWindowRows& rows, const std::string& no) {
  return std::any_of(rows.pending.begin(), rows.pending.end(),
                     [&](const AccountRow& row) { return row.cells[kOrderNo] == no; });
}

}  // namespace

SimSession::SimSession(TrainerContext& context, ManualClock& time, bool studentMode,
                       std::ostream& err, SimHooks hooks, std::string program)
    : ctx_(context),
      time_(time),
      studentMode_(studentMode),
      err_(err),
      hooks_(std::move(hooks)),
      program_(std::move(program)) {
  // The default hooks capture this, so a copy would keep acting on the original object; copying is
  // deleted.
  if (!hooks_.openSession) hooks_.openSession = [this] { ctx_.engine.OpenSession(); };
  if (!hooks_.heartbeat) hooks_.heartbeat = [this] { ctx_.engine.Heartbeat(); };
}

void SimSession::Open(std::vector<SimAction> actions) {
  // A stable sort keeps script order among actions at the same second.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const SimAction& a, const SimAction& b) { return a.second < b.second; });
  actions_ = std::move(actions);
  next_ = 0;
  hooks_.openSession();
}

int32_t SimSession::SimulatedSecond() const {
  const ReplayClock& clock = ctx_.clock;
  // The product is widened before multiplying; with realElapsed 1500 ms at speed 4, the 6000
  // simulated ms give kReplayOriginSeconds + 6.
  const int64_t simulatedMs = static_cast<int64_t>(clock.realElapsed) * SpeedOf(clock);
  return kReplayOriginSeconds + static_cast<int32_t>(simulatedMs / 1000);
}

SimStop SimSession::RunUntil(int32_t second) {
  const ReplayClock& clock = ctx_.clock;
  // A session already paused or not running returns DataEnded without a beat.
  while (clock.sessionRunning && !clock.sessionPaused) {
    time_.Advance(kHeartbeatMs);
    hooks_.heartbeat();
    // The heartbeat pauses the session once the tick data is exhausted.
    if (clock.sessionPaused) break;
    const int32_t now = SimulatedSecond();
    // Several actions can fall due in one heartbeat; they run in their sorted order.
    while (next_ < actions_.size() && actions_[next_].second <= now) {
      const SimAction& action = actions_[next_++];
      // Returning here leaves next_ past the end action, and any actions after it stay for
      // ReportNotRun.
      if (action.kind == SimActionKind::End) return SimStop::EndAction;
      RunAction(action);
    }
    // Checked after the due actions, so those at `second` itself have run; kNoSecond is never
    // reached.
    if (now >= second) return SimStop::Reached;
  }
  return SimStop::DataEnded;
}

SimReport SimSession::Run(std::vector<SimAction> actions) {
  Open(std::move(actions));
  // The stop reason is not needed here because the day is ended either way.
  RunUntil(kNoSecond);
  SimReport report = EndDay();
  ReportNotRun(report.endClock);
  return report;
}

void SimSession::ReportNotRun(const std::string& endClock, int32_t upTo) {
  for (; next_ < actions_.size(); ++next_) {
    const SimAction& a = actions_[next_];
    // The actions are sorted, so the first later one ends the report.
    if (a.second > upTo) break;
    if (a.kind == SimActionKind::End) continue;
    err_ << program_ << ": line " << a.lineNo << ": " << a.timeText << " " << ActionName(a.kind)
         << " not run: the day ended at " << endClock << "\n";
  }
}

void SimSession::RunAction(const SimAction& a) {
  TradeContext& trade = ctx_.trade;
  if (a.kind == SimActionKind::Cancel) {
    // The pending tab offers only the rows it shows.
    if (!IsPending(ctx_.accountRows, a.orderNo)) {
      err_ << program_ << ": line " << a.lineNo << ": no pending order " << a.orderNo
           << " to cancel\n";
      return;
    }
    CancelByNumber(trade, {a.orderNo});
    return;
  }
  if (a.kind == SimActionKind::CancelAll) {
    CancelAllPending(trade);
    return;
  }

  EntryInput input;
  // Limit and market orders go through the simple panel; ladder and trigger orders go through the
  // fast one.
  input.panel = a.kind == SimActionKind::Limit || a.kind == SimActionKind::Market
                    ? EntryPanel::Simple
                    : EntryPanel::Fast;
  input.lotsText = a.lotsText;
  input.simpleProductText = ctx_.account.productName;
  input.clockText = ctx_.clock.clockText;
  input.studentMode = studentMode_;

  EntryResult result;
  switch (a.kind) {
    case SimActionKind::Limit: result = PlaceLimit(trade, input, a.side, a.priceText); break;
    case SimActionKind::Market: result = PlaceMarket(trade, input, a.side); break;
    case SimActionKind::Ladder: result = PlaceLadderLimit(trade, input, a.side, a.price); break;
    case SimActionKind::Trigger: result = PlaceTrigger(trade, input, a.side, a.price); break;
    // Only the four order kinds reach this switch: cancels returned above, and RunUntil stops on
    // end without running it.
    default: return;
  }
  // The lots box reset of the classroom check needs no echo: every line
  // brings its own lots.
  if (result.refusal) Refused(a, result.refusal->text, result.refusal->caption);
}

void SimSession::Refused(const SimAction& a, const std::string& text, const std::string& caption) {
  err_ << program_ << ": line " << a.lineNo << ": " << caption << ": " << text << "\n";
}

SimReport SimSession::EndDay() {
  ScriptedPrompter answers = ConfirmingPrompter();
  SimReport report;
  // The clock is taken before the closing, so the report and the not-run messages name the same
  // time.
  report.endClock = ctx_.clock.clockText;

  // The figures are read between the closing of the lots and the fold into the
  // balance, which the end of the session does in one go.
  AutoCloseAll(ctx_.trade, answers, ctx_.clock.clockText, ctx_.account.productName);
  // Lots still open after the automatic close only produce a message; the report is taken anyway.
  if (ctx_.trades.longQty > 0 || ctx_.trades.shortQty > 0)
    err_ << program_ << ": open lots left at " << report.endClock
         << ": the quote has no price on the closing side\n";

  // One set of figures feeds both texts and the report, so they agree.
  const AccountStatistics stats = ComputeAccountStatistics(ctx_.account, ctx_.trades);
  DealExportInput in;
  in.kind = DealExportKind::WithAccount;
  in.deals = &ctx_.accountRows.deals;
  in.dateText = ctx_.day->dateText;
  in.now = LocalNow();
  in.dealQty = ctx_.trades.dealQty;
  in.stats = stats;
  report.dealExport = DealExportText(in);
  report.marginText = MarginAccountText(stats, ctx_.day->dateText);
  report.stats = stats;

  ctx_.engine.EndSession(answers, SessionEndOptions{});
  return report;
}

}  // namespace kestrel::sim
