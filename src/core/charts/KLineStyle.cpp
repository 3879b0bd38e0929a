/*
 * Builds the K-line style of one chart and period by reading settings through member pointers: the
 * use, period and colour of each average line, the fixed price range from the scale row of the
 * matching period, and the chart's pivot, deal-mark and volume-band settings.
 */
#include "charts/KLineStyle.h"

#include "app/AppSettings.h"
#include "charts/ChartCommands.h"
#include "charts/ChartParameters.h"

namespace kestrel {

namespace {

uint32_t Price(int32_t value) {
  // A zero or negative price becomes 0.
  return value > 0 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

KLineStyle KLineStyleFor(const AppSettings& s, int32_t chart, KPeriod period) {
  KLineStyle style;
  for (int line = 0; line < kAverageLines; ++line) {
    const AverageLineKeys& k = AverageLineKeysOf(period, line);
    KLineAverage& a = style.averages[static_cast<size_t>(line)];
    a.use = s.*k.use == 1;
    a.period = s.*k.period;
    a.colour = s.*k.colour;
  }
  for (int row = 0; row < kScalePeriods; ++row) {
    // Only the row whose period matches can set fixedScale, so a period found in no row leaves it
    // empty.
    if (kScalePeriodList[row] != period) continue;
    const KScaleKeys& k = KScaleKeysOf(chart, row);
    if (s.*k.fixed == 1) style.fixedScale = KLineFixedScale{Price(s.*k.high), Price(s.*k.low)};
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
