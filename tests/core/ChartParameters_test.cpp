/*
 * Checks the chart-parameter dialogs' store and read functions against AppSettings. Tables map
 * each period, line or chart to a settings member pointer, and each Store function returns a
 * ParameterCheck holding ok and a refusal message. OldSettings puts a marker in every field the
 * dialogs touch, so each test can tell a field that was written from one left alone.
 * Moving-average periods, volume ratios and K-line ranges are stored item by item and stop at the
 * first refused item. KD windows and MACD fields are checked in full before anything is stored.
 * The last test checks that a save recomputes only the indicator that changed, using each period's
 * own settings.
 */
#include "charts/ChartParameters.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/AppSettings.h"
#include "charts/Indicators.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

// 7 is not among the new values any case stores (20..31, 0x100 + n, the KD windows, 12/26/9), so a
// field that still reads 7 was not written.
constexpr int32_t kOldValue = 7;

// Settings whose every parameter the dialogs touch holds kOldValue (flags 0),
// so a stored field is told apart from one left alone.
AppSettings OldSettings() {
  AppSettings s;
  // Every period gets its average lines, KD window and MACD fields, so a store that writes the
  // wrong period shows up as a change from 7.
  for (KPeriod p : kAllPeriods) {
    for (int line = 0; line < kAverageLines; ++line) {
      const AverageLineKeys& keys = AverageLineKeysOf(p, line);
      // Flags start at 0, so a `use` that reads true can only come from a store.
      s.*keys.use = 0;
      s.*keys.period = kOldValue;
      s.*keys.colour = kOldValue;
    }
    s.*KDWindowKeyOf(p) = kOldValue;
    const MacdKeys& macd = MacdKeysOf(p);
    // The chained assignment gives the short, long and signal fields the same marker.
    s.*macd.shortPeriod = s.*macd.longPeriod = s.*macd.signal = kOldValue;
  }
  // Volume ratios and K-line ranges are kept per chart (0 and 1), not per period, so they get
  // their own loop.
  for (int chart = 0; chart < 2; ++chart) {
    for (int k = 0; k < kVolumeKinds; ++k) s.*ChartSettingKeysOf(chart).volumeRatio[k] = kOldValue;
    for (int row = 0; row < kScalePeriods; ++row) {
      const KScaleKeys& keys = KScaleKeysOf(chart, row);
      // K-line rows start automatic with the range 4000..10000 instead of 7, and the range tests
      // compare against these exact numbers.
      s.*keys.fixed = 0;
      s.*keys.low = 4000;
      s.*keys.high = 10000;
    }
  }
  return s;
}

TEST(ChartParameterKeys, NameTheSettingsOfEachPeriodAndChart) {
  EXPECT_EQ(AverageLineKeysOf(KPeriod::Day, 0).use, &AppSettings::DAYK_AVG1_USE);
  EXPECT_EQ(AverageLineKeysOf(KPeriod::Min1, 1).period, &AppSettings::MIN1K_AVG2_PARA);
  EXPECT_EQ(AverageLineKeysOf(KPeriod::Min30, 2).colour, &AppSettings::MIN30K_AVG3_COLOR);
  EXPECT_EQ(KDWindowKeyOf(KPeriod::Min5), &AppSettings::MIN5K_KD_PARA);
  EXPECT_EQ(MacdKeysOf(KPeriod::Min30).shortPeriod, &AppSettings::MIN30K_MACD_DIF1);
  EXPECT_EQ(MacdKeysOf(KPeriod::Day).longPeriod, &AppSettings::DAYK_MACD_DIF2);
  EXPECT_EQ(MacdKeysOf(KPeriod::Min1).signal, &AppSettings::MIN1K_MACD_PARA);
  EXPECT_EQ(KScaleKeysOf(0, 0).low, &AppSettings::DRAW1_DAYK_KSCALE_LOW);
  EXPECT_EQ(KScaleKeysOf(1, 2).high, &AppSettings::DRAW2_MIN5_KSCALE_HIGH);
  EXPECT_EQ(KScaleKeysOf(1, 1).fixed, &AppSettings::DRAW2_MIN1_KSCALE);
}

// ---- Moving averages

// Field n (0..11, day line 1 first) of the moving-average dialog.
template <typename Fields>
auto& Nth(Fields& f, int n) {
  return f[n / kAverageLines][n % kAverageLines];
}

// Twelve new periods 20..31, every other line used, colours 0x100 + n.
AverageLinesFields NewAverageFields() {
  AverageLinesFields f;
  for (int n = 0; n < 4 * kAverageLines; ++n) Nth(f, n) = {n % 2 == 0, 20 + n, 0x100 + n};
  return f;
}

TEST(AverageLineRules, StoreEveryPeriodFlagAndColourWhenAllPeriodsAreAboveZero) {
  AppSettings s = OldSettings();
  AverageLinesFields f = NewAverageFields();
  Nth(f, 11).period = 1;  // the smallest period accepted

  // Every period is above zero, so the whole dialog passes and all twelve periods, flags and
  // colours are written.
  const ParameterCheck check = StoreAverageLines(s, f);

  EXPECT_TRUE(check.ok);
  EXPECT_EQ(check.message, "");
  const AverageLinesFields read = ReadAverageLines(s);
  for (int n = 0; n < 4 * kAverageLines; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Nth(read, n).period, Nth(f, n).period);
    EXPECT_EQ(Nth(read, n).use, Nth(f, n).use);
    EXPECT_EQ(Nth(read, n).colour, Nth(f, n).colour);
  }
  EXPECT_EQ(s.DAYK_AVG1_USE, 1);
  EXPECT_EQ(s.DAYK_AVG2_USE, 0);
  EXPECT_EQ(s.MIN30K_AVG3_PARA, 1);
}

TEST(AverageLineRules, AZeroPeriodStopsAfterStoringThePeriodsBeforeIt) {
  // The zero is tried first, early, in the middle and last, to show the stop point. With zero = 5,
  // periods n = 0..4 read 20..24 and n = 5..11 still read 7.
  for (int zero : {0, 2, 5, 11}) {
    SCOPED_TRACE(zero);
    AppSettings s = OldSettings();
    AverageLinesFields f = NewAverageFields();
    Nth(f, zero).period = 0;

    const ParameterCheck check = StoreAverageLines(s, f);

    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message, "參數必須大於1");
    const AverageLinesFields read = ReadAverageLines(s);
    for (int n = 0; n < 4 * kAverageLines; ++n) {
      SCOPED_TRACE(n);
      // Periods ahead of the zero are kept, but flags and colours are not stored for any line.
      // Those fields are written only once every period has passed.
      EXPECT_EQ(Nth(read, n).period, n < zero ? 20 + n : kOldValue);
      EXPECT_FALSE(Nth(read, n).use);
      EXPECT_EQ(Nth(read, n).colour, kOldValue);
    }
  }
}

// ---- KD

TEST(KDRules, AcceptWindowsFrom2To63AndStoreNothingOtherwise) {
  // Each case gives the four windows in period order (day, 1-, 5-, 30-minute) and whether the
  // store should accept them.
  struct Case {
    PerPeriod<int32_t> windows;
    bool ok;
  };
  // Both ends, 2 and 63, are accepted. 1, 0 and 64 are refused, each placed in a different period
  // to show that any period can fail the whole store.
  const Case cases[] = {
      {{2, 2, 2, 2}, true},   {{63, 9, 14, 2}, true}, {{1, 9, 9, 9}, false},
      {{9, 64, 9, 9}, false}, {{9, 9, 0, 9}, false},  {{9, 9, 9, 64}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.windows));
    AppSettings s = OldSettings();

    const ParameterCheck check = StoreKDWindows(s, c.windows);

    EXPECT_EQ(check.ok, c.ok);
    EXPECT_EQ(check.message, c.ok ? "" : "參數必須大於2,小於64");
    const PerPeriod<int32_t> expected =
        c.ok ? c.windows : PerPeriod<int32_t>{kOldValue, kOldValue, kOldValue, kOldValue};
    EXPECT_EQ(ReadKDWindows(s), expected);
  }
}

// ---- MACD

const char* const kMacdDayMessage =
    "1.日K線MACD參數必須大於2,小於64\n\n2.DIF長天期必須大於DIF短天期";
const char* const kMacdMin1Message =
    "1.一分K線MACD參數必須大於2,小於64\n\n2.DIF長天期必須大於DIF短天期";
const char* const kMacdMin5Message =
    "1.五分K線MACD參數必須大於2,小於64\n\n2.DIF長天期必須大於DIF短天期";
const char* const kMacdMin30Message =
    "1.三十分K線MACD參數必須大於2,小於64\n\n2.DIF長天期必須大於DIF短天期";

TEST(MacdRules, TheFirstFailingPeriodNamesItselfAndNothingIsStored) {
  struct Case {
    const char* name;
    PerPeriod<MacdFields> fields;
    const char* message;  // null: accepted
  };
  // 12, 26 and 9 are in range and short < long, so these fields never cause a refusal.
  const MacdFields good{12, 26, 9};
  // The accepted edge case shows each value may lie from 2 to 63 and that short must be strictly
  // below long: 62 < 63 passes, while 12 = 12 fails. In the last case both the 1-minute and
  // 30-minute fields are bad, and the 1-minute message wins because periods are checked from day
  // to 30-minute.
  const Case cases[] = {
      {"edges accepted", {{{2, 63, 2}, {62, 63, 63}, good, good}}, nullptr},
      {"day short above long", {{{26, 12, 9}, good, good, good}}, kMacdDayMessage},
      {"day short equals long", {{{12, 12, 9}, good, good, good}}, kMacdDayMessage},
      {"1-minute signal 64", {{good, {12, 26, 64}, good, good}}, kMacdMin1Message},
      {"5-minute short 1", {{good, good, {1, 26, 9}, good}}, kMacdMin5Message},
      {"30-minute long 64", {{good, good, good, {12, 64, 9}}}, kMacdMin30Message},
      {"30-minute empty", {{good, good, good, {0, 0, 0}}}, kMacdMin30Message},
      {"earlier period wins", {{good, {30, 20, 9}, good, {1, 2, 3}}}, kMacdMin1Message},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings s = OldSettings();
    // A copy taken before the store gives the expected values when the store is refused.
    const AppSettings before = s;

    const ParameterCheck check = StoreMacd(s, c.fields);

    EXPECT_EQ(check.ok, c.message == nullptr);
    EXPECT_EQ(check.message, c.message ? c.message : "");
    const PerPeriod<MacdFields> read = ReadMacd(s);
    // After a refusal every period still matches the copy, including periods that came before the
    // one that failed.
    const PerPeriod<MacdFields> expected = c.message ? ReadMacd(before) : c.fields;
    for (KPeriod p : kAllPeriods) {
      const size_t i = static_cast<size_t>(p);
      EXPECT_EQ(read[i].shortPeriod, expected[i].shortPeriod);
      EXPECT_EQ(read[i].longPeriod, expected[i].longPeriod);
      EXPECT_EQ(read[i].signal, expected[i].signal);
    }
  }
}

// ---- Volume ratios

TEST(VolumeRatioRules, StoreEachRatioAsItPassesAndStopAtTheFirstOutside10To50) {
  // Five ratios per chart. `failing` is the index of the first ratio outside 10..50.
  struct Case {
    VolumeRatios ratios;
    int failing;  // -1: all pass
  };
  // 10 and 50 are accepted, and 51, 9 and 0 are refused. The refused ratio is placed last, second
  // and first to show where storing stops.
  const Case cases[] = {
      {{10, 20, 30, 40, 50}, -1},
      {{30, 30, 30, 30, 51}, 4},
      {{30, 9, 30, 30, 30}, 1},
      {{0, 30, 30, 30, 30}, 0},
  };
  for (int chart = 0; chart < 2; ++chart)
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c.ratios) + " chart " + std::to_string(chart));
      AppSettings s = OldSettings();

      const ParameterCheck check = StoreVolumeRatios(s, chart, c.ratios);

      EXPECT_EQ(check.ok, c.failing < 0);
      EXPECT_EQ(check.message, c.failing < 0 ? "" : "比率必須介於10%~50%");
      VolumeRatios expected = c.ratios;
      // From the failing ratio onward the old value stays. With {30, 9, 30, 30, 30}, ratio 0 reads
      // 30 and ratios 1..4 read 7. When failing is -1 the loop does not run.
      for (int k = c.failing; k >= 0 && k < kVolumeKinds; ++k) expected[k] = kOldValue;
      EXPECT_EQ(ReadVolumeRatios(s, chart), expected);
      const VolumeRatios untouched{kOldValue, kOldValue, kOldValue, kOldValue, kOldValue};
      // The other chart's ratios keep the marker, so a store writes only the chart it is given.
      EXPECT_EQ(ReadVolumeRatios(s, 1 - chart), untouched);
    }
}

// ---- K-line ranges

TEST(KScaleRules, StoreRowByRowAndKeepTheOldRangeOfAFailingRow) {
  struct Row {
    int32_t fixed, low, high;
  };
  struct Case {
    const char* name;
    KScalesFields fields;
    bool ok;
    // The range each row should hold after the store, as flag, low and high.
    Row expected[kScalePeriods];
  };
  const Case cases[] = {
      {"all automatic keeps the ranges",
       {{{true, 1, 2}, {true, 1, 2}, {true, 1, 2}}},
       true,
       {{0, 4000, 10000}, {0, 4000, 10000}, {0, 4000, 10000}}},
      {"fixed ranges stored",
       {{{false, 7000, 9000}, {true, 1, 2}, {false, 0, 1}}},
       true,
       {{1, 7000, 9000}, {0, 4000, 10000}, {1, 0, 1}}},
      {"equal bounds refused after the day row",
       {{{false, 7000, 9000}, {false, 8000, 8000}, {false, 7500, 8500}}},
       false,
       {{1, 7000, 9000}, {1, 4000, 10000}, {0, 4000, 10000}}},
      {"day minimum above maximum",
       {{{false, 9000, 7000}, {true, 1, 2}, {true, 1, 2}}},
       false,
       {{1, 4000, 10000}, {0, 4000, 10000}, {0, 4000, 10000}}},
  };
  for (int chart = 0; chart < 2; ++chart)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " chart " + std::to_string(chart));
      AppSettings s = OldSettings();

      const ParameterCheck check = StoreKScales(s, chart, c.fields);

      EXPECT_EQ(check.ok, c.ok);
      EXPECT_EQ(check.message, c.ok ? "" : "最小值>最大值，輸入錯誤。");
      for (int row = 0; row < kScalePeriods; ++row) {
        SCOPED_TRACE(row);
        const KScaleKeys& keys = KScaleKeysOf(chart, row);
        EXPECT_EQ(s.*keys.fixed, c.expected[row].fixed);
        EXPECT_EQ(s.*keys.low, c.expected[row].low);
        EXPECT_EQ(s.*keys.high, c.expected[row].high);
        // Only the other chart's flag and low bound are compared; its high bound is not checked
        // here.
        const KScaleKeys& other = KScaleKeysOf(1 - chart, row);
        EXPECT_EQ(s.*other.fixed, 0);
        EXPECT_EQ(s.*other.low, 4000);
      }
    }
}

TEST(KScaleRules, ReadShowsAutomaticForAClearedFlag) {
  AppSettings s = OldSettings();
  // Only chart 1's one-minute row (row 1) is marked fixed. Its day row and chart 0's one-minute
  // row stay at flag 0 and read as automatic.
  s.DRAW2_MIN1_KSCALE = 1;
  s.DRAW2_MIN1_KSCALE_LOW = 7100;
  s.DRAW2_MIN1_KSCALE_HIGH = 7300;
  const KScalesFields f = ReadKScales(s, 1);
  EXPECT_TRUE(f[0].automatic);
  EXPECT_FALSE(f[1].automatic);
  EXPECT_EQ(f[1].low, 7100);
  EXPECT_EQ(f[1].high, 7300);
  EXPECT_TRUE(ReadKScales(s, 0)[1].automatic);
}

// ---- Recompute after a save

// A day whose four series differ, with every indicator field marked so that a
// field left alone is seen.
std::unique_ptr<TradingDay> MarkedDay() {
  // 40 bars per period.
  auto day = std::make_unique<TradingDay>();
  for (KPeriod p : kAllPeriods) {
    KLineSeries& series = day->Series(p);
    for (uint32_t i = 0; i < 40; ++i) {
      _KLINEDATA bar;
      // The period number shifts the closes, so the four series differ. For bar 1, the day closes
      // at 8000 + 37 % 60 = 8037 and period 1 at 8000 + (37 + 11) % 60 = 8048.
      bar.close = 8000 + (i * 37 + static_cast<uint32_t>(p) * 11) % 60;
      // High and low lie 5 either side of the close, so KD has a range to work on.
      bar.high = bar.close + 5;
      bar.low = bar.close - 5;
      // -1 marks every indicator field, so a recompute of the wrong indicator changes fields that
      // the expected series keeps at -1.
      bar.ma1 = bar.ma2 = bar.ma3 = -1;
      bar.k = bar.d = bar.emaShort = bar.emaLong = bar.dif = bar.macd = -1.0f;
      series.bars.push_back(bar);
    }
  }
  return day;
}

TEST(RecomputeAfterChange, RecomputesOnlyTheChangedIndicatorWithEachPeriodsOwnSettings) {
  AppSettings s = OldSettings();
  // Period p gets average periods 3 + p + line, KD window 5 + p and MACD 3 + p / 8 + p / 4 + p.
  // Any mix-up between periods would then give different numbers.
  for (KPeriod p : kAllPeriods) {
    const int32_t n = static_cast<int32_t>(p);
    for (int line = 0; line < kAverageLines; ++line)
      s.*AverageLineKeysOf(p, line).period = 3 + n + line;
    s.*KDWindowKeyOf(p) = 5 + n;
    s.*MacdKeysOf(p).shortPeriod = 3 + n;
    s.*MacdKeysOf(p).longPeriod = 8 + n;
    s.*MacdKeysOf(p).signal = 4 + n;
  }
  for (IndicatorKind which :
       {IndicatorKind::MovingAverages, IndicatorKind::KD, IndicatorKind::MACD}) {
    SCOPED_TRACE(static_cast<int>(which));
    auto day = MarkedDay();
    // A second marked day is the reference. Only the chosen indicator is recomputed on it, through
    // the one-indicator functions.
    auto expected = MarkedDay();

    RecomputeIndicatorsAfterChange(*day, s, which);

    for (KPeriod p : kAllPeriods) {
      KLineSeries& want = expected->Series(p);
      // The parameters are built from the same settings for each period, so a match shows the
      // loader used that period's own settings.
      const IndicatorParams params = IndicatorParamsFor(s, p);
      if (which == IndicatorKind::MovingAverages) RecomputeMovingAverages(want, params);
      if (which == IndicatorKind::KD) RecomputeKD(want, params);
      if (which == IndicatorKind::MACD) RecomputeMACD(want, params);
      const KLineSeries& got = day->Series(p);
      // ma1, ma3, k, d, dif and macd cover all three indicators. Those not chosen must still be -1
      // on both days.
      for (size_t i = 0; i < want.bars.size(); ++i) {
        SCOPED_TRACE(std::to_string(static_cast<int>(p)) + " bar " + std::to_string(i));
        const _KLINEDATA &a = got.bars[i], &b = want.bars[i];
        EXPECT_EQ(a.ma1, b.ma1);
        EXPECT_EQ(a.ma3, b.ma3);
        EXPECT_EQ(a.k, b.k);
        EXPECT_EQ(a.d, b.d);
        EXPECT_EQ(a.dif, b.dif);
        EXPECT_EQ(a.macd, b.macd);
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
