// The main window on a generated full day, offscreen unless QT_QPA_PLATFORM
// says otherwise: every heartbeat at 32x with the tick list repainted (wall and
// thread CPU time, p50/p99/max), and a whole day's fast playback with the tick
// list; then the same with the weighted stock list shown, and at 1920x1080
// with chart I on the futures and chart II on the spread view as well, and
// with every quote pane (the stock list, and the best-five book of a day with
// a recorded book at 32x and at 8x, where the beat redraws it), and with the
// ladder panel as well, and with the whole window as a user sees it (every
// pane, the ladder and the account window); then the ladder's re-centring
// alone, the first window's start and the process's peak memory. Prints
// figures; asserts nothing.
#include <QApplication>
#include <QPixmap>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "DayFiles.h"
#include "GuiBenchSupport.h"
#include "LoadedDay.h"
#include "MarketModel.h"
#include "app/AppConfig.h"
#include "app/MainFrame.h"
#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/ProfileFile.h"
#include "common/Prompter.h"
#include "panels/PriceLadder.h"
#include "panels/RightDownView.h"
#include "replay/ReplayClock.h"
#include "trading/DlgTradeFast.h"
#include "trading/FastTradeList.h"
#include "trading/TradePanels.h"
#include "trading/TradeState.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrel;
using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

TradingDay GeneratedDay(bool withBook) {
  return *daygen::LoadGeneratedDay(2024, {2013, 5, 6}, daygen::Pattern::Random, withBook);
}

// CPU time of the calling thread: unlike the wall time it leaves out what
// other processes on a busy machine take from the heartbeat.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Wall and thread CPU time of each measured step.
struct Timings {
  void Measure(const std::function<void()>& step) {
    const double cpu0 = ThreadCpuMs();
    const auto t0 = Steady::now();
    step();
    wall.push_back(Ms(Steady::now() - t0));
    cpu.push_back(ThreadCpuMs() - cpu0);
  }
  void Print(const char* label) const {
    std::printf("%s: wall p50 %.3f p99 %.3f max %.3f ms | cpu p50 %.3f p99 %.3f max %.3f ms\n",
                label, Percentile(wall, 0.5), Percentile(wall, 0.99), Percentile(wall, 1.0),
                Percentile(cpu, 0.5), Percentile(cpu, 0.99), Percentile(cpu, 1.0));
  }
  std::vector<double> wall, cpu;
};

// What the measured window looks like. A pane that joins the measurement gets
// its switch here (or through `configure`).
struct WindowSettings {
  int scrollType = 0;  // SCROLLTYPE: 0 top-down, 1 bottom-up
  QSize size{1600, 900};
  std::function<void(AppConfig&)> configure;       // any further settings
  std::function<void(TrainerContext&)> afterOpen;  // state the session starts with
  int speedCommand = kCmdSpeed32;
  std::vector<int> panels;  // window commands run once the session opened (ladder, ...)

  const char* name = nullptr;  // shown in the figures' lines; the scroll type if none

  const char* Name() const {
    if (name != nullptr) return name;
    return scrollType == 1 ? "bottom-up" : "top-down";
  }
};

// The main window shown on the manual clock with the day loaded, at 32x.
struct BenchWindow {
  BenchWindow(const fs::path& work, const TradingDay& loaded, const WindowSettings& settings) {
    AppConfig config = DefaultAppConfig(Folders::FromWork(work));
    config.folders.CreateAll();
    config.settings.SCROLLTYPE = settings.scrollType;
    if (settings.configure) settings.configure(config);
    prompter.fallback = PromptAnswer::Ok;
    frame = std::make_unique<CMainFrame>(std::move(config),
                                         FrameServices{&time, &sleeper, &prompter, 1920});
    frame->resize(settings.size);
    frame->show();
    QApplication::processEvents();
    TrainerContext& ctx = frame->Context();
    *ctx.day = loaded;
    ctx.stockList.Refill(*ctx.day);
    frame->ShowBestFive(ctx.day->hasRealBook);
    frame->ChartsDayLoaded();
    frame->RunCommand(settings.speedCommand);
  }
  TrainerContext& Context() { return frame->Context(); }

  ManualClock time{0};
  RecordingSleeper sleeper;
  ScriptedPrompter prompter;
  std::unique_ptr<CMainFrame> frame;
};

void HeartbeatDay(const fs::path& work, const TradingDay& loaded, const WindowSettings& settings) {
  BenchWindow w(work, loaded, settings);
  TrainerContext& ctx = w.Context();
  w.frame->RunCommand(kCmdOpenSession);
  if (settings.afterOpen) settings.afterOpen(ctx);
  for (int command : settings.panels) w.frame->RunCommand(command);
  // Driven by hand on the manual clock; the real timer stays out of it.
  w.frame->StopHeartbeatTimer();
  Timings timings;
  while (ctx.clock.sessionRunning && !ctx.clock.sessionPaused) {
    w.time.Advance(10);
    timings.Measure([&] {
      ctx.engine.Heartbeat();
      QApplication::processEvents();  // the repaint of what changed
    });
  }
  char label[160];
  std::snprintf(label, sizeof label, "heartbeat %2dx %-9s %zu heartbeats, %d rows",
                SpeedOf(ctx.clock), settings.Name(), timings.wall.size(), ctx.tickList.RowCount());
  timings.Print(label);
}

void FastPlaybackDay(const fs::path& work, const TradingDay& loaded,
                     const WindowSettings& settings) {
  BenchWindow w(work, loaded, settings);
  TrainerContext& ctx = w.Context();
  const double cpu0 = ThreadCpuMs();
  const auto t0 = Steady::now();
  w.frame->RunCommand(kCmdFastPlayback);
  QApplication::processEvents();
  const double ms = Ms(Steady::now() - t0);
  const double cpu = ThreadCpuMs() - cpu0;
  // KESTREL_BENCH_SHOT=file.png keeps a picture of the window after the playback.
  if (const QByteArray shot = qgetenv("KESTREL_BENCH_SHOT");
      !shot.isEmpty() && settings.name != nullptr)
    w.frame->grab().save(QString::fromUtf8(shot));
  std::printf("fast playback %-9s %d rows: wall %.0f ms | cpu %.0f ms\n", settings.Name(),
              ctx.tickList.RowCount(), ms, cpu);
}

// The ladder brought from one end of the day's prices to the other and back
// (each move scrolls the whole list and repaints it), on a day whose ladder
// has 1601 rows.
void LadderRecentre(const fs::path& work, const TradingDay& loaded) {
  WindowSettings settings;
  BenchWindow w(work, loaded, settings);
  w.frame->RunCommand(kCmdOpenSession);
  w.frame->StopHeartbeatTimer();
  w.frame->RunCommand(kCmdFastLadder);
  QApplication::processEvents();
  CMyFastTradeLV& list = w.frame->Trading().Fast()->List();
  const PriceLadder& ladder = w.Context().ladder;
  Timings timings;
  for (int i = 0; i < 400; ++i) {
    const int32_t price = i % 2 == 0 ? ladder.Top() - 100 : ladder.Bottom() + 100;
    timings.Measure([&] {
      list.Recentre(price);
      QApplication::processEvents();
    });
  }
  char label[96];
  std::snprintf(label, sizeof label, "ladder re-centre, %d rows", ladder.RowCount());
  timings.Print(label);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const fs::path root =
      fs::temp_directory_path() / ("kestrel-gui-bench-" + std::to_string(::getpid()));
  {
    // The first window of the process, as the trainer's start shows it.
    const auto t0 = Steady::now();
    WindowSettings plain;
    BenchWindow first(root / "work", TradingDay{}, plain);
    std::printf("first window shown in %.0f ms\n", Ms(Steady::now() - t0));
  }
  const TradingDay loaded = GeneratedDay(false);
  const TradingDay withBook = GeneratedDay(true);
  std::printf("day: %zu ticks, platform %s\n", loaded.tickLines.size(),
              qPrintable(QGuiApplication::platformName()));
  // An argument "heartbeat", "playback", "ladder" or "all" (the whole window
  // only) runs only that part (the playback alone then starts colder: its
  // figures run a few ms higher).
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  WindowSettings topDown, bottomUp, charts;
  bottomUp.scrollType = 1;
  charts.name = "charts";
  charts.size = {1920, 1080};
  charts.configure = [](AppConfig& c) {
    c.settings.VIEW_DRAW1 = 1;
    c.settings.DRAW1_VIEWMODE = 1;
    c.settings.DRAW2_VIEWMODE = 5;
  };
  // K-lines: chart I on 1-minute bars with three averages and pivots, chart
  // II on 5-minute bars with the marks of 200 deals, the analysis pane on
  // MACD. At 32x the deal marks are skipped; 16x draws them.
  WindowSettings klines = charts;
  klines.name = "klines";
  klines.configure = [](AppConfig& c) {
    AppSettings& s = c.settings;
    s.VIEW_DRAW1 = 1;
    s.VIEW_BIAS = 1;
    s.TECH_VIEWMODE = 3;
    s.DRAW1_VIEWMODE = 8;
    s.MIN1K_AVG1_USE = s.MIN1K_AVG2_USE = s.MIN1K_AVG3_USE = 1;
    s.MIN1K_AVG2_PARA = 10;
    s.MIN1K_AVG3_PARA = 20;
    s.DRAW1_PIVOT = 1;
    s.DRAW2_VIEWMODE = 9;
    s.DRAW2_KLINE_TRADE = 1;
  };
  klines.afterOpen = [](TrainerContext& ctx) { ctx.trades.DealRecords = bench::SpreadDeals(200); };
  // The weighted stock list shown above chart II.
  WindowSettings stocks;
  stocks.name = "stocks";
  stocks.configure = [](AppConfig& c) { c.settings.VIEW_STOCKLIST = 1; };
  WindowSettings klines16 = klines;
  klines16.speedCommand = kCmdSpeed16;  // with the deal marks
  // Every quote pane beside the charts, on the day with a book.
  WindowSettings quotes = charts;
  quotes.name = "quotes";
  quotes.configure = [chartsConfigure = charts.configure](AppConfig& c) {
    chartsConfigure(c);
    c.settings.VIEW_STOCKLIST = 1;
    c.settings.REAL_5B = 1;
  };
  WindowSettings quotes8 = quotes;
  quotes8.speedCommand = kCmdSpeed8;
  // Every pane and the ladder: its made-up book at 32x, the recorded one at 8x.
  WindowSettings ladder = quotes;
  ladder.name = "ladder";
  ladder.panels = {kCmdFastLadder};
  WindowSettings ladder8 = ladder;
  ladder8.speedCommand = kCmdSpeed8;
  // The whole window as a user sees it: chart I on the trend, chart II on
  // 5-minute K-lines with deal marks and the analysis pane, every quote pane,
  // the order report, the ladder and the account window.
  WindowSettings everything = charts;
  everything.name = "all";
  everything.configure = [](AppConfig& c) {
    AppSettings& s = c.settings;
    s.VIEW_DRAW1 = s.VIEW_BIAS = s.VIEW_STOCKLIST = s.VIEW_ORDER = s.REAL_5B = 1;
    s.DRAW1_VIEWMODE = 1;
    s.DRAW2_VIEWMODE = 9;
    s.TECH_VIEWMODE = 3;
    s.DRAW2_KLINE_TRADE = 1;
  };
  everything.afterOpen = klines.afterOpen;
  everything.panels = {kCmdFastLadder, kCmdAccountWindow};
  WindowSettings everything8 = everything;
  everything8.speedCommand = kCmdSpeed8;
  if (only == "all") {  // the whole window alone (for a profiler)
    HeartbeatDay(root / "work", withBook, everything);
    HeartbeatDay(root / "work", withBook, everything8);
  }
  if (only.isEmpty() || only == "heartbeat") {
    for (const WindowSettings& s : {topDown, bottomUp, stocks, charts, klines, klines16})
      HeartbeatDay(root / "work", loaded, s);
    for (const WindowSettings& s : {quotes, quotes8}) HeartbeatDay(root / "work", withBook, s);
    HeartbeatDay(root / "work", loaded, ladder);
    HeartbeatDay(root / "work", withBook, ladder8);
    HeartbeatDay(root / "work", withBook, everything);
    HeartbeatDay(root / "work", withBook, everything8);
  }
  if (only.isEmpty() || only == "ladder") LadderRecentre(root / "work", loaded);
  if (only.isEmpty() || only == "playback")
    for (const WindowSettings& s : {topDown, bottomUp, stocks, charts, klines, everything})
      FastPlaybackDay(root / "work", loaded, s);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident %.0f MB (this process: %s)\n", usage.ru_maxrss / 1024.0,
              "two loaded days and every window measured");
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
