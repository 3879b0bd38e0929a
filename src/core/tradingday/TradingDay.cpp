/*
 * Turns recorded tick times into millisecond offsets from the 08:45:00 session start and picks a
 * TradingDay's K-line series by period. The three Reset methods clear different sets of running
 * state: for a new load, at session open and at session end. The two index lookups skip records
 * kept for empty lines.
 */
#include "tradingday/TradingDay.h"

#include <algorithm>

#include "common/Decimal.h"

namespace kestrel {

namespace {

// 8 * 3600 + 45 * 60 seconds.
constexpr int32_t kOriginSeconds = 31500;  // 08:45:00

// Characters [pos, pos + 2) of the text read as a decimal number; what is not
// there reads as 0.
int32_t PairAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  return ParseDecimal(text.substr(pos, 2));
}

}  // namespace

int32_t TickTimeToOffset(std::string_view time) {
  const int64_t hours = PairAt(time, 0);
  const int64_t minutes = PairAt(time, 2);
  const int64_t seconds = PairAt(time, 4);
  // E.g. "09000050": 9, 0 and 0 from the pairs, 50 from the last two characters, so (32400 -
  // 31500) * 1000 + 500 = 900500; times before 08:45 give negative offsets.
  const std::string_view last = time.size() >= 2 ? time.substr(time.size() - 2) : time;
  const int64_t hundredths = ParseDecimal(last);
  const int64_t ms =
      (hours * 3600 + minutes * 60 + seconds - kOriginSeconds) * 1000 + hundredths * 10;
  return static_cast<int32_t>(ms);
}

int32_t TickTimeToReal(std::string_view time, int32_t speed) {
  return OffsetToReal(TickTimeToOffset(time), speed);
}

KLineSeries& TradingDay::Series(KPeriod p) {
  switch (p) {
    case KPeriod::Day: return dayBars;
    case KPeriod::Min1: return min1Bars;
    case KPeriod::Min5: return min5Bars;
    case KPeriod::Min30: return min30Bars;
  }
  // Reached only for a value outside the four enumerators, which then maps to the day series.
  return dayBars;
}

const KLineSeries& TradingDay::Series(KPeriod p) const {
  // The const overload reuses the mutable lookup, so both stay in step.
  return const_cast<TradingDay*>(this)->Series(p);
}

void TradingDay::ResetForLoad() {
  tickLines.clear();
  tickRecords.clear();
  bookLines.clear();
  // Series, stocks and due state all go back to empty so nothing of the previous day survives into
  // the new load.
  for (KPeriod p : kAllPeriods) Series(p) = KLineSeries{};
  for (auto& stock : stocks) stock = _StockInfo{};
  stockCount = 0;
  stockDue = {};
}

void TradingDay::ResetForOpen() {
  minuteBuckets.fill(_PriceBucket{});
  twentySecondBuckets.fill(_PriceBucket{});
  minuteVolumeScale = 1000;
  futuresTop = 0;
  futuresBottom = 0;
  openPrice = 0;
  totalVolume = 0;
  tickCursor = 0;
  bookCursor = 0;
  indexCursor = 0;
  fiveMinuteSlot = 0;
  nextBoundaryMinute = 5;
  indexFiveMinuteValue.fill(0.0f);
}

void TradingDay::ResetForEnd() {
  // Ranges restart at 60 points either side of the day's references.
  futuresTop = static_cast<uint32_t>(futuresReference + 60);
  futuresBottom = static_cast<uint32_t>(futuresReference - 60);
  openPrice = 0;
  lastPrice = 0;
  lastVolume = 0;
  totalVolume = 0;
  spreadNow = 0;
  indexCursor = 0;
  indexTop = static_cast<float>(indexReference) + 60;
  indexBottom = static_cast<float>(indexReference) - 60;
  indexVolumeScale = 2000;
  indexNow = 0;
  indexFirst = 0;
  indexTradeValue = 0;
  spreadMax = 0;
  buyOrderAverage = sellOrderAverage = tradeAverage = 0;
  buyOrderQuantityNow = sellOrderQuantityNow = tradeQuantityNow = 0;
  for (auto& stock : stocks) {
    stock.cursor = 0;
    stock.volumeScale = 100;
  }
  stockDue = {};
  minuteBuckets.fill(_PriceBucket{});
  twentySecondBuckets.fill(_PriceBucket{});
  minuteVolumeScale = 1000;
}

int32_t PreviousIndexEntry(const TradingDay& day, int32_t index) {
  // The search starts below `index`, capped at the array size rather than at indexCount; an index
  // of 0 or less returns -1 at once.
  for (int32_t i = std::min(index, TradingDay::kIndexCapacity) - 1; i >= 0; --i)
    if (!day.indexRecords[static_cast<size_t>(i)].blank) return i;
  return -1;
}

int32_t FirstIndexEntry(const TradingDay& day) {
  // The clamp keeps the scan inside the array even if indexCount is out of range.
  const int32_t count = std::clamp(day.indexCount, 0, TradingDay::kIndexCapacity);
  for (int32_t i = 0; i < count; ++i)
    if (!day.indexRecords[static_cast<size_t>(i)].blank) return i;
  return -1;
}

}  // namespace kestrel
