/*
 * Draws a candlestick picture of one K-line series into a canvas and maps between that picture and
 * bars. KLineScaleFor picks the visible window from the scroll position and page, then takes the
 * price range and largest volume over it. The full drawing lays out the frame, the scale and each
 * bar's candle, averages, pivots, marks and volume, then the separator and the user's shapes. It
 * records each bar's horizontal extent and returns the scale for the caller to keep. The overlay
 * compares a fresh scale with the kept one and repaints only the right-hand edge when they agree;
 * otherwise it returns false so the caller draws in full. ShapeFromDrag turns a drag into a shape
 * through the kept extents and scale.
 */
#include "charts/KLineChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "charts/ChartCanvas.h"
#include "charts/ChartFrame.h"
#include "charts/ChartGeometry.h"
#include "charts/ColourSchemes.h"
#include "common/Decimal.h"
#include "trading/TradeState.h"

namespace kestrel {

namespace {

// With deal marks both margins widen, so the triangles and their numbers below lows and above
// highs stay inside the band.
constexpr int32_t kDealMargin = 32;  // top and bottom margins with deal marks
constexpr int32_t kTopMargin = 5;
constexpr int32_t kBottomMargin = 20;
// The starting value of the lowest-low search when no fixed scale gives one.
constexpr uint32_t kNoLow = 1000000;
constexpr int32_t kLabelSize = 16;
constexpr int32_t kGridLabelSize = 12;
constexpr int32_t kMarkTextSize = 11;
constexpr int32_t kMarkTextHeight = 14;  // pixel height of size 11
constexpr double kMarkGap = 5;           // between a bar's end and its mark's apex
constexpr double kDeductionSize = 9;

bool IsDayBars(int32_t mode) {
  return mode == kModeDayK;
}

// Zero for day bars and any other mode. This makes a past day bar's deal window end before it
// starts, so only the newest day bar can show deal marks.
int32_t MinutesPerBar(int32_t mode) {
  switch (mode) {
    case 8: return 1;
    case 9: return 5;
    case 10: return 30;
    default: return 0;
  }
}

// Seconds of the day of "HH:MM:SS" or of digits HHMM[SS] (missing seconds
// read 0); -1 when it is no time.
int32_t SecondsOf(std::string_view t) {
  int32_t digits[6] = {0, 0, 0, 0, 0, 0};
  int32_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') continue;
    if (n == 6) break;
    digits[n++] = c - '0';
  }
  // Example: "09:15:30" reads the digits 091530 and gives 33330, "0915" gives 33300, and "9:15"
  // has only three digits and gives -1.
  if (n < 4) return -1;
  return (digits[0] * 10 + digits[1]) * 3600 + (digits[2] * 10 + digits[3]) * 60 + digits[4] * 10 +
         digits[5];
}

// A deal as the marks count it.
struct DealTime {
  int32_t second = 0;
  bool buy = false;
  int32_t qty = 0;
};

// The deals' times read once for a whole picture, in time order.
std::vector<DealTime> DealTimes(const std::vector<_Orders>& deals) {
  std::vector<DealTime> out;
  out.reserve(deals.size());
  for (const _Orders& d : deals) {
    const int32_t t = SecondsOf(d.fillTime);
    // A deal whose fill time does not read as a time is left out of every mark.
    if (t >= 0) out.push_back({t, IsBuySide(d.side), d.qty});
  }
  // The sort is stable, so deals in the same second keep their order; the sorted order is what
  // lets DrawDealMarks find a bar's first deal by binary search.
  std::stable_sort(out.begin(), out.end(),
                   [](const DealTime& a, const DealTime& b) { return a.second < b.second; });
  return out;
}

// A box of width w and height h from (x, y) in the pixels it covers.
void FillBox(ChartCanvas& canvas, double x, double y, double w, double h, int32_t colour) {
  const int32_t left = PixelOf(x);
  const int32_t top = PixelOf(y);
  // Right and bottom are inclusive pixels and never fall before left and top, so a box thinner
  // than a pixel still fills one.
  const int32_t right = std::max(left, PixelOf(x + w) - 1);
  const int32_t bottom = std::max(top, PixelOf(y + h) - 1);
  canvas.FillRect(left, top, right, bottom, colour);
}

int32_t Margin(const KLineChartInput& in, bool top) {
  if (in.style.dealMarks) return kDealMargin;
  return top ? kTopMargin : kBottomMargin;
}

// ---- one bar ------------------------------------------------------------------

struct Plot {
  const KLineChartInput& in;
  const KLineScale& scale;
  // The width of one bar's slot from KLineScale::Step, (width - 95) / count; an 895-wide chart
  // with 80 bars gives 10.
  double step = 0;
  double bandBottom = 0;  // B
  std::vector<DealTime> deals = {};

  const _KLINEDATA& Bar(int32_t c) const {
    return in.series.bars[static_cast<size_t>(scale.first + c)];
  }
  // Slots start 65 pixels from the left. With step 10, column 3 spans 95..105 and centres at 100.
  double X(int32_t c) const { return 65 + c * step; }
  double Centre(int32_t c) const { return X(c) + step / 2; }
  // Leaves a 2-pixel gap between candles once a slot is 3 pixels or wider; narrower slots fill
  // completely.
  double Width() const { return step >= 3 ? step - 2 : step; }
  bool InRange(double v) const { return v >= scale.min && v <= scale.max; }
};

int32_t CandleColour(const Plot& p, int32_t c) {
  const ColourSettings& k = p.in.colours;
  const _KLINEDATA& bar = p.Bar(c);
  if (bar.close > bar.open) return k.KLINE_COLOR_KUP;
  if (bar.close < bar.open) return k.KLINE_COLOR_KDOWN;
  // A doji is coloured against the previous close; the series' first bar
  // has none and counts as level.
  const int32_t index = p.scale.first + c;
  const uint32_t previous =
      index > 0 ? p.in.series.bars[static_cast<size_t>(index - 1)].close : bar.close;
  // Example: open 100 and close 100 after a previous close of 98 is a doji drawn in the up colour.
  if (bar.close > previous) return k.KLINE_COLOR_KUP;
  if (bar.close < previous) return k.KLINE_COLOR_KDOWN;
  return k.KLINE_COLOR_KEQ;
}

void DrawTimeLabel(ChartCanvas& canvas, const Plot& p, int32_t c) {
  const int32_t n = p.scale.count;
  // No time lines for 12 bars or fewer; otherwise every (count / 5)th column after the first, for
  // example columns 12, 24, 36 and 48 of 60.
  if (n <= 12 || c == 0 || c % (n / 5) != 0) return;
  const double centre = p.Centre(c);
  canvas.DashedLine(centre, 27, centre, p.in.height - 26, p.in.colours.KLINE_COLOR_UNITSEP);
  const bool day = IsDayBars(p.in.mode);
  // Hidden dates keep the dashed grid line and drop only its label.
  if (day && p.in.hideDate) return;
  const std::string& t = p.Bar(c).time;
  std::string label;
  // Day bars split the time's last four characters two and two with a slash, and minute bars split
  // its first four with a colon.
  if (day && t.size() >= 4)
    label = t.substr(t.size() - 4, 2) + "/" + t.substr(t.size() - 2);
  else if (!day && t.size() >= 4)
    label = t.substr(0, 2) + ":" + t.substr(2, 2);
  canvas.Text(label, kGridLabelSize, centre - 20, p.in.height - 23, p.in.colours.KLINE_COLOR_DATE);
}

void DrawCandle(ChartCanvas& canvas, const Plot& p, int32_t c, int32_t colour) {
  const _KLINEDATA& bar = p.Bar(c);
  const double w = p.Width();
  const double top = p.scale.Y(std::max(bar.open, bar.close));
  double height = p.scale.Y(std::min(bar.open, bar.close)) - top;
  // A body 0.8 pixels tall or less gets one more pixel, so an open equal to the close still shows.
  if (height <= 0.8) height += 1;
  FillBox(canvas, p.X(c), top, w, height, colour);
  const double wick = p.X(c) + w / 2;
  canvas.Line(wick, p.scale.Y(bar.high), wick, top, colour);
  canvas.Line(wick, top + height, wick, p.scale.Y(bar.low), colour);
}

void DrawAverageSegments(ChartCanvas& canvas, const Plot& p, int32_t c) {
  const _KLINEDATA& bar = p.Bar(c);
  const _KLINEDATA& before = p.Bar(c - 1);
  const int32_t now[3] = {bar.ma1, bar.ma2, bar.ma3};
  const int32_t then[3] = {before.ma1, before.ma2, before.ma3};
  for (size_t a = 0; a < 3; ++a) {
    const KLineAverage& avg = p.in.style.averages[a];
    // A 0 average is one whose period is not yet filled. A segment with an end outside the price
    // range is skipped rather than clipped.
    if (!avg.use || now[a] == 0 || then[a] == 0 || !p.InRange(now[a]) || !p.InRange(then[a]))
      continue;
    canvas.Line(p.Centre(c - 1), p.scale.Y(then[a]), p.Centre(c), p.scale.Y(now[a]), avg.colour);
  }
}

void DrawPivotSegments(ChartCanvas& canvas, const Plot& p, int32_t c) {
  const ColourSettings& k = p.in.colours;
  const _KLINEDATA& bar = p.Bar(c);
  const _KLINEDATA& before = p.Bar(c - 1);
  const int32_t now[5] = {bar.r2, bar.r1, bar.pivot, bar.s1, bar.s2};
  const int32_t then[5] = {before.r2, before.r1, before.pivot, before.s1, before.s2};
  const int32_t colours[5] = {k.KLINE_COLOR_POVIT1, k.KLINE_COLOR_POVIT2, k.KLINE_COLOR_POVIT3,
                              k.KLINE_COLOR_POVIT4, k.KLINE_COLOR_POVIT5};
  // Unlike averages, pivot levels outside the range are pinned to its edge and still drawn.
  auto clamp = [&p](double v) { return std::clamp(v, p.scale.min, p.scale.max); };
  for (size_t l = 0; l < 5; ++l) {
    if (now[l] == 0 || then[l] == 0) continue;
    canvas.DashedLine(p.Centre(c - 1), p.scale.Y(clamp(then[l])), p.Centre(c),
                      p.scale.Y(clamp(now[l])), colours[l]);
  }
}

void DrawDeductionMarks(ChartCanvas& canvas, const Plot& p, int32_t c) {
  for (const KLineAverage& avg : p.in.style.averages) {
    // The oldest bar inside the newest visible bar's average: the next bar drops it.
    if (!avg.use || avg.period <= 0 || c != p.scale.count - avg.period) continue;
    // Example: 60 visible bars and a period of 20 mark column 40.
    canvas.Text("△", kDeductionSize, p.Centre(c) - 8, p.bandBottom - 17, avg.colour);
  }
}

void DrawDealMarks(ChartCanvas& canvas, const Plot& p, int32_t c) {
  const KLineChartInput& in = p.in;
  const int32_t index = p.scale.first + c;
  if (index < in.series.historyCount) return;  // earlier days' bars carry none
  const _KLINEDATA& bar = p.Bar(c);
  // Only the first four characters are read, so a bar starts on a whole minute.
  const int32_t start = SecondsOf(bar.time.substr(0, 4));
  if (start < 0) return;
  const bool newest = index + 1 == static_cast<int32_t>(in.series.bars.size());
  // The newest bar collects deals up to the clock, and a finished bar up to its last second.
  // Example: a 5-minute bar at 0915 covers 33300..33599.
  const int32_t end =
      newest ? std::max(in.clockSeconds, start) : start + MinutesPerBar(in.mode) * 60 - 1;
  int32_t bought = 0, sold = 0;
  bool selected = false;
  auto it = std::lower_bound(p.deals.begin(), p.deals.end(), start,
                             [](const DealTime& d, int32_t t) { return d.second < t; });
  for (; it != p.deals.end() && it->second <= end; ++it) {
    (it->buy ? bought : sold) += it->qty;
    // Any deal in the bar's range that falls in the minute selected in the account window turns
    // both of the bar's marks to the selection colour.
    if (it->second / 60 == in.selectedDealMinute) selected = true;
  }
  const ColourSettings& k = in.colours;
  const double w = p.Width();
  // The triangle's half-width follows the candle but stays between 5 and 10 pixels.
  const double half = std::clamp(w / 2, 5.0, 10.0);
  const double centre = p.Centre(c);
  auto label = [&](int32_t qty, double y, int32_t colour) {
    if (w <= 2.8) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", qty);
    const size_t digits = std::strlen(text);
    // Shifts the number left by its digit count so it sits about the bar's centre.
    const double shift = digits <= 1 ? 5 : digits == 2 ? 9 : 14;
    canvas.Text(text, kMarkTextSize, centre - shift, y, colour);
  };
  // Bought quantities draw an upward triangle below the low with the count under it; sold
  // quantities mirror it above the high with the count above.
  if (bought > 0) {
    const int32_t colour = selected ? k.KLINE_COLOR_TSELECT : k.KLINE_COLOR_TBUY;
    const double apex = p.scale.Y(bar.low) + kMarkGap;
    const double xy[6] = {centre, apex, centre - half, apex + half, centre + half, apex + half};
    canvas.FillPolygon(xy, 3, colour);
    label(bought, apex + half + 1, colour);
  }
  if (sold > 0) {
    const int32_t colour = selected ? k.KLINE_COLOR_TSELECT : k.KLINE_COLOR_TSELL;
    const double apex = p.scale.Y(bar.high) - kMarkGap;
    const double xy[6] = {centre, apex, centre - half, apex - half, centre + half, apex - half};
    canvas.FillPolygon(xy, 3, colour);
    label(sold, apex - half - 1 - kMarkTextHeight, colour);
  }
}

void DrawVolumeBar(ChartCanvas& canvas, const Plot& p, int32_t c, int32_t colour) {
  const uint32_t v = p.scale.volumeMax;
  if (!p.in.style.withVolume || v == 0) return;
  const double bottom = FrameBottom(p.in.height);
  // Example: largest volume 1000, bar volume 250, band bottom 300 and frame bottom 410 give top =
  // 310 + 750 * 100 / 1000 = 385. The largest volume reaches 10 pixels under the separator.
  const double top = p.bandBottom + 10 +
                     (static_cast<double>(v) - p.Bar(c).volume) * (bottom - p.bandBottom - 10) / v;
  FillBox(canvas, p.X(c), top, p.Width(), bottom - top, colour);
}

// Everything one bar draws, in the whole picture's order.
void DrawBar(ChartCanvas& canvas, const Plot& p, int32_t c, std::vector<_LineCoord>* coords) {
  DrawTimeLabel(canvas, p, c);
  // Extents are collected only for a full picture; the overlay passes null, so the kept extents
  // stay those of the last full drawing.
  if (coords != nullptr)
    coords->push_back({static_cast<float>(p.X(c)), static_cast<float>(p.X(c) + p.step),
                       p.scale.first + c, LineCoordKind::Bar});
  const int32_t colour = CandleColour(p, c);
  DrawCandle(canvas, p, c, colour);
  // Segments join this column to the previous one, so column 0 draws none; antialiasing is on only
  // for them.
  if (c > 0) {
    canvas.SetAntialiasing(true);
    DrawAverageSegments(canvas, p, c);
    if (p.in.style.pivot) DrawPivotSegments(canvas, p, c);
    canvas.SetAntialiasing(false);
  }
  DrawDeductionMarks(canvas, p, c);
  if (p.in.drawDeals) DrawDealMarks(canvas, p, c);
  DrawVolumeBar(canvas, p, c, colour);
}

// ---- frame, scale, grids, shapes -------------------------------------------------

void DrawScale(ChartCanvas& canvas, const Plot& p) {
  const KLineChartInput& in = p.in;
  const FrameColours colours = KLineFrameColours(in.colours);
  const KLineScale& s = p.scale;
  // The values at the band's edges, beyond the range by the margins.
  const double perPixel = (s.max - s.min) / (s.bottom - s.top);
  // Example without deal marks: a range of 90..110 over 200 pixels is 0.1 per pixel. The 5-pixel
  // top margin then labels the band's top 110.5, and the 20-pixel bottom margin labels its bottom
  // 88.
  const double top = s.max + (s.top - kFrameTop) * perPixel;
  const double bottom = s.min - (p.bandBottom - s.bottom) * perPixel;
  const int32_t size = s.max >= 10000 ? kLabelSize - 1 : kLabelSize;
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", top);
  canvas.Text(text, size, 0, kFrameTop - 15, colours.high);
  std::snprintf(text, sizeof text, "%.0f", bottom);
  canvas.Text(text, size, 0, p.bandBottom - 15, colours.low);

  const double h = p.bandBottom - kFrameTop;
  const int32_t n = h > 500 ? 7 : h > 350 ? 6 : 4;
  for (int32_t i = 1; i < n; ++i) {
    const double y = kFrameTop + i * h / n;
    canvas.DashedLine(kGridLeft, y, GridRight(in.width), y, colours.grid);
    std::snprintf(text, sizeof text, "%.0f", top - (top - bottom) / n * i);
    canvas.Text(text, kGridLabelSize, 10, y - 10, colours.date);
  }
  if (!in.style.withVolume) return;
  const double v = FrameBottom(in.height) - p.bandBottom;
  const int64_t maximum = s.volumeMax;
  for (int32_t i = 1; i < n - 1; ++i) {
    const double y = p.bandBottom + i * v / (n - 1);
    canvas.DashedLine(kGridLeft, y, GridRight(in.width), y, colours.grid);
    if (maximum == 0) continue;
    const int64_t value = maximum - maximum / (n - 1) * i;
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    canvas.Text(text, value >= 10000 ? 11 : kGridLabelSize, 10, y - 10, colours.date);
  }
}

void DrawSeparator(ChartCanvas& canvas, const Plot& p) {
  if (!p.in.style.withVolume) return;
  canvas.Line(kFrameLeft, p.bandBottom, FrameRight(p.in.width), p.bandBottom,
              p.in.colours.KLINE_COLOR_VOLSEP, 3);
}

void DrawShapes(ChartCanvas& canvas, const Plot& p) {
  const KLineChartInput& in = p.in;
  const KLineScale& s = p.scale;
  auto visible = [&s](int32_t bar) { return bar >= s.first && bar < s.first + s.count; };
  // Clipped to the price band, so shapes never spill into the volume band.
  canvas.Clip(PixelOf(kFrameLeft), PixelOf(kFrameTop), PixelOf(FrameRight(in.width)),
              PixelOf(p.bandBottom));
  canvas.SetAntialiasing(true);
  const double width = std::clamp(in.shapeWidth, 1, 5);
  for (const _DRAW_SHAPE& shape : in.shapes) {
    // A shape is drawn only on charts of its own mode and only when both of its anchor bars are in
    // the visible window.
    if (shape.viewMode != in.mode || !visible(shape.startBar) || !visible(shape.endBar)) continue;
    // Anchors map back through the current step, so a shape stays on its bars across scrolling and
    // resizing.
    const double x1 = p.X(shape.startBar - s.first) + p.step * shape.startFraction;
    const double x2 = p.X(shape.endBar - s.first) + p.step * shape.endFraction;
    const double y1 = s.Y(shape.startPrice);
    const double y2 = s.Y(shape.endPrice);
    if (shape.shapeKind == kShapeRectangle) {
      const int32_t colour = in.shapeRectColour;
      canvas.Line(x1, y1, x2, y1, colour, width);
      canvas.Line(x2, y1, x2, y2, colour, width);
      canvas.Line(x2, y2, x1, y2, colour, width);
      canvas.Line(x1, y2, x1, y1, colour, width);
    } else {
      canvas.Line(x1, y1, x2, y2, in.shapeLineColour, width);
    }
  }
  canvas.SetAntialiasing(false);
  canvas.Unclip();
}

}  // namespace

const char* KLineTitle(int32_t mode) {
  switch (mode) {
    case 7: return "期貨日Ｋ線";
    case 8: return "期貨1分Ｋ";
    case 9: return "期貨5分Ｋ";
    case 10: return "期貨30分Ｋ";
    default: return "";
  }
}

KLineScale KLineScaleFor(const KLineChartInput& in) {
  KLineScale s;
  const auto bars = static_cast<int32_t>(in.series.bars.size());
  s.bandBottom = BandBottom(in.height, in.style.withVolume, in.style.volumeRatio);
  s.top = kFrameTop + Margin(in, true);
  s.bottom = s.bandBottom - Margin(in, false);
  // Margins are laid out even with no bars or page, and the returned scale then stays unusable
  // with a count of 0.
  if (bars == 0 || in.page <= 0) return s;
  s.first = std::clamp(in.scrollPos, 0, bars - 1);
  // Example: 100 bars, scroll position 90 and page 30 give first 90 and count 10.
  s.count = std::min(in.page, bars - s.first);

  uint32_t high = 0, low = kNoLow;
  // A fixed scale starts the search from its own top and bottom, so the bars can only widen it.
  if (in.style.fixedScale) {
    high = in.style.fixedScale->top;
    low = in.style.fixedScale->bottom;
  }
  for (int32_t c = 0; c < s.count; ++c) {
    const _KLINEDATA& bar = in.series.bars[static_cast<size_t>(s.first + c)];
    high = std::max(high, bar.high);
    low = std::min(low, bar.low);
    s.volumeMax = std::max(s.volumeMax, bar.volume);
    // A pivot level of 0 is no level (the series' first bar has none).
    if (in.style.pivot && c > 0) {
      if (bar.r2 > 0) high = std::max(high, static_cast<uint32_t>(bar.r2));
      if (bar.s2 > 0) low = std::min(low, static_cast<uint32_t>(bar.s2));
    }
  }
  s.max = high;
  s.min = low;
  return s;
}

KLineScale DrawKLineChart(ChartCanvas& canvas, const KLineChartInput& in,
                          std::vector<_LineCoord>& coords) {
  // Cleared first so the extents always match the picture just drawn, even when no bars are drawn.
  coords.clear();
  const KLineScale scale = KLineScaleFor(in);
  const Plot p{in, scale, scale.Step(in.width), scale.bandBottom,
               in.drawDeals ? DealTimes(in.deals) : std::vector<DealTime>{}};
  const FrameColours colours = KLineFrameColours(in.colours);
  canvas.Fill(colours.background);
  DrawPlotFrame(canvas, colours, in.width, in.height, scale.bandBottom, in.style.withVolume,
                KLineTitle(in.mode), TitleX(in.width));
  if (scale.count == 0 || scale.bottom <= scale.top || p.step <= 0) return scale;
  // Example: a window whose bars all trade at one price gives a max equal to the min.
  if (!scale.Usable()) {
    // Nothing to scale by: the range's two prices as labels, no bars.
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", scale.max);
    canvas.Text(text, kLabelSize, 0, kFrameTop - 15, colours.high);
    std::snprintf(text, sizeof text, "%.0f", scale.min);
    canvas.Text(text, kLabelSize, 0, scale.bandBottom - 15, colours.low);
    return scale;
  }
  DrawScale(canvas, p);
  for (int32_t c = 0; c < scale.count; ++c) DrawBar(canvas, p, c, &coords);
  DrawSeparator(canvas, p);
  DrawShapes(canvas, p);
  return scale;
}

namespace {

// Everything the whole picture draws, within the current clip, for the bars
// from `from` on (earlier bars reach no further than their slot).
void DrawClipped(ChartCanvas& canvas, const Plot& p, int32_t from) {
  const KLineChartInput& in = p.in;
  const FrameColours colours = KLineFrameColours(in.colours);
  canvas.Fill(colours.background);
  DrawPlotFrame(canvas, colours, in.width, in.height, p.bandBottom, in.style.withVolume,
                KLineTitle(in.mode), TitleX(in.width));
  DrawScale(canvas, p);
  for (int32_t c = std::max(from, 0); c < p.scale.count; ++c) DrawBar(canvas, p, c, nullptr);
  DrawSeparator(canvas, p);
  DrawShapes(canvas, p);
}

}  // namespace

bool DrawKLineOverlay(ChartCanvas& canvas, const KLineChartInput& in, KLineScale& drawn) {
  KLineScale scale = KLineScaleFor(in);
  const uint32_t volumeMax = scale.volumeMax;
  // The kept volume maximum is swapped in for the comparison, so a new largest volume alone does
  // not force a full picture.
  scale.volumeMax = drawn.volumeMax;
  // False tells the caller that the window or range moved and a full picture must be drawn.
  if (!scale.SameWindowAndRange(drawn)) return false;
  scale.volumeMax = volumeMax;
  if (!scale.Usable()) return true;
  const Plot p{in, scale, scale.Step(in.width), scale.bandBottom,
               in.drawDeals ? DealTimes(in.deals) : std::vector<DealTime>{}};
  if (p.step <= 0) return true;
  const int32_t bottom = PixelOf(FrameBottom(in.height)) + 1;
  if (volumeMax != drawn.volumeMax) {
    // A new largest volume rescales every volume bar: the band is drawn
    // again across the whole picture, the prices above it stay.
    canvas.Clip(0, PixelOf(scale.bandBottom) + 2, in.width - 1, bottom);
    DrawClipped(canvas, p, 0);
    canvas.Unclip();
    // Recorded so the next overlay compares against the volume scale now on screen.
    drawn.volumeMax = volumeMax;
  }
  // From the second-to-last bar's slot rightwards, down to the bottom edge
  // which the volume bars reach into.
  const int32_t last = scale.count - 1;
  // Example: with 30 columns the region starts at column 28's left edge.
  const double left = p.X(std::max(last - 1, 0));
  canvas.Clip(PixelOf(left), PixelOf(kFrameTop + 3), PixelOf(in.width - 15.0), bottom);
  // Bars whose marks, segments and labels reach into the region.
  const auto reach = static_cast<int32_t>(std::ceil(24 / p.step)) + 1;
  // Example: step 10 gives a reach of ceil(2.4) + 1 = 4, so columns from last - 5 on are drawn
  // again; with step 3 the reach is 9.
  DrawClipped(canvas, p, last - 1 - reach);
  canvas.Unclip();
  return true;
}

bool ShapeFromDrag(const ShapeDrag& drag, const std::vector<_LineCoord>& coords,
                   const KLineScale& drawn, int32_t mode, _DRAW_SHAPE* shape) {
  // Needs the extents and scale of a full picture and a drag that moved sideways.
  if (coords.empty() || !drawn.Usable() || drag.x1 == drag.x2) return false;
  auto anchor = [&](double x, double y, int32_t* bar, float* fraction, float* price) {
    // An end dragged past the bars is pinned to the first or last slot, and a point that matches
    // no slot falls to the last one.
    x = std::clamp<double>(x, coords.front().x1, coords.back().x2);
    const _LineCoord* at = &coords.back();
    for (const _LineCoord& e : coords)
      if (x >= e.x1 && x <= e.x2) {
        at = &e;
        break;
      }
    *bar = at->item;
    *fraction = at->x2 > at->x1 ? static_cast<float>((x - at->x1) / (at->x2 - at->x1)) : 0;
    *price = static_cast<float>(drawn.PriceAt(y));
  };
  // Only the start must lie over the bars; the end is pinned.
  if (drag.x1 < coords.front().x1 || drag.x1 > coords.back().x2) return false;
  _DRAW_SHAPE s;
  s.viewMode = mode;
  s.shapeKind = drag.kind;
  anchor(drag.x1, drag.y1, &s.startBar, &s.startFraction, &s.startPrice);
  anchor(drag.x2, drag.y2, &s.endBar, &s.endFraction, &s.endPrice);
  *shape = s;
  return true;
}

std::string KLineQueryText(const _KLINEDATA& bar, bool dayBars,
                           const std::array<KLineAverage, 3>& averages) {
  std::string time = bar.time;
  // Day bars read their first eight characters as year, month and day and print them separated by
  // slashes.
  if (dayBars && bar.time.size() >= 8) {
    const int32_t year = ParseDecimal(std::string_view(bar.time).substr(0, 4)) - 1911;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%s/%s", year, bar.time.substr(4, 2).c_str(),
                  bar.time.substr(6, 2).c_str());
    time = text;
  }
  char text[320];
  const int n = std::snprintf(
      text, sizeof text, " 時: %s\n 開: %d\n 高: %d\n 低: %d\n 收: %d\n 量: %d\n", time.c_str(),
      static_cast<int32_t>(bar.open), static_cast<int32_t>(bar.high), static_cast<int32_t>(bar.low),
      static_cast<int32_t>(bar.close), static_cast<int32_t>(bar.volume));
  std::string out(text, static_cast<size_t>(std::max(n, 0)));
  // With no average in use the text ends after the volume. Otherwise all three average rows
  // follow, and unused or unfilled ones show ****.
  if (std::none_of(averages.begin(), averages.end(), [](const KLineAverage& a) { return a.use; }))
    return out;
  const int32_t values[3] = {bar.ma1, bar.ma2, bar.ma3};
  std::string shown[3];
  for (size_t a = 0; a < 3; ++a)
    shown[a] = averages[a].use && values[a] != 0 ? std::to_string(values[a]) : "****";
  std::snprintf(text, sizeof text, "\n 均線[%d]:%s\n 均線[%d]:%s\n 均線[%2d]:%s\n",
                averages[0].period, shown[0].c_str(), averages[1].period, shown[1].c_str(),
                averages[2].period, shown[2].c_str());
  return out + text;
}

}  // namespace kestrel
