/*
 * Pure layout arithmetic for charts: where a picture sits in its view, where the title, session
 * times and hour lines fall on x, how height splits between price and volume bands, how many grid
 * divisions fit, and how scale and volume values print. The x mappings place the session start at
 * x 65 and spread it over width - 75 pixels.
 */
#include "charts/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrel {

namespace {

constexpr int32_t kOriginSeconds = 31500;  // 08:45:00

// Reads at most two digits from `at`, stopping at the first non-digit or the text's end; a pair
// with no digit reads 0.
int32_t PairAt(std::string_view text, size_t at) {
  int32_t value = 0;
  bool any = false;
  for (size_t i = at; i < at + 2 && i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    any = true;
  }
  return any ? value : 0;
}

}  // namespace

ChartRect ChartRectFor(int32_t target, int32_t clientWidth, int32_t clientHeight) {
  if (target == kTargetAnalysis) return {1, 1, clientWidth, clientHeight};
  return {1, kCaptionStripHeight + 1, clientWidth, clientHeight - kCaptionStripHeight};
}

double TitleX(int32_t width, int32_t step) {
  // Equals (width - 75) / 300 * step + 32; width 675 with step 135 gives 2 * 135 + 32 = 302.
  return (width - 75) / 300.0 * step + 55 + 10 - 28 - 5;
}

double StockTitleX(int32_t width) {
  return (width - 1) / 2.0 - 50;
}

double SessionX(int32_t width, double minutes) {
  return 55 + 10 + (width - 10 - 65) / 300.0 * minutes;
}

double SessionXSeconds(int32_t width, double seconds) {
  // 18000 is the 300 session minutes in seconds, so this equals SessionX at seconds / 60.
  return 65 + (width - 75) / 18000.0 * seconds;
}

double SlotX(int32_t width, int32_t slot) {
  return 65 + (width - 75) / 900.0 * slot;
}

int32_t SessionSecondsOf(std::string_view time) {
  // For "091530": 32400 + 900 + 30 - 31500 = 1830; times before 08:45:00 come out negative.
  return PairAt(time, 0) * 3600 + PairAt(time, 2) * 60 + PairAt(time, 4) - kOriginSeconds;
}

std::array<HourMark, 5> HourGrid(int32_t width) {
  std::array<HourMark, 5> marks;
  for (int32_t h = 0; h < 5; ++h) {
    HourMark& m = marks[static_cast<size_t>(h)];
    // The session starts at 08:45, so 09:00 is minute 15 and each later hour 60 minutes on.
    m.x = SessionX(width, 60 * h + 15);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:00", 9 + h);
    m.label = text;
    m.labelX = m.x - (h == 0 ? 22 : 20);
  }
  return marks;
}

double BandBottom(int32_t height, bool withVolume, int32_t ratio) {
  if (!withVolume) return FrameBottom(height);
  // Height 634 with ratio 25 gives (634 - 34) * 75 / 100 = 450.
  return (height - 10 - 24) * (100 - ratio) / 100.0;
}

int32_t GridDivisions(double h, bool withVolume) {
  if (withVolume) return h > 800 ? 10 : h > 545 ? 8 : 6;
  return h > 500 ? 10 : h > 230 ? 8 : 6;
}

std::string FormatScaleValue(double value, ScaleFormat format) {
  char text[32];
  switch (format) {
    // Integer rounds while IndexPoints truncates toward zero: 123.7 prints 124 and 123
    // respectively.
    case ScaleFormat::Integer: std::snprintf(text, sizeof text, "%lld", std::llround(value)); break;
    case ScaleFormat::IndexPoints:
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::trunc(value)));
      break;
    case ScaleFormat::OneDecimal: std::snprintf(text, sizeof text, "%.1f", value); break;
    case ScaleFormat::StockLabel:
      std::snprintf(text, sizeof text, value < 50 ? "%6.2f" : "%6.1f", value);
      break;
    case ScaleFormat::StockGrid:
      std::snprintf(text, sizeof text, value < 50 ? "%5.2f" : "%5.1f", value);
      break;
  }
  return text;
}

double HalfRange(double upper, double lower, double reference, double minimum) {
  const double c = std::max(upper - reference, reference - lower);
  // Upper 105, lower 92, reference 100 give max(5, 8) = 8, raised to 10 when minimum is 10.
  return c <= minimum ? minimum : c;
}

PriceScale SymmetricScale(double reference, double halfRange, double bandBottom) {
  PriceScale s;
  s.topValue = reference + halfRange;
  s.bottomValue = reference - halfRange;
  s.top = kFrameTop;
  s.bottom = bandBottom;
  return s;
}

int32_t ScaleLabelSize(double upperExtreme, bool singleStock) {
  if (upperExtreme >= 10000) return singleStock ? 14 : 15;
  return 16;
}

VolumeLabel FormatVolumeLabel(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, value > 999 ? "%lld" : "  %lld", static_cast<long long>(value));
  return {text, value >= 10000 ? 11 : 12};
}

}  // namespace kestrel
