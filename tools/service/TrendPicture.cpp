/*
 * Draws one session's minute trend as a GIF. ParseTrendFile reads "HHMM,price,volume" lines into
 * points ordered by minute after 08:45, each within a 300-minute session. RenderTrendPicture
 * scales prices symmetrically about a reference price. It draws a title band with the day's
 * figures, a price grid, the fill against the reference, the trend line and the volume bars. The
 * points are also written as text into the GIF comment.
 */
#include "service/TrendPicture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "service/GifEncoder.h"
#include "service/PixelCanvas.h"
#include "service/TextLines.h"

namespace kestrel::service {

namespace {

// The enumerators are palette indices, so their order must match the entries of kPalette.
enum Colour : uint8_t {
  kBackground,
  kGrid,
  kLabel,
  kWhite,
  kPrice,
  kUp,
  kDown,
  kUpFill,
  kDownFill,
  kVolume,
  kReference,
  kTitleBand,
};

// Only the first twelve entries are named by Colour; the last four only fill the 16-entry palette.
constexpr Palette16 kPalette = {{{0, 0, 0},
                                 {56, 56, 56},
                                 {170, 170, 170},
                                 {255, 255, 255},
                                 {255, 230, 0},
                                 {255, 70, 70},
                                 {70, 220, 70},
                                 {90, 20, 20},
                                 {20, 70, 20},
                                 {0, 150, 200},
                                 {200, 200, 200},
                                 {0, 0, 100},
                                 {0, 0, 0},
                                 {0, 0, 0},
                                 {0, 0, 0},
                                 {0, 0, 0}}};

// A session minute maps across the plot width from kLeft to kRight; the rows bound the price box,
// the volume box and the time labels.
constexpr int kSessionMinutes = 300;
constexpr int kLeft = 20, kRight = 850;
constexpr int kPriceTop = 52, kPriceBottom = 440;
constexpr int kVolumeTop = 456, kVolumeBottom = 590;
constexpr int kTimeLabelY = 598;

// 1, 2, 5 times a power of ten: the grid step at or above `raw`.
int64_t NiceStep(double raw) {
  // raw 37.5 tries 1, 2, 5, 10, 20 and then returns 50; a raw of 1 or less returns 1.
  int64_t base = 1;
  while (true) {
    for (int64_t factor : {1, 2, 5})
      if (static_cast<double>(base * factor) >= raw) return base * factor;
    base *= 10;
  }
}

int X(int minute) {
  // The multiplication comes before the division to keep integer precision: minute 150 gives 20 +
  // 150 * 830 / 300 = 435.
  return kLeft + minute * (kRight - kLeft) / kSessionMinutes;
}

// Only positive values get a "+"; zero stays "0" and negatives keep their own minus.
std::string Signed(int64_t value) {
  return (value > 0 ? "+" : "") + std::to_string(value);
}

std::string Clock(int minute) {
  // Minute 0 is 08:45; minute 75 gives 600 minutes, printed "10:00".
  const int total = 8 * 60 + 45 + minute;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", total / 60, total % 60);
  return text;
}

}  // namespace

std::vector<TrendPoint> ParseTrendFile(std::string_view text) {
  std::map<int, TrendPoint> byMinute;
  for (std::string_view line : SplitLines(text)) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> fields = SplitFields(line, ',');
    // The time must be exactly four characters, such as "0901"; other lines are skipped silently.
    if (fields.size() != 3 || fields[0].size() != 4) continue;
    const auto time = ParseInteger(fields[0]);
    const auto price = ParseInteger(fields[1]);
    const auto volume = ParseInteger(fields[2]);
    // A price must be positive, while a volume of zero is kept.
    if (!time || !price || !volume || *time < 0 || *price <= 0 || *volume < 0) continue;
    const int hour = static_cast<int>(*time / 100), minuteOfHour = static_cast<int>(*time % 100);
    if (minuteOfHour > 59) continue;
    // "0846" gives 526 - 525 = 1 and "1345" gives 825 - 525 = 300; "0845" gives 0 and is dropped
    // by the range check below.
    const int minute = hour * 60 + minuteOfHour - (8 * 60 + 45);
    if (minute < 1 || minute > kSessionMinutes) continue;
    // A repeated minute keeps its last line, and the map hands the points back sorted by minute.
    byMinute[minute] = TrendPoint{minute, *price, *volume};
  }
  std::vector<TrendPoint> points;
  for (const auto& [minute, point] : byMinute) points.push_back(point);
  return points;
}

std::string RenderTrendPicture(const Date& date, const std::vector<TrendPoint>& points,
                               const CatalogueDay* figures) {
  // With fewer than two points there is no line to draw, and the caller gets an empty string.
  if (points.size() < 2) return {};
  // close - change is the previous close; without figures, the first point's price serves instead.
  const int64_t reference =
      figures != nullptr ? figures->close - figures->change : points.front().price;
  int64_t high = reference, low = reference, maxVolume = 1;
  for (const TrendPoint& p : points) {
    high = std::max(high, p.price);
    low = std::min(low, p.price);
    maxVolume = std::max(maxVolume, p.volume);
  }
  // Symmetric about the previous close, as the trainer's own trend chart.
  const int64_t deviation = std::max<int64_t>({high - reference, reference - low, 1});
  const int64_t step = NiceStep(static_cast<double>(deviation) / 4.0);
  // half rounds deviation up to a whole number of steps: a deviation of 160 gives step 50 and half
  // 200.
  const int64_t half = step * ((deviation + step - 1) / step);
  auto Y = [&](int64_t price) {
    // reference + half lands on kPriceTop and reference - half on kPriceBottom, with the reference
    // at row 246.
    return kPriceTop +
           static_cast<int>((reference + half - price) * (kPriceBottom - kPriceTop) / (2 * half));
  };

  PixelCanvas canvas(kPictureWidth, kPictureHeight, kBackground);
  canvas.FillRect(0, 0, kPictureWidth - 1, 38, kTitleBand);
  // Text returns the x where the printed text ends, so each figure is placed after the one before
  // it.
  int x = canvas.Text(14, 12, FormatDate(date), kWhite, 2);
  if (figures != nullptr) {
    const Colour tone = figures->change > 0 ? kUp : figures->change < 0 ? kDown : kWhite;
    x = canvas.Text(x + 24, 12, "O " + std::to_string(figures->open), kLabel, 2);
    x = canvas.Text(x + 18, 12, "H " + std::to_string(figures->high), kUp, 2);
    x = canvas.Text(x + 18, 12, "L " + std::to_string(figures->low), kDown, 2);
    x = canvas.Text(x + 18, 12, "C " + std::to_string(figures->close), tone, 2);
    x = canvas.Text(x + 18, 12, Signed(figures->change), tone, 2);
    canvas.Text(x + 18, 12, "V " + std::to_string(figures->volume), kVolume, 2);
  }

  // Grid, price labels and hour lines.
  for (int64_t level = -half; level <= half; level += step) {
    const int y = Y(reference + level);
    canvas.Line(kLeft, y, kRight, y, kGrid);
    const Colour tone = level > 0 ? kUp : level < 0 ? kDown : kWhite;
    canvas.Text(kRight + 8, y - 7, std::to_string(reference + level), tone, 2);
  }
  canvas.Text(kLeft, kTimeLabelY, "08:45", kLabel, 2);
  const int openLabelEnd = kLeft + PixelCanvas::TextWidth("08:45", 2);
  // Vertical lines fall at minutes 15, 75, ... 255, which are 09:00 through 13:00.
  for (int minute = 15; minute < kSessionMinutes; minute += 60) {
    canvas.Line(X(minute), kPriceTop, X(minute), kVolumeBottom, kGrid);
    // 09:00 sits a quarter hour from the open: its label would print over 08:45.
    const int labelX = X(minute) - PixelCanvas::TextWidth("00:00", 2) / 2;
    if (labelX > openLabelEnd) canvas.Text(labelX, kTimeLabelY, Clock(minute), kLabel, 2);
  }

  // The area between the trend and the previous close, then the trend itself.
  const int yReference = Y(reference);
  for (size_t i = 1; i < points.size(); ++i) {
    const TrendPoint& a = points[i - 1];
    const TrendPoint& b = points[i];
    // Each column between two points gets the linearly interpolated row; t is 1 when both points
    // share a column.
    for (int column = X(a.minute); column <= X(b.minute); ++column) {
      const double t = X(b.minute) == X(a.minute) ? 1.0
                                                  : static_cast<double>(column - X(a.minute)) /
                                                        (X(b.minute) - X(a.minute));
      const int y = static_cast<int>(std::lround(Y(a.price) + t * (Y(b.price) - Y(a.price))));
      // Both fills stop one row short of the reference, leaving that row for the dashed reference
      // line.
      if (y < yReference) canvas.Line(column, y, column, yReference - 1, kUpFill);
      if (y > yReference) canvas.Line(column, yReference + 1, column, y, kDownFill);
    }
  }
  canvas.DashedHLine(kLeft, kRight, yReference, kReference, 6);
  for (size_t i = 1; i < points.size(); ++i) {
    const int x0 = X(points[i - 1].minute), x1 = X(points[i].minute);
    const int y0 = Y(points[i - 1].price), y1 = Y(points[i].price);
    canvas.Line(x0, y0, x1, y1, kPrice);
    // A second line one row lower makes the trend two pixels thick.
    canvas.Line(x0, y0 + 1, x1, y1 + 1, kPrice);
  }

  // Minute volumes.
  for (const TrendPoint& p : points) {
    // The largest volume reaches 4 pixels below the top of the volume box; maxVolume starts at 1,
    // so all-zero volumes cannot divide by zero.
    const int height = static_cast<int>(p.volume * (kVolumeBottom - kVolumeTop - 4) / maxVolume);
    if (height > 0)
      canvas.FillRect(X(p.minute) - 1, kVolumeBottom - height, X(p.minute), kVolumeBottom, kVolume);
  }
  canvas.Text(kRight + 8, kVolumeTop, std::to_string(maxVolume), kVolume, 2);
  canvas.FrameRect(kLeft, kPriceTop, kRight, kPriceBottom, kLabel);
  canvas.FrameRect(kLeft, kVolumeTop, kRight, kVolumeBottom, kLabel);

  // The comment repeats each point as "HH:MM,price,volume", so the picture carries its own data.
  std::string comment = "Kestrel day picture " + FormatDate(date) + "\n";
  for (const TrendPoint& p : points)
    comment +=
        Clock(p.minute) + "," + std::to_string(p.price) + "," + std::to_string(p.volume) + "\n";
  return EncodeGif(canvas, kPalette, comment, kPictureMinimumSize);
}

}  // namespace kestrel::service
