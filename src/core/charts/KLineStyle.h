#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tradingday/KLineData.h"

namespace kestrel {

struct AppSettings;

// One moving average as a K-line chart draws it.
struct KLineAverage {
  bool use = false;
  int32_t period = 0;
  int32_t colour = 0;
};

// A fixed price range of a K-line chart: its top and bottom prices.
struct KLineFixedScale {
  uint32_t top = 0;
  uint32_t bottom = 0;
};

// What the settings say about one chart's K-line picture of one period.
struct KLineStyle {
  std::array<KLineAverage, 3> averages;
  std::optional<KLineFixedScale> fixedScale;  // none for 30-minute bars
  bool pivot = false;
  bool dealMarks = false;
  bool withVolume = true;
  int32_t volumeRatio = 30;
};

// `chart` 0 is chart I, 1 chart II.
KLineStyle KLineStyleFor(const AppSettings& settings, int32_t chart, KPeriod period);

}  // namespace kestrel
