#include "charts/KLineStyle.h"

#include "app/AppSettings.h"
#include "charts/ChartCommands.h"

namespace kestrel {

namespace {

using Field = int32_t AppSettings::*;

// Use, period and colour of the three averages of each period.
struct AverageKeys {
  Field use[3], period[3], colour[3];
};
constexpr AverageKeys kAverages[4] = {
    {{&AppSettings::DAYK_AVG1_USE, &AppSettings::DAYK_AVG2_USE, &AppSettings::DAYK_AVG3_USE},
     {&AppSettings::DAYK_AVG1_PARA, &AppSettings::DAYK_AVG2_PARA, &AppSettings::DAYK_AVG3_PARA},
     {&AppSettings::DAYK_AVG1_COLOR, &AppSettings::DAYK_AVG2_COLOR, &AppSettings::DAYK_AVG3_COLOR}},
    {{&AppSettings::MIN1K_AVG1_USE, &AppSettings::MIN1K_AVG2_USE, &AppSettings::MIN1K_AVG3_USE},
     {&AppSettings::MIN1K_AVG1_PARA, &AppSettings::MIN1K_AVG2_PARA, &AppSettings::MIN1K_AVG3_PARA},
     {&AppSettings::MIN1K_AVG1_COLOR, &AppSettings::MIN1K_AVG2_COLOR,
      &AppSettings::MIN1K_AVG3_COLOR}},
    {{&AppSettings::MIN5K_AVG1_USE, &AppSettings::MIN5K_AVG2_USE, &AppSettings::MIN5K_AVG3_USE},
     {&AppSettings::MIN5K_AVG1_PARA, &AppSettings::MIN5K_AVG2_PARA, &AppSettings::MIN5K_AVG3_PARA},
     {&AppSettings::MIN5K_AVG1_COLOR, &AppSettings::MIN5K_AVG2_COLOR,
      &AppSettings::MIN5K_AVG3_COLOR}},
    {{&AppSettings::MIN30K_AVG1_USE, &AppSettings::MIN30K_AVG2_USE, &AppSettings::MIN30K_AVG3_USE},
     {&AppSettings::MIN30K_AVG1_PARA, &AppSettings::MIN30K_AVG2_PARA,
      &AppSettings::MIN30K_AVG3_PARA},
     {&AppSettings::MIN30K_AVG1_COLOR, &AppSettings::MIN30K_AVG2_COLOR,
      &AppSettings::MIN30K_AVG3_COLOR}},
};

// The fixed range switch, top and bottom of each chart's day, 1- and
// 5-minute charts; 30-minute charts have none.
struct ScaleKeys {
  Field on, top, bottom;
};
constexpr ScaleKeys kScales[2][3] = {
    {{&AppSettings::DRAW1_DAYK_KSCALE, &AppSettings::DRAW1_DAYK_KSCALE_HIGH,
      &AppSettings::DRAW1_DAYK_KSCALE_LOW},
     {&AppSettings::DRAW1_MIN1_KSCALE, &AppSettings::DRAW1_MIN1_KSCALE_HIGH,
      &AppSettings::DRAW1_MIN1_KSCALE_LOW},
     {&AppSettings::DRAW1_MIN5_KSCALE, &AppSettings::DRAW1_MIN5_KSCALE_HIGH,
      &AppSettings::DRAW1_MIN5_KSCALE_LOW}},
    {{&AppSettings::DRAW2_DAYK_KSCALE, &AppSettings::DRAW2_DAYK_KSCALE_HIGH,
      &AppSettings::DRAW2_DAYK_KSCALE_LOW},
     {&AppSettings::DRAW2_MIN1_KSCALE, &AppSettings::DRAW2_MIN1_KSCALE_HIGH,
      &AppSettings::DRAW2_MIN1_KSCALE_LOW},
     {&AppSettings::DRAW2_MIN5_KSCALE, &AppSettings::DRAW2_MIN5_KSCALE_HIGH,
      &AppSettings::DRAW2_MIN5_KSCALE_LOW}},
};

uint32_t Price(int32_t value) {
  return value > 0 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

KLineStyle KLineStyleFor(const AppSettings& s, int32_t chart, KPeriod period) {
  const auto p = static_cast<size_t>(period);
  const size_t c = chart == 0 ? 0 : 1;
  KLineStyle style;
  for (size_t i = 0; i < 3; ++i) {
    style.averages[i].use = s.*kAverages[p].use[i] == 1;
    style.averages[i].period = s.*kAverages[p].period[i];
    style.averages[i].colour = s.*kAverages[p].colour[i];
  }
  if (period != KPeriod::Min30) {
    const ScaleKeys& k = kScales[c][p];
    if (s.*k.on == 1) style.fixedScale = KLineFixedScale{Price(s.*k.top), Price(s.*k.bottom)};
  }
  const ChartSettingKeys& keys = ChartSettingKeysOf(chart);
  style.pivot = s.*keys.pivot == 1;
  style.dealMarks = s.*keys.dealMarks == 1;
  const int32_t mode = DisplayModeOf(period);
  style.withVolume = WithVolumeBand(s, chart, mode);
  style.volumeRatio = VolumeBandRatio(s, chart, mode);
  return style;
}

}  // namespace kestrel
