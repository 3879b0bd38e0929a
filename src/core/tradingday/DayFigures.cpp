/*
 * Keeps a trading day's running chart figures current as ticks and index records arrive: the
 * futures price range, the one-minute and twenty-second price buckets, the futures-index spread,
 * and the index, sector and order figures released one record at a time. Whenever a range, scale
 * or maximum moves, the matching *Changed flag is set, so a caller can redraw only what moved.
 * ReleaseIndexRecord advances day.indexCursor by one record per call up to IndexReleaseLimit.
 * UpdateSpread measures against the last released record before that cursor, so the two share the
 * cursor's position.
 */
#include "tradingday/DayFigures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/Decimal.h"

namespace kestrel {

namespace {

int32_t SaturatingAdd(int32_t a, int32_t b) {
  // Summed in 64 bits so it cannot wrap, then clamped into int32 range: INT32_MAX + 5 stays
  // INT32_MAX.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void AddToBucket(_PriceBucket& bucket, int32_t price, int32_t volume) {
  const auto p = static_cast<uint32_t>(price);
  if (p > bucket.high) bucket.high = p;
  // A low of 0 marks an empty bucket, so its first price always becomes the low.
  if (bucket.low == 0 || p < bucket.low) bucket.low = p;
  bucket.volume = SaturatingAdd(bucket.volume, volume);
}

int32_t ClampSlot(int32_t slot) {
  return std::clamp(slot, 0, TradingDay::kFiveMinuteSlots - 1);
}

float Average(float quantity, float count) {
  // A zero count yields 0 instead of dividing by zero.
  return count == 0 ? 0.0f : quantity / count;
}

void WidenRange(float value, float margin, float& top, bool& topChanged, float& bottom,
                bool& bottomChanged) {
  // The margin is added only when a value crosses a bound: top 100, value 101, margin 3 gives top
  // 104, so the next few points need no widening.
  if (value > top) {
    top = value + margin;
    topChanged = true;
  }
  if (value < bottom) {
    bottom = value - margin;
    bottomChanged = true;
  }
}

}  // namespace

void WidenFuturesRange(TradingDay& day, int32_t price) {
  const auto p = static_cast<uint32_t>(price);
  if (p > day.futuresTop) {
    day.futuresTop = p;
    day.futuresTopChanged = true;
  }
  // A bottom of 0 means no price yet, as with the buckets' low.
  if (day.futuresBottom == 0 || p < day.futuresBottom) {
    day.futuresBottom = p;
    day.futuresBottomChanged = true;
  }
}

void UpdateBuckets(TradingDay& day, int32_t price, int32_t volume, int32_t bucketTimeMs,
                   std::string_view tickTime) {
  // Truncating division would put a tick just before 08:45 into slot 0.
  if (bucketTimeMs < 0) return;
  // Traced: 125000 ms gives 125 s, minute bucket 2 and twenty-second bucket 6.
  const int32_t seconds = bucketTimeMs / 1000;
  const int32_t m = seconds / 60;
  const int32_t s = seconds / 20;

  if (m < TradingDay::kMinuteBuckets) {
    day.minuteIndex = m;
    _PriceBucket& bucket = day.minuteBuckets[static_cast<size_t>(m)];
    AddToBucket(bucket, price, volume);
    // The scale is rounded up to the next multiple of 500 above the volume: 1234 gives 1500, and
    // 1500 gives 2000.
    if (static_cast<int64_t>(bucket.volume) > day.minuteVolumeScale) {
      day.minuteVolumeScale =
          static_cast<uint32_t>((static_cast<int64_t>(bucket.volume) / 500 + 1) * 500);
      day.minuteVolumeScaleChanged = true;
    }
    // Set on every tick, so the bucket's close is the last price that fell in it.
    bucket.close = price;
  }
  if (s < TradingDay::kTwentySecondBuckets) {
    day.bucketIndex = s;
    _PriceBucket& bucket = day.twentySecondBuckets[static_cast<size_t>(s)];
    AddToBucket(bucket, price, volume);
    // Characters 4 and 5 of the tick time are read as the second; a time of four characters or
    // fewer gives 0.
    bucket.lastSecond = tickTime.size() > 4 ? ParseDecimal(tickTime.substr(4, 2)) : 0;
    bucket.close = price;
  }
}

void UpdateSpread(TradingDay& day, int32_t price) {
  // A day without index data (an imported day whose index file was not at
  // hand) has no spread: measuring the price against a reference of 0 would
  // show the whole price as one.
  if (day.indexCount <= 0) {
    day.spreadNow = 0;
    return;
  }
  const int32_t cursor = std::clamp(day.indexCursor, 0, TradingDay::kIndexCapacity);
  // Against the latest released record; an empty line has no value.
  const int32_t latest = PreviousIndexEntry(day, cursor);
  const float spread =
      latest < 0 ? static_cast<float>(static_cast<int64_t>(price) - day.indexReference)
                 : static_cast<float>(price) - day.indexRecords[static_cast<size_t>(latest)].value;
  day.spreadNow = spread;
  // Stored on the record at the cursor, the next one to be released, only when that record exists.
  if (cursor < day.indexCount) day.indexRecords[static_cast<size_t>(cursor)].spread = spread;
  // The maximum grows only once at least two records have been released.
  if (latest >= 0 && PreviousIndexEntry(day, latest) >= 0) {
    const float size = std::trunc(std::fabs(spread));
    if (size > day.spreadMax) {
      day.spreadMax = size;
      day.spreadMaxChanged = true;
    }
  }
}

int32_t IndexReleaseLimit(const TradingDay& day) {
  // Release stops at the smaller of the loaded count and the limit, and never past capacity.
  return std::clamp(std::min(day.indexCount, day.indexLimit), 0, TradingDay::kIndexCapacity);
}

bool ReleaseIndexRecord(TradingDay& day) {
  const int32_t i = day.indexCursor;
  if (i < 0 || i >= IndexReleaseLimit(day)) return false;
  auto& records = day.indexRecords;
  _IndexRecord& record = records[static_cast<size_t>(i)];
  if (record.blank) {
    // An empty line of the file is passed over: it has no value to show.
    day.indexCursor = i + 1;
    return true;
  }
  // The record released before this one, empty lines aside.
  const int32_t previous = PreviousIndexEntry(day, i);

  if (previous < 0) day.indexFirst = record.value;
  day.indexNow = record.value;
  day.indexTradeValue = record.tradeValue;
  // The trade value is cumulative, so the step is its difference from the previous record; the
  // first record takes its whole value.
  record.tradeValueStep =
      previous < 0 ? record.tradeValue
                   : record.tradeValue - records[static_cast<size_t>(previous)].tradeValue;

  if (previous >= 0) {
    // Slots follow the wall-clock minutes of the records themselves.
    const int32_t minute = record.time.size() > 2 ? ParseDecimal(record.time.substr(2, 2)) : 0;
    // Reaching the boundary minute moves to the next slot and steps the boundary by 5, wrapping at
    // 60: a boundary of 55 becomes 0.
    if (minute == day.nextBoundaryMinute) {
      day.fiveMinuteSlot = ClampSlot(day.fiveMinuteSlot + 1);
      day.nextBoundaryMinute += 5;
      if (day.nextBoundaryMinute >= 60) day.nextBoundaryMinute = 0;
    }
  }
  // Clamped again because the slot may not have moved since it was set elsewhere.
  day.fiveMinuteSlot = ClampSlot(day.fiveMinuteSlot);
  float& slotSum = day.indexFiveMinuteValue[static_cast<size_t>(day.fiveMinuteSlot)];
  slotSum += record.tradeValueStep;
  if (slotSum > day.indexVolumeScale) {
    // The scale is set 1000 above the new sum, so a few more steps fit before it changes again.
    day.indexVolumeScale = slotSum + 1000;
    day.indexVolumeScaleChanged = true;
  }

  WidenRange(day.indexNow, 3.0f, day.indexTop, day.indexTopChanged, day.indexBottom,
             day.indexBottomChanged);

  day.buyOrderAverage = Average(record.buyOrderQuantity, record.buyOrderCount);
  day.sellOrderAverage = Average(record.sellOrderQuantity, record.sellOrderCount);
  day.tradeAverage = Average(record.tradeQuantity, record.tradeCount);
  day.buyOrderQuantityNow = record.buyOrderQuantity;
  day.sellOrderQuantityNow = record.sellOrderQuantity;
  day.tradeQuantityNow = record.tradeQuantity;

  // A sector series that is absent or shorter has no value to show; its 0 must
  // not stretch the chart's range.
  if (i < day.electronicCount && !day.electronicRecords[static_cast<size_t>(i)].blank) {
    if (previous < 0) day.electronicFirst = day.electronicRecords[static_cast<size_t>(i)].value;
    day.electronicNow = day.electronicRecords[static_cast<size_t>(i)].value;
    WidenRange(day.electronicNow, 0.2f, day.electronicTop, day.electronicTopChanged,
               day.electronicBottom, day.electronicBottomChanged);
  }
  if (i < day.financialCount && !day.financialRecords[static_cast<size_t>(i)].blank) {
    if (previous < 0) day.financialFirst = day.financialRecords[static_cast<size_t>(i)].value;
    day.financialNow = day.financialRecords[static_cast<size_t>(i)].value;
    WidenRange(day.financialNow, 0.5f, day.financialTop, day.financialTopChanged,
               day.financialBottom, day.financialBottomChanged);
  }

  day.indexAdvanced = true;
  day.indexCursor = i + 1;
  return true;
}

}  // namespace kestrel
