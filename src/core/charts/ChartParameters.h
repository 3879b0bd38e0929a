#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "charts/ChartCommands.h"
#include "tradingday/KLineData.h"

namespace kestrel {

struct AppSettings;
struct TradingDay;

// The check and store rules of the chart parameter dialogs. Each Store function
// takes the dialog's fields as numbers (an empty field is 0), writes the
// settings and says whether the dialog may close. Some rules store the fields
// that passed before the first failing one; each function says which.

// The outcome of a dialog's confirm button.
struct ParameterCheck {
  bool ok = true;
  std::string message;  // shown with the caption "警告" when not ok
};

// Indexed by KPeriod.
template <typename T>
using PerPeriod = std::array<T, 4>;

// ---- Moving averages: three lines for each of the four periods.

inline constexpr int kAverageLines = 3;

struct AverageLineKeys {
  int32_t AppSettings::*use;
  int32_t AppSettings::*period;
  int32_t AppSettings::*colour;
};
const AverageLineKeys& AverageLineKeysOf(KPeriod period, int line);

struct AverageLineFields {
  bool use = false;
  int32_t period = 0;
  int32_t colour = 0;  // 0x00BBGGRR
};
using AverageLinesFields = PerPeriod<std::array<AverageLineFields, kAverageLines>>;

AverageLinesFields ReadAverageLines(const AppSettings& settings);
// Periods in the order day 1..3, 1-minute 1..3, 5-minute 1..3, 30-minute 1..3,
// each stored as it passes; the first 0 stops with "參數必須大於1". The use
// flags and colours are stored only when all twelve periods pass.
ParameterCheck StoreAverageLines(AppSettings& settings, const AverageLinesFields& fields);

// ---- KD window of each period.

int32_t AppSettings::*KDWindowKeyOf(KPeriod period);
PerPeriod<int32_t> ReadKDWindows(const AppSettings& settings);
// Every window 2..63, checked in period order; nothing is stored unless all pass.
ParameterCheck StoreKDWindows(AppSettings& settings, const PerPeriod<int32_t>& windows);

// ---- MACD periods of each period.

struct MacdKeys {
  int32_t AppSettings::*shortPeriod;  // DIF short
  int32_t AppSettings::*longPeriod;   // DIF long
  int32_t AppSettings::*signal;
};
const MacdKeys& MacdKeysOf(KPeriod period);

struct MacdFields {
  int32_t shortPeriod = 0;
  int32_t longPeriod = 0;
  int32_t signal = 0;
};
PerPeriod<MacdFields> ReadMacd(const AppSettings& settings);
// Each value 2..63 and short below long, checked period by period; the first
// failing period shows its own message and nothing is stored unless all pass.
ParameterCheck StoreMacd(AppSettings& settings, const PerPeriod<MacdFields>& fields);

// ---- Volume band ratios of a chart (0 chart I, 1 chart II), by VolumeKind.

using VolumeRatios = std::array<int32_t, kVolumeKinds>;
VolumeRatios ReadVolumeRatios(const AppSettings& settings, int32_t chart);
// Each ratio 10..50, in VolumeKind order, stored as it passes; the first out of
// range stops with "比率必須介於10%~50%".
ParameterCheck StoreVolumeRatios(AppSettings& settings, int32_t chart, const VolumeRatios& ratios);

// ---- K-line price range of a chart for the day, 1- and 5-minute K-lines.

inline constexpr int kScalePeriods = 3;
inline constexpr KPeriod kScalePeriodList[kScalePeriods] = {KPeriod::Day, KPeriod::Min1,
                                                            KPeriod::Min5};

struct KScaleKeys {
  int32_t AppSettings::*fixed;  // 0 automatic, 1 the range below
  int32_t AppSettings::*low;
  int32_t AppSettings::*high;
};
// `row` indexes kScalePeriodList.
const KScaleKeys& KScaleKeysOf(int32_t chart, int row);

struct KScaleFields {
  bool automatic = true;
  int32_t low = 0;
  int32_t high = 0;
};
using KScalesFields = std::array<KScaleFields, kScalePeriods>;
KScalesFields ReadKScales(const AppSettings& settings, int32_t chart);
// Row by row: automatic clears the flag and keeps the range; otherwise the
// flag is set and the range stored when low < high, else "最小值>最大值，輸入錯誤。"
// stops with the flag set and the old range kept. Earlier rows stay stored.
ParameterCheck StoreKScales(AppSettings& settings, int32_t chart, const KScalesFields& fields);

// ---- After a save.

enum class IndicatorKind { MovingAverages, KD, MACD };

// Recomputes one indicator over the day, 1-, 5- and 30-minute series with the
// settings as they are now; the caller runs it after the moving-average, KD or
// MACD dialog was accepted, then repaints.
void RecomputeIndicatorsAfterChange(TradingDay& day, const AppSettings& settings,
                                    IndicatorKind which);

}  // namespace kestrel
