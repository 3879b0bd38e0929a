/*
 * Runs one simulated day from end to end. SimulateDay stages the files, LoadedDay::Load loads the
 * staged archive into a trainer context on a manual clock and applies the speed options, Play
 * replays it through a SimSession, and RunSimulator prints the report. Each step writes its
 * problems to err and stops the chain with kExitFailed.
 */
#include "Simulator.h"

#include <string>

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

// Returns kExitFailed, so a caller can write the message and return in one statement.
int Fail(std::ostream& err, const std::string& text) {
  err << "kestrel-sim: " << text << "\n";
  return kExitFailed;
}

}  // namespace

std::unique_ptr<LoadedDay> LoadedDay::Load(StagedRun& run, const SimOptions& o, std::ostream& err) {
  std::unique_ptr<LoadedDay> loaded(new LoadedDay(std::move(run.config)));
  TrainerContext& ctx = loaded->context_;

  ScriptedPrompter loadMessages;
  RecordingSleeper noWaits;
  StockListLoadSink loadSink(ctx.stockList);
  ctx.day->hasRealBook = run.hasBook;
  const bool ok = LoadDayArchive(*ctx.day, run.archiveName,
                                 {ctx.config.folders.cache, ctx.config.folders.data, ctx.settings,
                                  loadMessages, noWaits, loadSink});
  // The loader's messages are collected rather than shown, and they are echoed even when loading
  // fails.
  for (const ScriptedPrompter::Shown& m : loadMessages.shown)
    err << "kestrel-sim: " << m.caption << ": " << m.text << "\n";
  if (!ok) return nullptr;

  // The speed is set before smooth mode because the engine refuses smooth mode at any speed but
  // normal.
  if (o.speed) ctx.engine.SetSpeed(*o.speed);
  if (o.smooth && !ctx.engine.SetSmoothMode(true)) {
    Fail(err,
         "--smooth runs at normal speed only; the speed is " + std::to_string(ctx.clock.speed));
    return nullptr;
  }
  return loaded;
}

SimReport LoadedDay::Play(std::vector<SimAction> actions, bool studentMode, std::ostream& err) {
  SimSession session(context_, time_, studentMode, err);
  return session.Run(std::move(actions));
}

int SimulateDay(const SimOptions& o, SimReport* report, std::ostream& err) {
  const std::unique_ptr<StagedRun> run = StageRun(o, "kestrel-sim", err);
  if (!run) return kExitFailed;
  // day is declared after run, so it is destroyed first and the workspace owned by run outlives
  // the loaded day, as Load requires.
  const std::unique_ptr<LoadedDay> day = LoadedDay::Load(*run, o, err);
  if (!day) return kExitFailed;
  *report = day->Play(std::move(run->script.actions), o.student, err);
  return kExitOk;
}

int RunSimulator(const SimOptions& o, std::ostream& out, std::ostream& err) {
  SimReport report;
  if (const int status = SimulateDay(o, &report, err); status != kExitOk) return status;
  // One empty line between the export and the margin-account text.
  out << report.dealExport << "\n" << report.marginText;
  out.flush();
  // Flushing first makes a failed write show in the stream state before that state is checked.
  if (!out) return Fail(err, "cannot write the report");
  return kExitOk;
}

}  // namespace kestrel::sim
