/*
 * Connects the chart parameter dialogs to AppSettings through tables of pointers to members, so
 * one loop per dialog reads or writes every period's fields. Each Read copies settings into plain
 * field structs; each Store validates and writes back, returning a ParameterCheck whose message
 * the dialog shows. After a moving-average, KD or MACD store succeeds,
 * RecomputeIndicatorsAfterChange rebuilds that indicator on every series of the trading day from
 * the settings now stored.
 */
#include "charts/ChartParameters.h"

#include "app/AppSettings.h"
#include "charts/Indicators.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

using S = AppSettings;

// Rows must follow KPeriod's order because Index casts the enum straight to a row; reordering
// either pairs a period with another period's keys.
const AverageLineKeys kAverageKeys[4][kAverageLines] = {
    {{&S::DAYK_AVG1_USE, &S::DAYK_AVG1_PARA, &S::DAYK_AVG1_COLOR},
     {&S::DAYK_AVG2_USE, &S::DAYK_AVG2_PARA, &S::DAYK_AVG2_COLOR},
     {&S::DAYK_AVG3_USE, &S::DAYK_AVG3_PARA, &S::DAYK_AVG3_COLOR}},
    {{&S::MIN1K_AVG1_USE, &S::MIN1K_AVG1_PARA, &S::MIN1K_AVG1_COLOR},
     {&S::MIN1K_AVG2_USE, &S::MIN1K_AVG2_PARA, &S::MIN1K_AVG2_COLOR},
     {&S::MIN1K_AVG3_USE, &S::MIN1K_AVG3_PARA, &S::MIN1K_AVG3_COLOR}},
    {{&S::MIN5K_AVG1_USE, &S::MIN5K_AVG1_PARA, &S::MIN5K_AVG1_COLOR},
     {&S::MIN5K_AVG2_USE, &S::MIN5K_AVG2_PARA, &S::MIN5K_AVG2_COLOR},
     {&S::MIN5K_AVG3_USE, &S::MIN5K_AVG3_PARA, &S::MIN5K_AVG3_COLOR}},
    {{&S::MIN30K_AVG1_USE, &S::MIN30K_AVG1_PARA, &S::MIN30K_AVG1_COLOR},
     {&S::MIN30K_AVG2_USE, &S::MIN30K_AVG2_PARA, &S::MIN30K_AVG2_COLOR},
     {&S::MIN30K_AVG3_USE, &S::MIN30K_AVG3_PARA, &S::MIN30K_AVG3_COLOR}},
};

int32_t AppSettings::*const kKDKeys[4] = {&S::DAYK_KD_PARA, &S::MIN1K_KD_PARA, &S::MIN5K_KD_PARA,
                                          &S::MIN30K_KD_PARA};

const MacdKeys kMacdKeys[4] = {
    {&S::DAYK_MACD_DIF1, &S::DAYK_MACD_DIF2, &S::DAYK_MACD_PARA},
    {&S::MIN1K_MACD_DIF1, &S::MIN1K_MACD_DIF2, &S::MIN1K_MACD_PARA},
    {&S::MIN5K_MACD_DIF1, &S::MIN5K_MACD_DIF2, &S::MIN5K_MACD_PARA},
    {&S::MIN30K_MACD_DIF1, &S::MIN30K_MACD_DIF2, &S::MIN30K_MACD_PARA},
};

// The period's name as the MACD message spells it.
const char* const kMacdPeriodNames[4] = {"日", "一分", "五分", "三十分"};

// The first index is the chart, 0 taking the DRAW1 keys and 1 the DRAW2 keys; the second follows
// kScalePeriodList, so there is no 30-minute row.
const KScaleKeys kScaleKeys[2][kScalePeriods] = {
    {{&S::DRAW1_DAYK_KSCALE, &S::DRAW1_DAYK_KSCALE_LOW, &S::DRAW1_DAYK_KSCALE_HIGH},
     {&S::DRAW1_MIN1_KSCALE, &S::DRAW1_MIN1_KSCALE_LOW, &S::DRAW1_MIN1_KSCALE_HIGH},
     {&S::DRAW1_MIN5_KSCALE, &S::DRAW1_MIN5_KSCALE_LOW, &S::DRAW1_MIN5_KSCALE_HIGH}},
    {{&S::DRAW2_DAYK_KSCALE, &S::DRAW2_DAYK_KSCALE_LOW, &S::DRAW2_DAYK_KSCALE_HIGH},
     {&S::DRAW2_MIN1_KSCALE, &S::DRAW2_MIN1_KSCALE_LOW, &S::DRAW2_MIN1_KSCALE_HIGH},
     {&S::DRAW2_MIN5_KSCALE, &S::DRAW2_MIN5_KSCALE_LOW, &S::DRAW2_MIN5_KSCALE_HIGH}},
};

// KD and MACD share one accepted range.
constexpr int32_t kMinIndicatorPeriod = 2;
constexpr int32_t kMaxIndicatorPeriod = 63;

// Both ends are inclusive: 2 and 63 pass, 1 and 64 do not.
bool InIndicatorRange(int32_t value) {
  return value >= kMinIndicatorPeriod && value <= kMaxIndicatorPeriod;
}

size_t Index(KPeriod period) {
  return static_cast<size_t>(period);
}

ParameterCheck Refused(std::string message) {
  return {false, std::move(message)};
}

}  // namespace

const AverageLineKeys& AverageLineKeysOf(KPeriod period, int line) {
  return kAverageKeys[Index(period)][line];
}

AverageLinesFields ReadAverageLines(const AppSettings& settings) {
  AverageLinesFields fields;
  for (KPeriod p : kAllPeriods)
    for (int line = 0; line < kAverageLines; ++line) {
      const AverageLineKeys& keys = AverageLineKeysOf(p, line);
      // Any nonzero stored use value reads as set.
      fields[Index(p)][line] = {settings.*keys.use != 0, settings.*keys.period,
                                settings.*keys.colour};
    }
  return fields;
}

ParameterCheck StoreAverageLines(AppSettings& settings, const AverageLinesFields& fields) {
  for (KPeriod p : kAllPeriods)
    for (int line = 0; line < kAverageLines; ++line) {
      const int32_t period = fields[Index(p)][line].period;
      // Only zero and negative periods are refused; a period of 1 passes.
      if (period <= 0) return Refused("參數必須大於1");
      settings.*AverageLineKeysOf(p, line).period = period;
    }
  // A second pass writes use flags and colours, so a refusal above leaves them untouched while
  // earlier periods may already be written.
  for (KPeriod p : kAllPeriods)
    for (int line = 0; line < kAverageLines; ++line) {
      const AverageLineKeys& keys = AverageLineKeysOf(p, line);
      settings.*keys.use = fields[Index(p)][line].use ? 1 : 0;
      settings.*keys.colour = fields[Index(p)][line].colour;
    }
  return {};
}

int32_t AppSettings::*KDWindowKeyOf(KPeriod period) {
  return kKDKeys[Index(period)];
}

PerPeriod<int32_t> ReadKDWindows(const AppSettings& settings) {
  PerPeriod<int32_t> windows{};
  for (KPeriod p : kAllPeriods) windows[Index(p)] = settings.*KDWindowKeyOf(p);
  return windows;
}

ParameterCheck StoreKDWindows(AppSettings& settings, const PerPeriod<int32_t>& windows) {
  // All four windows are validated before any is written.
  for (int32_t window : windows)
    if (!InIndicatorRange(window)) return Refused("參數必須大於2,小於64");
  for (KPeriod p : kAllPeriods) settings.*KDWindowKeyOf(p) = windows[Index(p)];
  return {};
}

const MacdKeys& MacdKeysOf(KPeriod period) {
  return kMacdKeys[Index(period)];
}

PerPeriod<MacdFields> ReadMacd(const AppSettings& settings) {
  PerPeriod<MacdFields> fields;
  for (KPeriod p : kAllPeriods) {
    const MacdKeys& keys = MacdKeysOf(p);
    fields[Index(p)] = {settings.*keys.shortPeriod, settings.*keys.longPeriod,
                        settings.*keys.signal};
  }
  return fields;
}

ParameterCheck StoreMacd(AppSettings& settings, const PerPeriod<MacdFields>& fields) {
  for (KPeriod p : kAllPeriods) {
    const MacdFields& f = fields[Index(p)];
    // Each value must be 2..63 and short strictly below long; short 12 with long 12 fails.
    const bool valid = InIndicatorRange(f.shortPeriod) && InIndicatorRange(f.longPeriod) &&
                       InIndicatorRange(f.signal) && f.shortPeriod < f.longPeriod;
    if (!valid)
      return Refused(std::string("1.") + kMacdPeriodNames[Index(p)] +
                     "K線MACD參數必須大於2,小於64\n\n2.DIF長天期必須大於DIF短天期");
  }
  for (KPeriod p : kAllPeriods) {
    const MacdKeys& keys = MacdKeysOf(p);
    const MacdFields& f = fields[Index(p)];
    settings.*keys.shortPeriod = f.shortPeriod;
    settings.*keys.longPeriod = f.longPeriod;
    settings.*keys.signal = f.signal;
  }
  return {};
}

VolumeRatios ReadVolumeRatios(const AppSettings& settings, int32_t chart) {
  VolumeRatios ratios{};
  for (int k = 0; k < kVolumeKinds; ++k)
    ratios[k] = settings.*ChartSettingKeysOf(chart).volumeRatio[k];
  return ratios;
}

ParameterCheck StoreVolumeRatios(AppSettings& settings, int32_t chart, const VolumeRatios& ratios) {
  for (int k = 0; k < kVolumeKinds; ++k) {
    // Ratios equal to either bound pass; kinds before the failing one stay written.
    if (ratios[k] < kMinVolumeRatio || ratios[k] > kMaxVolumeRatio)
      return Refused("比率必須介於10%~50%");
    settings.*ChartSettingKeysOf(chart).volumeRatio[k] = ratios[k];
  }
  return {};
}

const KScaleKeys& KScaleKeysOf(int32_t chart, int row) {
  return kScaleKeys[chart][row];
}

KScalesFields ReadKScales(const AppSettings& settings, int32_t chart) {
  KScalesFields fields;
  for (int row = 0; row < kScalePeriods; ++row) {
    const KScaleKeys& keys = KScaleKeysOf(chart, row);
    // The dialog's automatic box is checked when the stored flag is 0.
    fields[row] = {settings.*keys.fixed == 0, settings.*keys.low, settings.*keys.high};
  }
  return fields;
}

ParameterCheck StoreKScales(AppSettings& settings, int32_t chart, const KScalesFields& fields) {
  for (int row = 0; row < kScalePeriods; ++row) {
    const KScaleKeys& keys = KScaleKeysOf(chart, row);
    const KScaleFields& f = fields[row];
    if (f.automatic) {
      // Automatic rows leave low and high as stored, so a later read still shows the old range.
      settings.*keys.fixed = 0;
      continue;
    }
    // The flag is set before the check, so a refused row stays fixed with its old range; equal low
    // and high are refused too.
    settings.*keys.fixed = 1;
    if (f.low >= f.high) return Refused("最小值>最大值，輸入錯誤。");
    settings.*keys.low = f.low;
    settings.*keys.high = f.high;
  }
  return {};
}

void RecomputeIndicatorsAfterChange(TradingDay& day, const AppSettings& settings,
                                    IndicatorKind which) {
  for (KPeriod p : kAllPeriods) {
    KLineSeries& series = day.Series(p);
    // Parameters are built per period because each period has its own KD, MACD and average
    // settings.
    const IndicatorParams params = IndicatorParamsFor(settings, p);
    switch (which) {
      case IndicatorKind::MovingAverages: RecomputeMovingAverages(series, params); break;
      case IndicatorKind::KD: RecomputeKD(series, params); break;
      case IndicatorKind::MACD: RecomputeMACD(series, params); break;
    }
  }
}

}  // namespace kestrel
