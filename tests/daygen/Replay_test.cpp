// A generated day replayed on the clock ends up where fast playback puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "DayFiles.h"
#include "HeadlessTrainer.h"
#include "LoadedDay.h"
#include "MarketModel.h"
#include "TestDir.h"
#include "app/AppConfig.h"
#include "app/AppSettings.h"
#include "app/TrainerContext.h"
#include "charts/ChartViewState.h"
#include "charts/Indicators.h"
#include "common/Clock.h"
#include "common/ProfileFile.h"
#include "common/Prompter.h"
#include "panels/StockListModel.h"
#include "panels/TickListModel.h"
#include "panels/TickListTradeSink.h"
#include "replay/ReplayEngine.h"
#include "replay/TrainingNotes.h"
#include "trading/TradeContext.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"
#include "tradingday/KLineUpkeep.h"

namespace kestrel::daygen {
namespace {

namespace fs = std::filesystem;

// The clock starts just before its 32-bit wrap, which the replay must ride over.
struct Replayer : HeadlessTrainer {
  // 0xFFFF0000 lies 65,536 clock units below 2^32, so the wrap comes early in the replay.
  explicit Replayer(const TradingDay& loaded) : HeadlessTrainer(loaded, 0xFFFF0000u) {}
};

// Every test here replays the same day: seed 7, 2013-05-06, Random pattern. The tests assert that
// the result is non-null.
std::unique_ptr<TradingDay> LoadGeneratedDay() {
  return daygen::LoadGeneratedDay(7, {2013, 5, 6}, Pattern::Random);
}

::testing::AssertionResult SameSeries(const KLineSeries& a, const KLineSeries& b) {
  // The bar count is checked first, and the first differing bar is reported with its index and
  // time. The float indicators are compared by bit pattern, so a NaN equals a NaN while +0 and -0
  // differ.
  if (a.bars.size() != b.bars.size())
    return ::testing::AssertionFailure() << a.bars.size() << " bars against " << b.bars.size();
  for (size_t i = 0; i < a.bars.size(); ++i) {
    const _KLINEDATA& x = a.bars[i];
    const _KLINEDATA& y = b.bars[i];
    const bool same = x.time == y.time && x.open == y.open && x.high == y.high && x.low == y.low &&
                      x.close == y.close && x.volume == y.volume && x.ma1 == y.ma1 &&
                      x.ma2 == y.ma2 && x.ma3 == y.ma3 &&
                      std::bit_cast<uint32_t>(x.k) == std::bit_cast<uint32_t>(y.k) &&
                      std::bit_cast<uint32_t>(x.d) == std::bit_cast<uint32_t>(y.d) &&
                      std::bit_cast<uint32_t>(x.dif) == std::bit_cast<uint32_t>(y.dif) &&
                      std::bit_cast<uint32_t>(x.macd) == std::bit_cast<uint32_t>(y.macd) &&
                      x.pivot == y.pivot && x.r1 == y.r1 && x.s2 == y.s2;
    if (!same) return ::testing::AssertionFailure() << "bar " << i << " (" << x.time << ")";
  }
  // Beyond the bars, the history count, both first-bar positions and the first visible-bar count
  // must also agree.
  if (a.historyCount != b.historyCount || a.firstBar[0] != b.firstBar[0] ||
      a.firstBar[1] != b.firstBar[1] || a.visibleBars[0] != b.visibleBars[0])
    return ::testing::AssertionFailure() << "history or windows differ";
  return ::testing::AssertionSuccess();
}

// Reports the first bucket whose high, low, close, volume or last second differs.
template <size_t N>
::testing::AssertionResult SameBuckets(const std::array<_PriceBucket, N>& a,
                                       const std::array<_PriceBucket, N>& b) {
  for (size_t i = 0; i < N; ++i) {
    if (a[i].high != b[i].high || a[i].low != b[i].low || a[i].close != b[i].close ||
        a[i].volume != b[i].volume || a[i].lastSecond != b[i].lastSecond)
      return ::testing::AssertionFailure() << "bucket " << i;
  }
  return ::testing::AssertionSuccess();
}

// The live trainer replays heartbeat by heartbeat at speed 32, and the fast one plays the whole
// day at once. Every figure derived from the ticks must come out the same in both.
TEST(Replay, ClockAtTopSpeedMatchesFastPlayback) {
  const std::unique_ptr<TradingDay> loaded = LoadGeneratedDay();
  ASSERT_TRUE(loaded);
  ASSERT_GT(loaded->tickLines.size(), 30'000u);

  Replayer live(*loaded);
  live.engine.SetSpeed(32);
  live.engine.OpenSession();
  const int64_t heartbeats = live.Run();
  // The whole day at 32x: a little over 56,000 heartbeats, never lagging.
  EXPECT_EQ(live.clock.speed, 32);
  // The bounds come to 56,250 and 57,250 heartbeats, so the live run neither stalls nor runs far
  // over.
  EXPECT_GT(heartbeats, 18'000'000 / 320);
  EXPECT_LT(heartbeats, 18'000'000 / 320 + 1'000);
  // Clock text starting "13:4" puts the end of the replay in the 13:40s, next to the 13:45 close.
  EXPECT_EQ(live.clock.clockText.substr(0, 4), "13:4");

  Replayer fast(*loaded);
  fast.engine.SetSpeed(32);
  ASSERT_TRUE(fast.engine.FastPlayback());

  // Both runs must end paused with the cursor one past the last tick line.
  for (Replayer* r : {&live, &fast}) {
    EXPECT_TRUE(r->clock.sessionPaused);
    EXPECT_EQ(r->day->tickCursor, static_cast<int32_t>(r->day->tickLines.size()));
  }
  const TradingDay& a = *live.day;
  const TradingDay& b = *fast.day;
  for (KPeriod p : kAllPeriods) {
    SCOPED_TRACE(static_cast<int>(p));
    EXPECT_TRUE(SameSeries(a.Series(p), b.Series(p)));
    EXPECT_GT(a.Series(p).bars.size(), static_cast<size_t>(a.Series(p).historyCount));
  }
  // 08:45 to 13:45 inclusive makes 301 one-minute bars added on top of the history.
  EXPECT_EQ(a.min1Bars.bars.size() - static_cast<size_t>(a.min1Bars.historyCount), 301u);
  EXPECT_TRUE(SameBuckets(a.minuteBuckets, b.minuteBuckets));
  EXPECT_TRUE(SameBuckets(a.twentySecondBuckets, b.twentySecondBuckets));
  EXPECT_EQ(a.minuteVolumeScale, b.minuteVolumeScale);
  EXPECT_EQ(a.totalVolume, b.totalVolume);
  EXPECT_GT(a.totalVolume, 0);
  EXPECT_EQ(live.tickList.RunningTotal(), a.totalVolume);
  EXPECT_EQ(fast.tickList.RunningTotal(), b.totalVolume);
  EXPECT_EQ(live.tickList.RowCount(), fast.tickList.RowCount());
  EXPECT_EQ(a.futuresTop, b.futuresTop);
  EXPECT_EQ(a.futuresBottom, b.futuresBottom);
  EXPECT_EQ(a.openPrice, b.openPrice);
  EXPECT_EQ(a.lastPrice, b.lastPrice);
  EXPECT_EQ(a.currentMinute, b.currentMinute);
  EXPECT_EQ(a.fiveMinuteCounter, b.fiveMinuteCounter);
  EXPECT_EQ(a.thirtyMinuteCounter, b.thirtyMinuteCounter);
  EXPECT_EQ(live.views.view[0].scrollMax, fast.views.view[0].scrollMax);
}

// The indicator fields of two bars, bit for bit.
::testing::AssertionResult SameIndicators(const _KLINEDATA& x, const _KLINEDATA& y) {
  // Compares more fields than SameSeries does: the two EMAs, r2 and s1 as well.
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  if (x.ma1 == y.ma1 && x.ma2 == y.ma2 && x.ma3 == y.ma3 && bits(x.k) == bits(y.k) &&
      bits(x.d) == bits(y.d) && bits(x.emaShort) == bits(y.emaShort) &&
      bits(x.emaLong) == bits(y.emaLong) && bits(x.dif) == bits(y.dif) &&
      bits(x.macd) == bits(y.macd) && x.pivot == y.pivot && x.r1 == y.r1 && x.r2 == y.r2 &&
      x.s1 == y.s1 && x.s2 == y.s2)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ma " << x.ma1 << "/" << y.ma1 << " k " << x.k << "/"
                                       << y.k << " macd " << x.macd << "/" << y.macd;
}

// The replay keeps the newest bars' indicators by running sums and skips ticks
// that repeat the price. Released one tick per heartbeat through a whole day,
// the last two bars of all four series must equal, after every tick, a full
// recompute: over a tail of the series long enough for every window, which
// starts from the stored values of the bars before it as the whole series would.
TEST(Replay, NewestBarsMatchAFullRecomputeAfterEveryTick) {
  const std::unique_ptr<TradingDay> loaded = LoadGeneratedDay();
  ASSERT_TRUE(loaded);
  // Two parameter sets: the defaults, and mixed windows that include a one-bar average.
  const struct {
    const char* name;
    int32_t avg[3];
    int32_t kd, dif1, dif2, signal;
  } cases[] = {
      {"defaults", {6, 6, 6}, 9, 12, 24, 9},
      {"mixed windows", {1, 5, 30}, 2, 3, 40, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replayer r(*loaded);
    AppSettings& s = r.ctx.settings;
    // The same parameters go into every period's settings, so all four series use one set.
    s.DAYK_AVG1_PARA = s.MIN1K_AVG1_PARA = s.MIN5K_AVG1_PARA = s.MIN30K_AVG1_PARA = c.avg[0];
    s.DAYK_AVG2_PARA = s.MIN1K_AVG2_PARA = s.MIN5K_AVG2_PARA = s.MIN30K_AVG2_PARA = c.avg[1];
    s.DAYK_AVG3_PARA = s.MIN1K_AVG3_PARA = s.MIN5K_AVG3_PARA = s.MIN30K_AVG3_PARA = c.avg[2];
    s.DAYK_KD_PARA = s.MIN1K_KD_PARA = s.MIN5K_KD_PARA = s.MIN30K_KD_PARA = c.kd;
    s.DAYK_MACD_DIF1 = s.MIN1K_MACD_DIF1 = s.MIN5K_MACD_DIF1 = s.MIN30K_MACD_DIF1 = c.dif1;
    s.DAYK_MACD_DIF2 = s.MIN1K_MACD_DIF2 = s.MIN5K_MACD_DIF2 = s.MIN30K_MACD_DIF2 = c.dif2;
    s.DAYK_MACD_PARA = s.MIN1K_MACD_PARA = s.MIN5K_MACD_PARA = s.MIN30K_MACD_PARA = c.signal;
    const PeriodParams params = IndicatorParamsForAll(s);
    // Recomputes every stored indicator with these parameters before the replay, so the running
    // sums start from values that match them.
    for (KPeriod p : kAllPeriods)
      RecomputeAllIndicators(r.day->Series(p), params[static_cast<size_t>(p)]);
    // Twice the longest window plus 4: the defaults give 2*24+4 = 52 bars, and the mixed set gives
    // 2*40+4 = 84.
    const size_t tail = 2 * static_cast<size_t>(std::max({c.avg[2], c.kd, c.dif2, c.signal})) + 4;

    r.engine.SetSpeed(32);
    r.engine.OpenSession();
    r.clock.smoothMode = true;
    int32_t checked = 0;
    int32_t failures = 0;
    int32_t cursor = r.day->tickCursor;
    // The callback returns false while no new tick has been released. Each new tick must move the
    // cursor by exactly one.
    r.Run([&] {
      if (r.day->tickCursor == cursor) return false;
      EXPECT_EQ(r.day->tickCursor, cursor + 1);
      cursor = r.day->tickCursor;
      ++checked;
      for (KPeriod p : kAllPeriods) {
        const std::vector<_KLINEDATA>& bars = r.day->Series(p).bars;
        KLineSeries copy;
        // Copies the last min(tail, size) bars and recomputes them from the stored values of the
        // bars they start with.
        copy.bars.assign(bars.end() - static_cast<std::ptrdiff_t>(std::min(tail, bars.size())),
                         bars.end());
        RecomputeAllIndicators(copy, params[static_cast<size_t>(p)]);
        // Checks the last two bars, or fewer when the series is shorter.
        for (size_t back = 1; back <= std::min<size_t>(2, copy.bars.size()); ++back) {
          const auto same =
              SameIndicators(bars[bars.size() - back], copy.bars[copy.bars.size() - back]);
          // Only the first five mismatches are reported, and the callback returns true once there
          // are more than five.
          if (!same && ++failures <= 5)
            ADD_FAILURE() << "period " << static_cast<int>(p) << ", tick " << cursor << ", bar -"
                          << back << ": " << same.message();
        }
      }
      return failures > 5;
    });
    EXPECT_EQ(failures, 0);
    // checked equal to the tick count proves that every tick was checked on its own.
    EXPECT_EQ(checked, static_cast<int32_t>(r.day->tickLines.size()));
  }
}

}  // namespace
}  // namespace kestrel::daygen
