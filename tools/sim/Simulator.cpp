#include "Simulator.h"

#include <memory>
#include <string>

#include "SimSession.h"
#include "StagedRun.h"
#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "tradingday/DayArchiveLoader.h"

namespace kestrel::sim {

namespace {

// The loaded day's stocks go into the stock list, as the trainer's window does,
// so the heartbeat updates their rows as it would on screen.
class StockListLoadSink final : public DayLoadSink {
 public:
  explicit StockListLoadSink(StockListModel& list) : list_(list) {}
  void RefillStockList(const TradingDay& day) override { list_.Refill(day); }

 private:
  StockListModel& list_;
};

int Fail(std::ostream& err, const std::string& text) {
  err << "kestrel-sim: " << text << "\n";
  return kExitFailed;
}

}  // namespace

int SimulateDay(const SimOptions& o, SimReport* report, std::ostream& err) {
  const std::unique_ptr<StagedRun> run = StageRun(o, "kestrel-sim", err);
  if (!run) return kExitFailed;

  ManualClock time;
  TrainerContext ctx(std::move(run->config), time);

  ScriptedPrompter loadMessages;
  RecordingSleeper noWaits;
  StockListLoadSink loadSink(ctx.stockList);
  ctx.day->hasRealBook = run->hasBook;
  const bool loaded = LoadDayArchive(*ctx.day, run->archiveName,
                                     {ctx.config.folders.cache, ctx.config.folders.data,
                                      ctx.settings, loadMessages, noWaits, loadSink});
  for (const ScriptedPrompter::Shown& m : loadMessages.shown)
    err << "kestrel-sim: " << m.caption << ": " << m.text << "\n";
  if (!loaded) return kExitFailed;

  if (o.speed) ctx.engine.SetSpeed(*o.speed);
  if (o.smooth && !ctx.engine.SetSmoothMode(true))
    return Fail(
        err, "--smooth runs at normal speed only; the speed is " + std::to_string(ctx.clock.speed));

  SimSession session(ctx, time, o.student, err);
  *report = session.Run(std::move(run->script.actions));
  return kExitOk;
}

int RunSimulator(const SimOptions& o, std::ostream& out, std::ostream& err) {
  SimReport report;
  if (const int status = SimulateDay(o, &report, err); status != kExitOk) return status;
  // One empty line between the export and the margin-account text.
  out << report.dealExport << "\n" << report.marginText;
  out.flush();
  if (!out) return Fail(err, "cannot write the report");
  return kExitOk;
}

}  // namespace kestrel::sim
