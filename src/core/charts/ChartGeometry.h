#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// Chart targets: the two chart views and the analysis pane.
inline constexpr int32_t kTargetChart1 = 1;
inline constexpr int32_t kTargetChart2 = 2;
inline constexpr int32_t kTargetAnalysis = 3;

// Height of the caption strip above charts I and II.
inline constexpr int32_t kCaptionStripHeight = 22;

// Where a chart's picture sits in its view's client area, and its size.
struct ChartRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const ChartRect&) const = default;
};

// Charts I and II start below their caption strip at (1, 23); the analysis
// pane has none and starts at (1, 1). The width is the client width.
ChartRect ChartRectFor(int32_t target, int32_t clientWidth, int32_t clientHeight);

// The plot frame, in picture coordinates.
inline constexpr double kFrameTop = 24;
inline constexpr double kFrameLeft = 55;
inline double FrameRight(int32_t width) {
  return width - 10;
}
inline double FrameBottom(int32_t height) {
  return height - 25;
}
// Grid lines run just inside the side edges.
inline constexpr double kGridLeft = 58;
inline double GridRight(int32_t width) {
  return width - 11;
}

// The title's x; the analysis charts KD and MACD use a step of 120.
double TitleX(int32_t width, int32_t step = 135);
// The single stock's title x.
double StockTitleX(int32_t width);

// The session axis: 300 minutes from 08:45:00 to 13:45:00.
inline constexpr int32_t kSessionMinutes = 300;
inline constexpr int32_t kSessionSlots = 900;  // 20-second price slots
double SessionX(int32_t width, double minutes);
double SessionXSeconds(int32_t width, double seconds);
double SlotX(int32_t width, int32_t slot);
// Seconds after 08:45:00 of a time text whose first six characters are HHMMSS
// (a pair without digits reads 0).
int32_t SessionSecondsOf(std::string_view time);

// One dashed hour line of the session axis with its label.
struct HourMark {
  double x = 0;
  double labelX = 0;
  std::string label;
};
// 09:00, 10:00, 11:00, 12:00 and 13:00.
std::array<HourMark, 5> HourGrid(int32_t width);

// The price band ends at the band bottom B; a volume band of `ratio` percent
// takes the rest down to the frame bottom. Without a band B is the frame bottom.
double BandBottom(int32_t height, bool withVolume, int32_t ratio);

// Divisions of the price grid for a price band of height h.
int32_t GridDivisions(double bandHeight, bool withVolume);

// How a chart prints its scale values.
enum class ScaleFormat {
  Integer,      // "%d"
  IndexPoints,  // the integer part, "%d"
  OneDecimal,   // "%.1f"
  StockLabel,   // "%6.2f" below 50, else "%6.1f"
  StockGrid,    // "%5.2f" below 50, else "%5.1f"
};
std::string FormatScaleValue(double value, ScaleFormat format);

// The half-range of a symmetric scale about `reference`: the larger distance
// to an extreme, raised to `minimum` when not above it.
double HalfRange(double upper, double lower, double reference, double minimum);

// A price band from `top` (y of the top value) to `bottom` (y of the bottom
// value). A band without height or range is unusable: nothing is plotted.
struct PriceScale {
  double topValue = 0;
  double bottomValue = 0;
  double top = kFrameTop;
  double bottom = kFrameTop;

  bool Usable() const { return bottom > top && topValue > bottomValue; }
  double Y(double value) const {
    return top + (topValue - value) * (bottom - top) / (topValue - bottomValue);
  }
};
// The symmetric scale R +- C over the band from 24 to `bandBottom`.
PriceScale SymmetricScale(double reference, double halfRange, double bandBottom);

// Label size of the three scale values: 16, or 15 (14 for the single stock)
// once the day's upper extreme reaches five digits.
int32_t ScaleLabelSize(double upperExtreme, bool singleStock);

// The volume band from `bandBottom` to the frame bottom against the scale
// maximum `maximum`. Unusable when it has no height or no scale.
struct VolumeBand {
  double top = 0;     // B
  double bottom = 0;  // H - 25
  double maximum = 0;

  bool Usable() const { return bottom > top && maximum > 0; }
  // y of the top of a volume line of `volume`.
  double Y(double volume) const { return top + (maximum - volume) * (bottom - top) / maximum; }
};

// The text of a volume grid label and its size: "%d" above 999, else "  %d";
// size 11 from 10000 up, else 12.
struct VolumeLabel {
  std::string text;
  int32_t size = 12;
};
VolumeLabel FormatVolumeLabel(int64_t value);

// DrawChartText's pixel height of a text size: size * 96 / 72.
inline int32_t TextPixelHeight(int32_t size) {
  return size * 96 / 72;
}

}  // namespace kestrel
