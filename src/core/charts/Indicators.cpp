/*
 * Computes the moving averages, KD, MACD and floor pivots stored in each bar of a K-line series.
 * Each comes in a full form that walks every bar and a last-bar form for a bar that is still
 * forming. The last-bar forms keep partial results in series.windows, keyed by the last index and
 * the period, so a tick that only changes the last bar does not rescan the window; the full forms
 * of the averages and KD reset that cache. KD and MACD carry over from bar to bar, so each bar
 * reads the values the previous bar already holds.
 */
#include "charts/Indicators.h"

#include <algorithm>

#include "app/AppSettings.h"

namespace kestrel {

namespace {

using Bars = std::vector<_KLINEDATA>;

// The starting value of a lowest-low search, returned for an empty window so that taking the
// minimum with a real low keeps the real one.
constexpr uint32_t kLowestLowStart = 200000;

// Settings are not checked against the dialog limits; a period below 1 has no
// meaning for a window or an EMA.
int64_t AtLeastOne(int32_t period) {
  return period < 1 ? 1 : period;
}

// The bars [first, last] of a window of `count` ending at `index`, clipped to
// the series; empty when first > last.
struct Window {
  int64_t first;
  int64_t last;
};

// Example: with 10 bars, index 3 and count 5 give [0, 3]; index 12 and count 5 give [8, 9]; index
// 20 gives first 16 > last 9, an empty window.
Window ClipWindow(const Bars& bars, int64_t index, int64_t count) {
  const int64_t size = static_cast<int64_t>(bars.size());
  const int64_t last = std::min(index, size - 1);
  const int64_t first = std::max<int64_t>(0, index - count + 1);
  if (count < 1 || last < 0) return {1, 0};
  return {first, last};
}

// The fields of one moving average.
constexpr int32_t _KLINEDATA::*kAverageFields[3] = {&_KLINEDATA::ma1, &_KLINEDATA::ma2,
                                                    &_KLINEDATA::ma3};

// Period 5 is defined from index 4 on, and period 0 never is, which keeps AverageAt from dividing
// by zero.
bool AverageDefined(int64_t index, uint32_t period) {
  return period != 0 && index + 1 >= static_cast<int64_t>(period);
}

// Callers check AverageDefined first, so the period is above 0 and j never goes below 0.
int32_t AverageAt(const Bars& bars, int64_t index, uint32_t period) {
  uint32_t sum = 0;  // wraps like the unsigned sum it stands for
  for (int64_t j = index - period + 1; j <= index; ++j) sum += bars[j].close;
  return static_cast<int32_t>(sum / period);
}

// K and D of bar i from the highest high and lowest low of its window.
void KDAt(KLineSeries& series, int64_t i, uint32_t hh, uint32_t ll) {
  Bars& bars = series.bars;
  // Bar 0 has no previous bar: it starts from the neutral 50 like a fresh one.
  float prevK = i > 0 ? bars[i - 1].k : 0.0f;
  float prevD = i > 0 ? bars[i - 1].d : 0.0f;
  // A stored 0 counts as not yet computed, so the start bar of the full form reads 50 unless the
  // bar before it already holds a K.
  if (prevK == 0.0f) prevK = 50.0f;
  if (prevD == 0.0f) prevD = 50.0f;

  float rsv = prevK;
  // Example: previous K and D of 50, a window high of 120, low of 100 and close of 115 give RSV
  // 75, K = 33.33 + 25 = 58.33 and D = 33.33 + 19.44 = 52.78.
  if (hh != ll) {
    const double above = static_cast<double>(static_cast<int64_t>(bars[i].close) - ll);
    const double span = static_cast<double>(static_cast<int64_t>(hh) - ll);
    const float ratio = static_cast<float>(above / span);
    rsv = ratio * 100.0f;
  }
  // Every step rounded to single precision, so both forms agree bit for bit.
  const float kOld = prevK * 2.0f / 3.0f;
  const float kNew = rsv / 3.0f;
  const float k = kOld + kNew;
  const float dOld = prevD * 2.0f / 3.0f;
  const float dNew = k / 3.0f;
  const float d = dOld + dNew;
  bars[i].k = k;
  bars[i].d = d;
}

// The new value weighs 2/(n+1). Example: previous 100, value 110 and period 9 give (800 + 220) /
// 10 = 102.
float Ema(float previous, float value, int64_t period) {
  const float kept = previous * static_cast<float>(period - 1);
  const float added = value * 2.0f;
  const float sum = kept + added;
  return sum / static_cast<float>(period + 1);
}

void MacdAt(KLineSeries& series, int64_t i, int64_t shortPeriod, int64_t longPeriod,
            int64_t signalPeriod) {
  Bars& bars = series.bars;
  float prevS = i > 0 ? bars[i - 1].emaShort : 0.0f;
  float prevL = i > 0 ? bars[i - 1].emaLong : 0.0f;
  float prevSig = i > 0 ? bars[i - 1].macd : 0.0f;
  // The seed windows end at the current bar.
  if (prevS == 0.0f) prevS = MacdSeed(series, i, shortPeriod);
  if (prevL == 0.0f) prevL = MacdSeed(series, i, longPeriod);
  // The signal's seed is the difference of the previous short and long EMAs, whether they were
  // stored or just seeded.
  if (prevSig == 0.0f) prevSig = prevS - prevL;

  const float price = MacdPrice(bars[i]);
  const float emaShort = Ema(prevS, price, shortPeriod);
  const float emaLong = Ema(prevL, price, longPeriod);
  const float dif = emaShort - emaLong;
  const float signal = Ema(prevSig, dif, signalPeriod);
  bars[i].emaShort = emaShort;
  bars[i].emaLong = emaLong;
  bars[i].dif = dif;
  bars[i].macd = signal;
}

// Example: a previous bar with high 110, low 90 and close 100 gives pivot 100, R1 110, S1 90, R2
// 120 and S2 80. Needs i >= 1.
void PivotsAt(Bars& bars, int64_t i) {
  const _KLINEDATA& prev = bars[i - 1];
  const uint32_t h = prev.high, l = prev.low, c = prev.close;
  // Unsigned arithmetic as the price fields are; the results are whole numbers.
  const uint32_t pivot = (h + l + c) / 3;
  const uint32_t span = h - l;
  _KLINEDATA& bar = bars[i];
  bar.pivot = static_cast<int32_t>(pivot);
  bar.r1 = static_cast<int32_t>(2 * pivot - l);
  bar.s1 = static_cast<int32_t>(2 * pivot - h);
  bar.r2 = static_cast<int32_t>(pivot + span);
  bar.s2 = static_cast<int32_t>(pivot - span);
}

int64_t LastIndex(const KLineSeries& series) {
  return static_cast<int64_t>(series.bars.size()) - 1;
}

// The unsigned sum of the n - 1 closes before the last bar, taken once per last
// index and period (the caller has checked the period is filled).
uint32_t ClosesBeforeLast(KLineSeries& series, int a, uint32_t n) {
  const int64_t last = LastIndex(series);
  LastBarWindows::Sum& kept = series.windows.averages[a];
  // The kept sum assumes the bars before the last do not change while the last index and period
  // stay the same; a new bar or a new period refills it. Example: period 5 at last index 9 sums
  // closes 5..8 once, and the caller adds close 9 on every tick.
  if (kept.last != last || kept.period != n) {
    uint32_t sum = 0;
    for (int64_t j = last - n + 1; j < last; ++j) sum += series.bars[j].close;
    kept = {last, n, sum};
  }
  return kept.closes;
}

// The highest high and lowest low of the window before the last bar, taken once
// per last index and window.
const LastBarWindows::Extremes& ExtremesBeforeLast(KLineSeries& series, int64_t window) {
  const int64_t last = LastIndex(series);
  LastBarWindows::Extremes& kept = series.windows.kd;
  // At last index 0 there are no earlier bars, and a window of 1 asks for 0 bars; both cases leave
  // 0 and 200000, so the last bar's own high and low win.
  if (kept.last != last || kept.window != window) {
    kept = {last, window, 0, kLowestLowStart};
    if (last > 0) {
      kept.highest = HighestHigh(series, last - 1, window - 1);
      kept.lowest = LowestLow(series, last - 1, window - 1);
    }
  }
  return kept;
}

}  // namespace

// An unrecognised period leaves the struct's defaults.
IndicatorParams IndicatorParamsFor(const AppSettings& s, KPeriod period) {
  IndicatorParams p;
  auto fill = [&p](int32_t a1, int32_t a2, int32_t a3, int32_t kd, int32_t dif1, int32_t dif2,
                   int32_t signal) {
    p.avg[0] = static_cast<uint32_t>(a1);
    p.avg[1] = static_cast<uint32_t>(a2);
    p.avg[2] = static_cast<uint32_t>(a3);
    p.kd = kd;
    p.dif1 = dif1;
    p.dif2 = dif2;
    p.signal = signal;
  };
  switch (period) {
    case KPeriod::Day:
      fill(s.DAYK_AVG1_PARA, s.DAYK_AVG2_PARA, s.DAYK_AVG3_PARA, s.DAYK_KD_PARA, s.DAYK_MACD_DIF1,
           s.DAYK_MACD_DIF2, s.DAYK_MACD_PARA);
      break;
    case KPeriod::Min1:
      fill(s.MIN1K_AVG1_PARA, s.MIN1K_AVG2_PARA, s.MIN1K_AVG3_PARA, s.MIN1K_KD_PARA,
           s.MIN1K_MACD_DIF1, s.MIN1K_MACD_DIF2, s.MIN1K_MACD_PARA);
      break;
    case KPeriod::Min5:
      fill(s.MIN5K_AVG1_PARA, s.MIN5K_AVG2_PARA, s.MIN5K_AVG3_PARA, s.MIN5K_KD_PARA,
           s.MIN5K_MACD_DIF1, s.MIN5K_MACD_DIF2, s.MIN5K_MACD_PARA);
      break;
    case KPeriod::Min30:
      fill(s.MIN30K_AVG1_PARA, s.MIN30K_AVG2_PARA, s.MIN30K_AVG3_PARA, s.MIN30K_KD_PARA,
           s.MIN30K_MACD_DIF1, s.MIN30K_MACD_DIF2, s.MIN30K_MACD_PARA);
      break;
  }
  return p;
}

PeriodParams IndicatorParamsForAll(const AppSettings& settings) {
  PeriodParams all;
  for (KPeriod p : kAllPeriods) all[static_cast<size_t>(p)] = IndicatorParamsFor(settings, p);
  return all;
}

uint32_t HighestHigh(const KLineSeries& series, int64_t index, int64_t count) {
  const Window w = ClipWindow(series.bars, index, count);
  uint32_t highest = 0;
  for (int64_t j = w.first; j <= w.last; ++j) highest = std::max(highest, series.bars[j].high);
  return highest;
}

uint32_t LowestLow(const KLineSeries& series, int64_t index, int64_t count) {
  const Window w = ClipWindow(series.bars, index, count);
  uint32_t lowest = kLowestLowStart;
  for (int64_t j = w.first; j <= w.last; ++j) lowest = std::min(lowest, series.bars[j].low);
  return lowest;
}

float MacdPrice(const _KLINEDATA& bar) {
  const uint32_t sum = bar.high + bar.low + bar.close + bar.close;
  // Example: high 110, low 90 and close 100 give (110 + 90 + 200) / 4 = 100.
  return static_cast<float>(static_cast<double>(sum) / 4.0);
}

float MacdSeed(const KLineSeries& series, int64_t index, int64_t count) {
  // A window longer than the bars before it averages the bars it really has.
  const Window w = ClipWindow(series.bars, index, std::max<int64_t>(count, 1));
  // Example: index 3 with a 24-bar period averages bars 0..3, four bars.
  if (w.first > w.last) return 0.0f;
  float sum = 0.0f;
  for (int64_t j = w.first; j <= w.last; ++j) sum += MacdPrice(series.bars[j]);
  return sum / static_cast<float>(w.last - w.first + 1);
}

void RecomputeMovingAverages(KLineSeries& series, const IndicatorParams& params) {
  // Drops the last-bar cache so the next last-bar update rebuilds it from the values written here.
  series.windows = {};
  for (int a = 0; a < 3; ++a) {
    const uint32_t n = params.avg[a];
    const auto field = kAverageFields[a];
    for (int64_t i = 0; i <= LastIndex(series); ++i)
      series.bars[i].*field = AverageDefined(i, n) ? AverageAt(series.bars, i, n) : 0;
  }
}

void UpdateLastMovingAverages(KLineSeries& series, const IndicatorParams& params) {
  const int64_t last = LastIndex(series);
  for (int a = 0; a < 3; ++a) {
    const uint32_t n = params.avg[a];
    if (!AverageDefined(last, n)) continue;
    const uint32_t sum = ClosesBeforeLast(series, a, n) + series.bars[last].close;
    // The same wrapping unsigned sum as AverageAt, so the result equals the full form's.
    series.bars[last].*kAverageFields[a] = static_cast<int32_t>(sum / n);
  }
}

void RecomputeKD(KLineSeries& series, const IndicatorParams& params) {
  const int64_t window = AtLeastOne(params.kd);
  series.windows = {};
  for (int64_t i = window - 1; i <= LastIndex(series); ++i)
    KDAt(series, i, HighestHigh(series, i, window), LowestLow(series, i, window));
}

void UpdateLastKD(KLineSeries& series, const IndicatorParams& params) {
  const int64_t window = AtLeastOne(params.kd);
  const int64_t last = LastIndex(series);
  if (last < window - 1) return;
  const LastBarWindows::Extremes& before = ExtremesBeforeLast(series, window);
  const _KLINEDATA& bar = series.bars[last];
  // The cached extremes of the window - 1 earlier bars plus the last bar give the same window that
  // HighestHigh and LowestLow would scan.
  KDAt(series, last, std::max(before.highest, bar.high), std::min(before.lowest, bar.low));
}

void RecomputeMACD(KLineSeries& series, const IndicatorParams& params) {
  const int64_t s = AtLeastOne(params.dif1), l = AtLeastOne(params.dif2);
  const int64_t m = AtLeastOne(params.signal);
  // Bar l - 1 reads the bar before it, which this loop does not write; a 0 there is seeded from
  // the window averages.
  for (int64_t i = l - 1; i <= LastIndex(series); ++i) MacdAt(series, i, s, l, m);
}

void UpdateLastMACD(KLineSeries& series, const IndicatorParams& params) {
  const int64_t s = AtLeastOne(params.dif1), l = AtLeastOne(params.dif2);
  const int64_t m = AtLeastOne(params.signal);
  const int64_t last = LastIndex(series);
  // Reads the previous bar's stored EMAs and signal, so it matches the full form once that bar has
  // been computed.
  if (last >= l - 1) MacdAt(series, last, s, l, m);
}

void UpdateLastIndicators(KLineSeries& series, const IndicatorParams& params) {
  const int64_t last = LastIndex(series);
  if (last < 0) return;
  const _KLINEDATA& bar = series.bars[last];
  const LastBarWindows::Inputs inputs{
      last,
      bar.high,
      bar.low,
      bar.close,
      {params.avg[0], params.avg[1], params.avg[2], static_cast<uint32_t>(params.kd),
       static_cast<uint32_t>(params.dif1), static_cast<uint32_t>(params.dif2),
       static_cast<uint32_t>(params.signal)}};
  LastBarWindows::Inputs& kept = series.windows.inputs;
  // Example: a tick at the same price that moves neither the high, the low nor the close returns
  // here and leaves every last-bar value as it is.
  if (kept.last == inputs.last && kept.high == inputs.high && kept.low == inputs.low &&
      kept.close == inputs.close &&
      std::equal(std::begin(kept.params), std::end(kept.params), std::begin(inputs.params)))
    return;
  UpdateLastMovingAverages(series, params);
  UpdateLastKD(series, params);
  UpdateLastMACD(series, params);
  // Stored only after the updates, so a later skipped call compares against the inputs the current
  // values were made from.
  series.windows.inputs = inputs;
}

void RecomputePivots(KLineSeries& series) {
  // Each bar reads only the previous bar's prices, so bar 0 is never written.
  for (int64_t i = 1; i <= LastIndex(series); ++i) PivotsAt(series.bars, i);
}

void UpdateLastPivots(KLineSeries& series) {
  const int64_t last = LastIndex(series);
  if (last >= 1) PivotsAt(series.bars, last);
}

void RecomputeAllIndicators(KLineSeries& series, const IndicatorParams& params) {
  RecomputeMovingAverages(series, params);
  RecomputeKD(series, params);
  RecomputeMACD(series, params);
  RecomputePivots(series);
}

}  // namespace kestrel
