/*
 * Turns a pointer position over a chart into tooltip text. HoveredElement finds the element under
 * x in the coordinate list the chart drew; when x falls in a gap, it takes the last element that
 * starts left of x. TrendQueryText formats that element from the trading day according to the
 * display mode. QueryTooltipSize sizes the tooltip box for the mode, the text size and whether
 * averages are in use.
 */
#include "charts/PriceQuery.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr int32_t kSlotSeconds = 20;
constexpr int32_t kOriginSeconds = 31500;  // 08:45:00

// "HH:MM" of a time text HHMM...
std::string HoursMinutes(std::string_view time) {
  // Texts shorter than four characters are returned unchanged.
  if (time.size() < 4) return std::string(time);
  std::string out(time.substr(0, 2));
  out += ':';
  out += time.substr(2, 2);
  return out;
}

std::string SlotText(const TradingDay& day, int32_t slot) {
  if (slot < 0 || slot >= TradingDay::kTwentySecondBuckets) return "";
  // An empty slot shows the last price before it, as the chart draws it.
  uint32_t high = 0, low = 0;
  int32_t close = 0;
  // Walks back from the slot to the nearest bucket with a nonzero low; a bucket whose low is 0
  // counts as empty.
  for (int32_t s = slot; s >= 0; --s) {
    const _PriceBucket& b = day.twentySecondBuckets[static_cast<size_t>(s)];
    if (b.low == 0) continue;
    if (s == slot) {
      high = b.high;
      low = b.low;
      close = b.close;
    } else {
      // An earlier bucket gives only its close, used as high, low and close alike.
      high = low = static_cast<uint32_t>(b.close);
      close = b.close;
    }
    break;
  }
  // The volume is always the hovered slot's own, never that of the earlier bucket.
  const int32_t volume = day.twentySecondBuckets[static_cast<size_t>(slot)].volume;
  // Example: slot 3 is 31500 + 60 = 31560 seconds, which is 08:46:00.
  const int32_t t = kOriginSeconds + slot * kSlotSeconds;
  char text[160];
  std::snprintf(text, sizeof text, " 時: %02d:%02d:%02d\n 高: %d\n 低: %d\n 收: %d\n 量: %d\n",
                t / 3600, t / 60 % 60, t % 60, static_cast<int32_t>(high),
                static_cast<int32_t>(low), close, volume);
  return text;
}

std::string IndexText(const TradingDay& day, int32_t entry) {
  if (entry < 0 || entry >= day.indexCount) return "";
  const _IndexRecord& r = day.indexRecords[static_cast<size_t>(entry)];
  if (r.blank) return "";
  char text[160];
  std::snprintf(text, sizeof text, " 時: %s\n 收: %.0f\n 量: %.0f億\n",
                HoursMinutes(r.time).c_str(), static_cast<double>(r.value),
                static_cast<double>(r.tradeValue) / 100);
  return text;
}

std::string StockText(const TradingDay& day, int32_t stock, int32_t record) {
  if (stock < 0 || stock >= day.stockCount) return "";
  const _StockInfo& s = day.stocks[static_cast<size_t>(stock)];
  if (record < 0 || static_cast<size_t>(record) >= s.records.size()) return "";
  const _StockRecord& r = s.records[static_cast<size_t>(record)];
  // Price and volume are shown exactly as stored text.
  return " 時: " + HoursMinutes(r.time) + "\n 收: " + r.price + "\n 量: " + r.volume + "\n";
}

}  // namespace

int32_t HoveredElement(const std::vector<_LineCoord>& coords, double x) {
  // An x left of the first element or right of the last element hovers nothing.
  if (coords.empty() || x < coords.front().x1 || x > coords.back().x2) return -1;
  int32_t before = -1;
  for (size_t i = 0; i < coords.size(); ++i) {
    if (x >= coords[i].x1 && x <= coords[i].x2) return static_cast<int32_t>(i);
    // In a gap between elements, the last element starting at or before x is kept.
    if (coords[i].x1 <= x) before = static_cast<int32_t>(i);
  }
  return before;
}

int32_t HoveredElement(const std::vector<_LineCoord>& coords, double x, LineCoordKind kind) {
  if (coords.empty() || x < coords.front().x1 || x > coords.back().x2) return -1;
  int32_t before = -1;
  int32_t last = -1;
  for (size_t i = 0; i < coords.size(); ++i) {
    // Elements of other kinds are skipped, but the returned index still points into the whole
    // list.
    if (coords[i].kind != kind) continue;
    if (x >= coords[i].x1 && x <= coords[i].x2) return static_cast<int32_t>(i);
    if (coords[i].x1 <= x) before = static_cast<int32_t>(i);
    last = static_cast<int32_t>(i);
  }
  // Past the last element of the kind there is nothing of it to show.
  if (last < 0 || x > coords[static_cast<size_t>(last)].x2) return -1;
  return before;
}

std::string TrendQueryText(int32_t mode, const TradingDay& day, int32_t stock,
                           const _LineCoord& element) {
  switch (mode) {
    case kModeFutures:
    // Each mode formats only its own element kind; a mismatched kind or any other mode gives empty
    // text.
    case kModeSpread: return element.kind == LineCoordKind::Slot ? SlotText(day, element.item) : "";
    case kModeIndex:
      return element.kind == LineCoordKind::IndexEntry ? IndexText(day, element.item) : "";
    case kModeStock:
      return element.kind == LineCoordKind::StockTrade ? StockText(day, stock, element.item) : "";
    default: return "";
  }
}

TooltipSize QueryTooltipSize(int32_t mode, bool largerText, bool averagesInUse) {
  if (IsKLineViewMode(mode)) {
    // Day bars get 20 more width with larger text and 10 more otherwise, to fit their date.
    const int32_t day = mode == kModeDayK ? 20 : 0;
    if (largerText)
      return averagesInUse ? TooltipSize{135 + day, 220} : TooltipSize{105 + day, 135};
    return averagesInUse ? TooltipSize{90 + (day ? 10 : 0), 155}
                         : TooltipSize{80 + (day ? 10 : 0), 100};
  }
  // The trend charts' sizes grow with the larger text as its 21 / 15 height.
  const TooltipSize normal =
      mode == kModeFutures || mode == kModeSpread ? TooltipSize{75, 73} : TooltipSize{80, 50};
  if (!largerText) return normal;
  // Example: futures with larger text is 75 * 21 / 15 = 105 wide and 73 * 21 / 15 = 102 high.
  return {normal.width * 21 / 15, normal.height * 21 / 15};
}

}  // namespace kestrel
