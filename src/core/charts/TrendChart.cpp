/*
 * Draws the trend picture of display modes 1 to 6, either whole (DrawTrendChart through DrawWhole)
 * or as an overlay of only the newest data (DrawTrendOverlay). PlotFor turns the mode and the
 * day's reference and extremes into the pixel geometry and price scale. Series gives modes 2 to 5
 * one view over the index, electronic and financial records. TrendDrawn carries the slot, minute,
 * entry, bucket and flat slot reached by the last draw, so the overlay starts from there. The
 * overlay expects a whole picture drawn first with the same scale; RepairFlatSlot restores single
 * columns by rerunning DrawWhole under a clip.
 */
#include "charts/TrendChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "charts/ChartCanvas.h"
#include "charts/ChartFrame.h"
#include "charts/ChartGeometry.h"
#include "charts/ColourSchemes.h"
#include "common/Decimal.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr int32_t kRed = 255;  // (255, 0, 0) with red in the low byte
// The minimum values of the modes are passed to HalfRange as `minimum`, one per mode; the spread
// view reuses the futures one.
constexpr double kFuturesMinimum = 60;
constexpr double kIndexMinimum = 60;
constexpr double kElectronicMinimum = 1.0;
constexpr double kFinancialMinimum = 4.0;
// x of the futures opening mark: a vertical line from the reference to the open price, and a
// horizontal line from the frame's left edge at the reference level.
constexpr double kOpeningMarkX = 64;
// Also places the index and stock opening marks, and amount bar b at minute 5 * b + 15.
constexpr int32_t kNineOClock = 15;  // minutes after 08:45

// The geometry shared by everything drawn in one picture.
struct Plot {
  int32_t width = 0;
  int32_t height = 0;
  bool withVolume = false;
  // y where the price band ends and the volume band begins; equal to kFrameTop or above it means
  // the price band has no height.
  double bandBottom = 0;
  // Passed to both the price grid and the volume grid, so their lines share a count.
  int32_t divisions = 6;
  PriceScale price;  // may be unusable
  VolumeBand volume;
  ScaleFormat format = ScaleFormat::Integer;
  // Set for futures and spread: the half range is rounded up to whole points, and the grid is told
  // to use whole steps.
  bool integerStep = false;
  // Only sizes the scale labels through ScaleLabelSize.
  double upperExtreme = 0;
  // Value passed as the middle label of the price scale.
  double middleValue = 0;

  bool PriceBand() const { return bandBottom > kFrameTop; }
};

// from_chars does not skip blanks, so leading spaces are removed first; text that does not parse
// leaves the value at 0.
double ParsePrice(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int32_t CurrentSlot(const TradingDay& day) {
  // Clamped so the bucket index can always be used as an array index; a value of -1 becomes slot
  // 0.
  return std::clamp(day.bucketIndex, 0, TradingDay::kTwentySecondBuckets - 1);
}

int32_t CurrentMinute(const TradingDay& day) {
  return std::clamp(day.minuteIndex, 0, TradingDay::kMinuteBuckets - 1);
}

bool FuturesExtremesKnown(const TradingDay& day) {
  // A zero extreme means it is not known yet; both must be known before a futures scale is built.
  return day.futuresTop != 0 && day.futuresBottom != 0;
}

// The futures plot needs a running session with its first price.
bool FuturesPlotted(const TrendChartInput& in) {
  const TradingDay& d = in.day;
  // openPrice is read by DrawFuturesOpening, so the futures part needs it as well as the reference
  // and extremes.
  return in.sessionRunning && d.futuresReference != 0 && d.openPrice != 0 &&
         FuturesExtremesKnown(d);
}

// ---- index-like series (modes 2 to 5) --------------------------------------------

struct Series {
  const TradingDay& day;
  int32_t mode;

  int32_t Count() const {
    // Each series is cut at indexCursor, the count of released entries, even when its own array
    // holds more.
    const int32_t limit = day.indexCursor;
    switch (mode) {
      case kModeElectronic: return std::min(limit, day.electronicCount);
      case kModeFinancial: return std::min(limit, day.financialCount);
      default: return std::min(limit, day.indexCount);
    }
  }
  double Value(int32_t i) const {
    const auto at = static_cast<size_t>(i);
    switch (mode) {
      case kModeElectronic: return day.electronicRecords[at].value;
      case kModeFinancial: return day.financialRecords[at].value;
      default: return day.indexRecords[at].value;
    }
  }
  const std::string& Time(int32_t i) const {
    const auto at = static_cast<size_t>(i);
    switch (mode) {
      case kModeElectronic: return day.electronicRecords[at].time;
      case kModeFinancial: return day.financialRecords[at].time;
      default: return day.indexRecords[at].time;
    }
  }
  double X(int32_t width, int32_t i) const {
    return SessionXSeconds(width, SessionSecondsOf(Time(i)));
  }
  // An empty line of the file has no value and is drawn nowhere.
  bool Shown(int32_t i) const {
    const auto at = static_cast<size_t>(i);
    // A blank index line hides that position in every series; the electronic and financial series
    // are also hidden by their own blank lines.
    if (day.indexRecords[at].blank) return false;
    switch (mode) {
      case kModeElectronic: return !day.electronicRecords[at].blank;
      case kModeFinancial: return !day.financialRecords[at].blank;
      default: return true;
    }
  }
  // The shown entry before `i`, -1 for none.
  int32_t Previous(int32_t i) const {
    // Walks back over blank lines, so a segment bridges any run of them.
    for (int32_t k = i - 1; k >= 0; --k)
      if (Shown(k)) return k;
    return -1;
  }
  int32_t First(int32_t count) const {
    for (int32_t k = 0; k < count; ++k)
      if (Shown(k)) return k;
    return -1;
  }
  double Reference() const {
    switch (mode) {
      case kModeElectronic: return day.electronicReference;
      case kModeFinancial: return day.financialReference;
      default: return day.indexReference;
    }
  }
};

// ---- scales ----------------------------------------------------------------------

Plot PlotFor(const TrendChartInput& in) {
  const TradingDay& d = in.day;
  Plot p;
  p.width = in.width;
  p.height = in.height;
  // The electronic and financial views never get a volume band, whatever the input asks.
  p.withVolume = in.withVolume && in.mode != kModeElectronic && in.mode != kModeFinancial;
  p.bandBottom = BandBottom(in.height, p.withVolume, in.volumeRatio);
  p.divisions = GridDivisions(p.bandBottom - kFrameTop, p.withVolume);
  p.volume.top = p.bandBottom;
  p.volume.bottom = FrameBottom(in.height);
  p.price.top = kFrameTop;
  p.price.bottom = p.bandBottom;

  double reference = 0;
  double upper = 0;
  double lower = 0;
  double minimum = 0;
  bool known = false;
  switch (in.mode) {
    case kModeFutures:
      reference = d.futuresReference;
      upper = d.futuresTop;
      lower = d.futuresBottom;
      minimum = kFuturesMinimum;
      known = FuturesExtremesKnown(d);
      p.format = ScaleFormat::Integer;
      p.integerStep = true;
      p.volume.maximum = d.minuteVolumeScale;
      break;
    case kModeIndex:
      reference = d.indexReference;
      upper = d.indexTop;
      lower = d.indexBottom;
      minimum = kIndexMinimum;
      known = true;
      p.format = ScaleFormat::IndexPoints;
      p.volume.maximum = d.indexVolumeScale;
      break;
    case kModeElectronic:
    case kModeFinancial: {
      const bool electronic = in.mode == kModeElectronic;
      reference = electronic ? d.electronicReference : d.financialReference;
      upper = electronic ? d.electronicTop : d.financialTop;
      lower = electronic ? d.electronicBottom : d.financialBottom;
      minimum = electronic ? kElectronicMinimum : kFinancialMinimum;
      known = true;
      p.format = ScaleFormat::OneDecimal;
      break;
    }
    case kModeSpread:
      reference = d.futuresReference;
      known = FuturesExtremesKnown(d);
      // The spread view spans both the futures and the index extremes, so that both lines fit one
      // scale.
      upper = std::max<double>(d.futuresTop, d.indexTop);
      lower = std::min<double>(d.futuresBottom, d.indexBottom);
      minimum = kFuturesMinimum;
      p.format = ScaleFormat::Integer;
      p.integerStep = true;
      p.volume.maximum = d.minuteVolumeScale;
      break;
    case kModeStock: {
      p.format = ScaleFormat::StockLabel;
      // An out-of-range stock keeps the default scale, with the format already set to the stock
      // labels.
      if (in.stock < 0 || in.stock >= d.stockCount) return p;
      const _StockInfo& s = d.stocks[static_cast<size_t>(in.stock)];
      // A stock's scale is fixed from its limit-down price to its limit-up price, not centred on
      // its reference.
      p.price.topValue = s.limitUp;
      p.price.bottomValue = s.limitDown;
      p.middleValue = s.reference;
      p.upperExtreme = s.limitUp;
      p.volume.maximum = s.volumeScale;
      if (s.limitDown <= 0) p.price.topValue = p.price.bottomValue;  // no usable scale
      return p;
    }
    default: return p;
  }
  p.middleValue = reference;
  p.upperExtreme = upper;
  // Without a reference or known extremes, the price scale keeps only its pixel bounds.
  if (reference == 0 || !known) return p;
  double halfRange = HalfRange(upper, lower, reference, minimum);
  // Integer charts keep whole-point scale values; rounding up keeps every
  // value inside the band.
  if (p.integerStep) halfRange = std::ceil(halfRange);
  // Example: a half range of 72.4 on an integer chart becomes 73, so the band runs from reference
  // − 73 to reference + 73.
  p.price = SymmetricScale(reference, halfRange, p.bandBottom);
  return p;
}

// ---- futures ---------------------------------------------------------------------

// The last price of the nearest slot before `slot` that traded; 0 if none.
uint32_t CarryBefore(const TradingDay& day, int32_t slot) {
  // A slot with low = 0 had no trade; the first traded slot found going back gives its close.
  for (int32_t s = slot - 1; s >= 0; --s) {
    const _PriceBucket& b = day.twentySecondBuckets[static_cast<size_t>(s)];
    if (b.low != 0) return static_cast<uint32_t>(b.close);
  }
  return 0;
}

// Draws a vertical high-to-low bar for each slot from..to. A slot without a trade repeats the last
// close before it, and one before the day's first trade is skipped. Each drawn slot, carried ones
// included, is recorded over x .. x + 1 for hovering.
void DrawSlots(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p, int32_t from,
               int32_t to, std::vector<_LineCoord>* coords) {
  const TradingDay& d = in.day;
  const int32_t colour = in.colours.WAVE_COLOR_FLINE;
  uint32_t carry = CarryBefore(d, from);
  for (int32_t s = from; s <= to; ++s) {
    const _PriceBucket& b = d.twentySecondBuckets[static_cast<size_t>(s)];
    uint32_t high = b.high;
    uint32_t low = b.low;
    if (low != 0) {
      carry = static_cast<uint32_t>(b.close);
    } else {
      if (carry == 0) continue;
      high = low = carry;
    }
    const double x = SlotX(p.width, s);
    // A flat bar runs from the price up to price + 1, so it is one point tall rather than empty.
    if (high == low)
      canvas.Line(x, p.price.Y(high), x, p.price.Y(high + 1.0), colour);
    else
      canvas.Line(x, p.price.Y(high), x, p.price.Y(low), colour);
    if (coords != nullptr)
      coords->push_back({static_cast<float>(x), static_cast<float>(x + 1), s, LineCoordKind::Slot});
  }
}

void DrawMinuteVolumes(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p, int32_t from,
                       int32_t to) {
  const int32_t colour = in.colours.WAVE_COLOR_FVOL;
  for (int32_t m = from; m <= to; ++m) {
    const int32_t volume = in.day.minuteBuckets[static_cast<size_t>(m)].volume;
    if (volume <= 0) continue;
    const double x = SessionX(p.width, m);
    // y grows downward, so max stops a volume taller than the scale at the top of the band.
    canvas.Line(x, std::max(p.volume.Y(volume), p.volume.top), x, p.volume.bottom, colour);
  }
}

void DrawFuturesOpening(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p) {
  const TradingDay& d = in.day;
  const int32_t colour = in.colours.WAVE_COLOR_FLINE;
  canvas.Line(kOpeningMarkX, p.price.Y(d.futuresReference), kOpeningMarkX, p.price.Y(d.openPrice),
              colour);
  const double middle = p.price.Y(d.futuresReference);
  canvas.Line(kFrameLeft, middle, kOpeningMarkX, middle, colour);
}

// ---- index-like series -------------------------------------------------------------

double IndexLineWidth(int32_t mode) {
  // The spread view draws its index line thinner (1 pixel) over the futures bars.
  return mode == kModeSpread ? 1 : 1.5;
}

void DrawIndexOpening(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p,
                      const Series& series, int32_t count) {
  // The mark runs from the series reference to the first shown value, at 09:00; nothing is drawn
  // while no entry is shown.
  const int32_t first = series.First(count);
  if (first < 0) return;
  const double x = SessionX(p.width, kNineOClock);
  canvas.Line(x, p.price.Y(series.Reference()), x, p.price.Y(series.Value(first)),
              in.colours.WAVE_COLOR_SLINE, IndexLineWidth(in.mode));
}

// Segments ending at entries from..to (each joins the entry before and i).
void DrawIndexSegments(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p,
                       const Series& series, int32_t from, int32_t to,
                       std::vector<_LineCoord>* coords) {
  const int32_t colour = in.colours.WAVE_COLOR_SLINE;
  const double width = IndexLineWidth(in.mode);
  // Entry 0 cannot end a segment, so the walk starts at 1; each recorded element carries x1 .. x2
  // of the segment and the index of its ending entry.
  for (int32_t i = std::max(from, 1); i <= to; ++i) {
    if (!series.Shown(i)) continue;
    const int32_t before = series.Previous(i);
    if (before < 0) continue;
    const double x1 = series.X(p.width, before);
    const double x2 = series.X(p.width, i);
    canvas.Line(x1, p.price.Y(series.Value(before)), x2, p.price.Y(series.Value(i)), colour, width);
    if (coords != nullptr)
      coords->push_back(
          {static_cast<float>(x1), static_cast<float>(x2), i, LineCoordKind::IndexEntry});
  }
}

// The first and last index entry of each five-minute bucket, walked with the
// release's own rule: a bucket starts at the entry whose minutes reach the
// next boundary.
struct Bucket {
  int32_t first = 0;
  int32_t last = 0;
};
// Bucket 0 starts at the first shown entry. Characters 2–3 of each entry's time are read as
// minutes (0 when the time is shorter than 4). Only an entry whose minutes equal `next` opens a
// new bucket, and `next` then steps by 5, wrapping from 55 to 0. Any other entry extends the
// current bucket. Example: minutes 00, 02, 04, 05, 07 give buckets {0–2} and {3–4}. The count
// stops at kFiveMinuteSlots.
std::vector<Bucket> FiveMinuteBuckets(const TradingDay& d, int32_t count) {
  std::vector<Bucket> buckets;
  const int32_t first = Series{d, kModeIndex}.First(count);
  if (first < 0) return buckets;
  buckets.push_back({first, first});
  int32_t next = 5;
  for (int32_t i = first + 1; i < count; ++i) {
    if (d.indexRecords[static_cast<size_t>(i)].blank) continue;
    const std::string& t = d.indexRecords[static_cast<size_t>(i)].time;
    const int32_t minutes = t.size() >= 4 ? ParseDecimal(std::string_view(t).substr(2, 2)) : 0;
    if (minutes == next && static_cast<int32_t>(buckets.size()) < TradingDay::kFiveMinuteSlots) {
      next = next + 5 == 60 ? 0 : next + 5;
      buckets.push_back({i, i});
    } else {
      buckets.back().last = i;
    }
  }
  return buckets;
}

void DrawAmountBars(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p, int32_t from,
                    int32_t to) {
  const TradingDay& d = in.day;
  const Series series{d, kModeIndex};
  const std::vector<Bucket> buckets = FiveMinuteBuckets(d, series.Count());
  // from..to are bucket indices; a bucket not yet found in the entries is not drawn.
  to = std::min(to, static_cast<int32_t>(buckets.size()) - 1);
  for (int32_t b = std::max(from, 0); b <= to; ++b) {
    const float amount = d.indexFiveMinuteValue[static_cast<size_t>(b)];
    if (amount <= 0) continue;
    const Bucket& k = buckets[static_cast<size_t>(b)];
    // A one-entry bucket compares with the entry before; the first bucket has
    // none and compares with the reference.
    double before = series.Value(k.first);
    if (k.first == k.last) {
      const int32_t previous = series.Previous(k.first);
      before = previous >= 0 ? series.Value(previous) : d.indexReference;
    }
    // A bucket counts as up when its last value is above `before`; an equal value draws the down
    // colour.
    const bool up = series.Value(k.last) > before;
    const double x = std::floor(SessionX(p.width, 5.0 * b + kNineOClock) + 0.5);
    const double y = std::floor(std::max(p.volume.Y(amount), p.volume.top) + 0.5);
    const double bottom = p.volume.bottom;
    const int32_t line = in.colours.WAVE_COLOR_SLINE;
    // Example: x = 100 fills columns 101–103 in the up or down colour, outlines them at columns
    // 100 and 104, and tops them with rows y − 1 to y + 1.
    canvas.FillRect(x + 1, y, x + 3, bottom,
                    up ? in.colours.WAVE_COLOR_SVOLUP : in.colours.WAVE_COLOR_SVOLDOWN);
    canvas.FillRect(x, y, x, bottom, line);
    canvas.FillRect(x + 4, y, x + 4, bottom, line);
    canvas.FillRect(x, y - 1, x + 4, y + 1, line);
  }
}

// ---- single stock ------------------------------------------------------------------

void DrawStock(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p,
               std::vector<_LineCoord>& coords) {
  const _StockInfo& s = in.day.stocks[static_cast<size_t>(in.stock)];
  // A negative cursor gives no trades, and the cursor never reaches past the records held.
  const auto count = static_cast<int32_t>(
      std::min<size_t>(static_cast<size_t>(std::max(s.cursor, 0)), s.records.size()));
  if (count == 0) return;
  const int32_t colour = in.colours.WAVE_COLOR_FLINE;
  auto x = [&](int32_t i) {
    return SessionXSeconds(p.width, SessionSecondsOf(s.records[static_cast<size_t>(i)].time));
  };
  auto price = [&](int32_t i) { return ParsePrice(s.records[static_cast<size_t>(i)].price); };

  const double nine = SessionX(p.width, kNineOClock);
  // The opening mark joins the stock's reference to its first trade price at 09:00.
  canvas.Line(nine, p.price.Y(s.reference), nine, p.price.Y(price(0)), colour);
  for (int32_t i = 1; i < count; ++i) {
    canvas.Line(x(i - 1), p.price.Y(price(i - 1)), x(i), p.price.Y(price(i)), colour);
    // Trade i is recorded over the segment that ends at it; trade 0 has none.
    coords.push_back(
        {static_cast<float>(x(i - 1)), static_cast<float>(x(i)), i, LineCoordKind::StockTrade});
  }
  // The trade volumes are drawn only when the band is present and its scale usable, as in the
  // other modes.
  if (!p.withVolume || !p.volume.Usable()) return;
  const int32_t volumeColour = in.colours.WAVE_COLOR_FVOL;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t volume = ParseDecimal(s.records[static_cast<size_t>(i)].volume);
    if (volume <= 0) continue;
    canvas.Line(x(i), std::max(p.volume.Y(volume), p.volume.top), x(i), p.volume.bottom,
                volumeColour);
  }
}

// Remembers the current slot when it was drawn one point tall.
void NoteFlatSlot(const TradingDay& d, TrendDrawn& drawn) {
  const _PriceBucket& b = d.twentySecondBuckets[static_cast<size_t>(drawn.slot)];
  // The current slot counts as flat only when it traded and its high equals its low.
  const bool flat = b.low != 0 && b.high == b.low;
  drawn.flatSlot = flat ? drawn.slot : -1;
  drawn.flatPrice = flat ? b.high : 0;
}

void DrawWhole(ChartCanvas& canvas, const TrendChartInput& in, std::vector<_LineCoord>* coords,
               TrendDrawn* drawn);

// A slot drawn one point tall that has since traded lower no longer covers
// the point above its price: those pixels are drawn again as the whole
// picture has them.
void RepairFlatSlot(ChartCanvas& canvas, const TrendChartInput& in, const Plot& p,
                    const TrendDrawn& drawn) {
  // Runs on the flat slot noted by the previous draw, so the overlay must call it before
  // NoteFlatSlot replaces that note.
  if (drawn.flatSlot < 0) return;
  const _PriceBucket& b = in.day.twentySecondBuckets[static_cast<size_t>(drawn.flatSlot)];
  const int32_t drawnTop = PixelOf(p.price.Y(drawn.flatPrice + 1.0));
  const int32_t nowTop =
      PixelOf(p.price.Y(b.high == b.low ? b.high + 1.0 : static_cast<double>(b.high)));
  // Example: the slot was drawn flat at 100 up to Y(101), and now trades 98–100 with its top at
  // Y(100). The rows from Y(101) down to just above Y(100) no longer belong to the bar. When the
  // slot rose instead, or is still flat there, nowTop is not lower and nothing is repainted.
  if (nowTop <= drawnTop) return;
  const int32_t x = PixelOf(SlotX(p.width, drawn.flatSlot));
  // Only the one column is repainted, background and grid included, by drawing the whole picture
  // under the clip.
  canvas.Clip(x, drawnTop, x, nowTop - 1);
  DrawWhole(canvas, in, nullptr, nullptr);
  canvas.Unclip();
}

std::string StockTitle(const TrendChartInput& in) {
  // An out-of-range stock is titled with an empty string.
  if (in.stock < 0 || in.stock >= in.day.stockCount) return "";
  const _StockInfo& s = in.day.stocks[static_cast<size_t>(in.stock)];
  return s.code + " " + s.name;
}

}  // namespace

const char* TrendTitle(int32_t mode) {
  // Mode 6 and unknown modes get an empty title.
  switch (mode) {
    case kModeFutures: return "期貨走勢";
    case kModeIndex: return "加權走勢";
    case kModeElectronic: return "電子現貨";
    case kModeFinancial: return "金融現貨";
    case kModeSpread: return "價差走勢";
    default: return "";
  }
}

namespace {

// The whole picture; without `coords` and `drawn` (a clipped repair) nothing
// is recorded.
void DrawWhole(ChartCanvas& canvas, const TrendChartInput& in, std::vector<_LineCoord>* coords,
               TrendDrawn* drawnOut) {
  TrendDrawn ignored;
  // The local TrendDrawn takes the writes when no record is wanted, so the code below need not
  // test for null.
  TrendDrawn& drawn = drawnOut != nullptr ? *drawnOut : ignored;
  const FrameColours colours = TrendFrameColours(in.colours);
  const Plot p = PlotFor(in);
  const bool stock = in.mode == kModeStock;

  canvas.Fill(colours.background);
  const std::string title = stock ? StockTitle(in) : TrendTitle(in.mode);
  DrawPlotFrame(canvas, colours, in.width, in.height, p.bandBottom, p.withVolume, title,
                stock ? StockTitleX(in.width) : TitleX(in.width));
  DrawMiddleLine(canvas, colours, in.width, p.bandBottom);
  DrawHourGrid(canvas, colours, in.width, in.height);
  // A band squeezed to nothing has no room for a scale.
  if (!p.PriceBand()) return;

  // Stocks label their scale in one format and their grid in another; the other modes use p.format
  // for both.
  const ScaleFormat gridFormat = stock ? ScaleFormat::StockGrid : p.format;
  if (p.price.Usable())
    DrawScaleLabels(canvas, colours, p.price, p.middleValue, p.format,
                    ScaleLabelSize(p.upperExtreme, stock));
  DrawPriceGrid(canvas, colours, in.width, p.price, p.divisions, gridFormat, p.integerStep);
  if (p.withVolume)
    DrawVolumeGrid(canvas, colours, in.width, p.volume, p.divisions,
                   in.mode == kModeIndex ? 100 : 1);
  // Without a usable scale only the frame, labels and grids are drawn.
  if (!p.price.Usable()) return;

  if (stock) {
    // During a clipped repair the stock's coordinates go to a throwaway vector.
    std::vector<_LineCoord> unused;
    DrawStock(canvas, in, p, coords != nullptr ? *coords : unused);
    return;
  }
  const TradingDay& d = in.day;
  // In the spread view the futures slots are drawn first, so the index line drawn later lies over
  // them.
  if ((in.mode == kModeFutures || in.mode == kModeSpread) && FuturesPlotted(in)) {
    DrawFuturesOpening(canvas, in, p);
    drawn.slot = CurrentSlot(d);
    DrawSlots(canvas, in, p, 0, drawn.slot, coords);
    NoteFlatSlot(d, drawn);
    if (p.withVolume && p.volume.Usable()) {
      drawn.minute = CurrentMinute(d);
      DrawMinuteVolumes(canvas, in, p, 0, drawn.minute);
    }
  }
  if (in.mode == kModeFutures) return;

  const Series series{d, in.mode};
  const int32_t count = series.Count();
  if (count > 0) {
    DrawIndexOpening(canvas, in, p, series, count);
    DrawIndexSegments(canvas, in, p, series, 1, count - 1, coords);
    // Records the last released entry even when that line is blank, so the overlay starts after
    // it.
    drawn.entry = count - 1;
  }
  if (in.mode == kModeIndex && p.withVolume && p.volume.Usable()) {
    // The amount bars run up to the day's current five-minute slot.
    drawn.bucket = d.fiveMinuteSlot;
    DrawAmountBars(canvas, in, p, 0, drawn.bucket);
  }
}

}  // namespace

void DrawTrendChart(ChartCanvas& canvas, const TrendChartInput& in, std::vector<_LineCoord>& coords,
                    TrendDrawn& drawn) {
  // Resetting `drawn` makes the next overlay start from what this picture drew.
  coords.clear();
  drawn = TrendDrawn{};
  DrawWhole(canvas, in, &coords, &drawn);
}

void DrawTrendOverlay(ChartCanvas& canvas, const TrendChartInput& in, TrendDrawn& drawn) {
  // The overlay only covers kModeFutures through kModeSpread; other modes are drawn whole only.
  if (in.mode < kModeFutures || in.mode > kModeSpread) return;
  const Plot p = PlotFor(in);
  if (!p.PriceBand() || !p.price.Usable()) return;
  const TradingDay& d = in.day;

  // With no futures redraw this stays far right, so the walk back below never extends `from` for
  // it.
  double redrawnFrom = 1e9;  // leftmost x the futures part drew over
  if ((in.mode == kModeFutures || in.mode == kModeSpread) && FuturesPlotted(in)) {
    const int32_t slot = CurrentSlot(d);
    // The previous slot and the current one, and any slots a gap left behind.
    const int32_t from = std::max(0, drawn.slot < 0 ? 0 : std::min(drawn.slot, slot - 1));
    DrawSlots(canvas, in, p, from, slot, nullptr);
    // The left edge of the redrawn bars, one pixel wide of it, bounds the index segments that may
    // now lie under them.
    redrawnFrom = std::floor(SlotX(p.width, from) + 0.5) - 1;
    drawn.slot = slot;
    RepairFlatSlot(canvas, in, p, drawn);
    NoteFlatSlot(d, drawn);

    const _PriceBucket& b = d.twentySecondBuckets[static_cast<size_t>(slot)];
    const auto price = static_cast<uint32_t>(d.lastPrice);
    // The red mark is drawn only when the current price lies strictly between the slot's integer
    // high and low. That keeps price ± 1 inside the bar, so the next overlay's redraw of this slot
    // covers the mark. It is never recorded in coords.
    if (b.low != 0 && price != b.high && price != b.low) {
      const double x = SlotX(p.width, slot);
      canvas.Line(x, p.price.Y(price + 1.0), x, p.price.Y(price - 1.0), kRed);
    }
    if (p.withVolume && p.volume.Usable()) {
      const int32_t minute = CurrentMinute(d);
      // The last drawn minute is drawn again, since its volume may have grown.
      DrawMinuteVolumes(canvas, in, p, std::max(0, std::min(drawn.minute, minute)), minute);
      drawn.minute = minute;
    }
  }
  if (in.mode == kModeFutures) return;

  const Series series{d, in.mode};
  const int32_t count = series.Count();
  if (count > 0) {
    // Everything from the first new entry on, and in the spread view whatever
    // the futures bars just covered, so that the index line stays on top.
    int32_t from = drawn.entry + 1;
    // Steps back over blank lines and over entries lying in the redrawn futures area, so that the
    // segments they end are drawn over the new bars.
    while (from > 1 && (!series.Shown(from - 1) || series.X(p.width, from - 1) >= redrawnFrom))
      --from;
    // The opening mark is drawn again when the first segment is included, or when the 09:00 line
    // lies inside the futures redraw.
    if (series.Previous(from) < 0 || SessionX(p.width, kNineOClock) >= redrawnFrom)
      DrawIndexOpening(canvas, in, p, series, count);
    DrawIndexSegments(canvas, in, p, series, from, count - 1, nullptr);
    drawn.entry = count - 1;
  }
  if (in.mode == kModeIndex && p.withVolume && p.volume.Usable()) {
    const int32_t bucket = d.fiveMinuteSlot;
    // The last drawn bucket is drawn again, since its amount and its last entry may have changed.
    DrawAmountBars(canvas, in, p, std::min(std::max(drawn.bucket, 0), bucket), bucket);
    drawn.bucket = bucket;
  }
}

}  // namespace kestrel
