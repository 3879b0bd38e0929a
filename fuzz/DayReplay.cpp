#include "DayReplay.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzFolder.h"
#include "HeadlessPanes.h"
#include "app/AppConfig.h"
#include "app/TrainerContext.h"
#include "charts/AnalysisRedraw.h"
#include "charts/KLineWindow.h"
#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "replay/TrainingNotes.h"
#include "trading/AccountStatistics.h"
#include "trading/OrderEntry.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"

namespace kestrel::fuzz {

namespace fs = std::filesystem;

namespace {

// A whole day at 32x is about 56,000 heartbeats; a tick never due would keep
// the session running, so the harness stops where a user would end the day.
constexpr int64_t kMaxHeartbeats = 60'000;
constexpr int32_t kTopSpeed = 32;

class StockListLoadSink final : public DayLoadSink {
 public:
  explicit StockListLoadSink(StockListModel& list) : list_(list) {}
  void RefillStockList(const TradingDay& day) override { list_.Refill(day); }

 private:
  StockListModel& list_;
};

void Remove(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

EntryInput Entry(TrainerContext& ctx, EntryPanel panel) {
  EntryInput input;
  input.panel = panel;
  input.lotsText = "1";
  input.simpleProductText = ctx.account.productName;
  input.clockText = ctx.clock.clockText;
  return input;
}

// A price a few points under another, as a ladder row shows it.
int32_t Below(int32_t price, int32_t points) {
  return static_cast<int32_t>(std::max<int64_t>(int64_t{price} - points, INT32_MIN));
}

// A few orders of every kind at points of the day the input decides (the
// first tick, then every 2,000 heartbeats), so that matching meets its quotes.
void PlaceOrders(TrainerContext& ctx, int64_t heartbeat, bool& opened) {
  const TradingDay& day = *ctx.day;
  if (!opened && day.openPrice != 0) {
    opened = true;
    PlaceMarket(ctx.trade, Entry(ctx, EntryPanel::Simple), 1);
    return;
  }
  if (!opened || heartbeat % 2000 != 0) return;
  switch (heartbeat / 2000 % 4) {
    case 0:
      PlaceLimit(ctx.trade, Entry(ctx, EntryPanel::Simple), 2,
                 std::to_string(int64_t{day.lastPrice} + 1));
      break;
    case 1: PlaceLadderLimit(ctx.trade, Entry(ctx, EntryPanel::Fast), 1, day.bidPrice); break;
    case 2:
      PlaceTrigger(ctx.trade, Entry(ctx, EntryPanel::Fast), 2, Below(day.lastPrice, 3));
      break;
    default: PlaceMarket(ctx.trade, Entry(ctx, EntryPanel::Fast), 2); break;
  }
}

void ReplayOnHeartbeat(TrainerContext& ctx, ManualClock& time, HeadlessPanes& panes) {
  ctx.engine.SetSpeed(kTopSpeed);
  ctx.engine.OpenSession();
  bool opened = false;
  for (int64_t beat = 1;
       beat <= kMaxHeartbeats && ctx.clock.sessionRunning && !ctx.clock.sessionPaused; ++beat) {
    time.Advance(10);
    ctx.engine.Heartbeat();
    PlaceOrders(ctx, beat, opened);
  }
  // Every display mode at the last step, then the user ends the day: open lots
  // are closed at market, the account folds.
  panes.RedrawChartsFully();
  ScriptedPrompter confirm;
  confirm.fallback = PromptAnswer::Ok;
  ctx.engine.EndSession(confirm, SessionEndOptions{});
  (void)ComputeAccountStatistics(ctx.account, ctx.trades);
}

}  // namespace

std::vector<ArchiveMember> SmallDayMembers() {
  return {
      {"FTX.DAT",
       "08450000,7999,8000,8000,12\r\n08450100,7999,8001,8001,2\r\n09000125,8001,8002,8002,3\r\n"
       "09100000,8010,8011,8011,5\r\n09300000,8005,8006,8006,9\r\n"},
      {"OPEN.DAT", "close,7980.37\r\nsettle,8000\r\nclose,312.57\r\nclose,1009.5\r\n"},
      {"DAYK.DAT",
       "20130502,7950,7990,7900,7960,120000\n20130503,7960,8010,7950,8000,110000\n"
       "20130506,8000,8020,7990,8006,0\n"},
      {"TX.DAT", "0901,7980.5,10,200,12,240,30,600,150.5\n090105,7981,11,210,13,250,31,610,151\n"},
      {"TXE.DAT", "0901,312.9\n090105,313.1\n"},
      {"TXF.DAT", "0901,1010.25\n"},
      {"StockPrice.Dat", "2330,TSMC,60.5,64.7,56.3\r\n2317,HH,110,117.5,102.5\r\n"},
      {"2330.DAT", "090000,60.4,60.5,60.5,100,100\n090003,60.5,60.6,60.6,7,107\n"},
      {"2317.DAT", "090001,110,110.5,110.5,20,20\n"},
  };
}

std::vector<ArchiveMember> SmallBookMembers() {
  const std::string stem = ArchiveWriter::BookMemberStem(kDayYear, kDayMonth, kDayOfMonth);
  return {
      {stem + ".DAT",
       "08440000,-9999,8000,8000,12\r\n08450100,7999,8001,8001,2\r\n"
       "09000125,8001,8002,8002,3\r\n"},
      {stem + ".B5",
       "08440000,7999,5,7998,4,7997,3,7996,2,7995,1,8000,5,8001,4,8002,3,8003,2,8004,1\r\n"
       "09000100,8001,5,8000,4,7999,3,7998,2,7997,1,8002,5,8003,4,8004,3,8005,2,8006,1\r\n"},
  };
}

void LoadAndReplayDay(std::string_view storedDay, std::string_view storedBook,
                      std::string_view notesFile) {
  const fs::path cache = FuzzFolder() / "cache";
  const fs::path data = FuzzFolder() / "data";
  std::error_code ec;
  fs::create_directories(cache, ec);
  fs::create_directories(data, ec);
  const std::string dayName = ArchiveWriter::DayArchiveName(kDayYear, kDayMonth, kDayOfMonth);
  const fs::path bookPath =
      cache / ArchiveWriter::BookArchiveName(kDayYear, kDayMonth, kDayOfMonth);
  Remove(bookPath);
  if (!WriteFileAtomically(cache / dayName, storedDay).empty()) return;
  if (!storedBook.empty() && !WriteFileAtomically(bookPath, storedBook).empty()) return;

  ManualClock time(0xFFFF0000u);  // just before the 32-bit wrap, which the replay rides over
  HeadlessPanes panes;
  TrainerContext live(DefaultAppConfig(), time, {&panes, nullptr, nullptr});
  panes.Bind(live);
  live.settings.REAL_5B = storedBook.empty() ? 0 : 1;
  ScriptedPrompter messages;
  RecordingSleeper noWaits;
  StockListLoadSink sink(live.stockList);
  live.day->hasRealBook = !storedBook.empty();
  if (!LoadDayArchive(*live.day, dayName, {cache, data, live.settings, messages, noWaits, sink})) {
    Remove(cache / dayName);
    Remove(bookPath);
    return;
  }
  if (!notesFile.empty()) {
    const fs::path notesPath = cache / kTrainingNoteFileName;
    if (WriteFileAtomically(notesPath, notesFile).empty()) LoadTrainingNotes(live.notes, notesPath);
    Remove(notesPath);
  }
  // Chart I on the futures trend, chart II on the 1-minute bars with the
  // analysis pane's KD following it.
  live.views.view[0].mode = kModeFutures;
  live.views.view[1].mode = 8;
  live.views.analysisMode = 8;
  live.settings.TECH_VIEWMODE = kAnalysisKDMode;
  SwitchToPeriod(live.day->Series(PeriodOfMode(8)), live.views.view[1], 1);

  ManualClock fastTime;
  TrainerContext fast(DefaultAppConfig(), fastTime);
  *fast.day = *live.day;
  fast.stockList.Refill(*fast.day);
  fast.engine.SetSpeed(kTopSpeed);
  fast.engine.FastPlayback();

  ReplayOnHeartbeat(live, time, panes);
}

}  // namespace kestrel::fuzz
