/*
 * Tests the per-day figure updates on a TradingDay: widening the futures range, filling minute and
 * twenty-second price buckets from tick times, and releasing index records one at a time.
 * Releasing a record moves the running index, its range, amounts, averages and five-minute slots.
 * The tests also check the spread between the futures price and the index. Each test starts from
 * ResetForOpen or from DayWithIndex, calls the free functions, and then reads fields directly.
 * Order matters because UpdateSpread measures against the latest released non-blank record, or
 * against indexReference before any release, so tests interleave ReleaseIndexRecord and
 * UpdateSpread.
 */
#include "tradingday/DayFigures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// The first price after ResetForOpen sets both bounds and raises both change flags; after that, a
// lower price moves only the bottom.
TEST(DayFigures, FirstPriceAfterOpenSetsBothFuturesBounds) {
  TradingDay day;
  day.ResetForOpen();
  WidenFuturesRange(day, 8002);
  EXPECT_EQ(day.futuresTop, 8002u);
  EXPECT_EQ(day.futuresBottom, 8002u);
  EXPECT_TRUE(day.futuresTopChanged);
  EXPECT_TRUE(day.futuresBottomChanged);

  // The flags are cleared here so the checks that follow see only what the next call changed.
  day.futuresTopChanged = day.futuresBottomChanged = false;
  WidenFuturesRange(day, 8001);
  EXPECT_EQ(day.futuresTop, 8002u);
  EXPECT_EQ(day.futuresBottom, 8001u);
  EXPECT_FALSE(day.futuresTopChanged);
  EXPECT_TRUE(day.futuresBottomChanged);
}

// The scale starts at 1000 and moves only when the bucket volume exceeds it, then to the next
// multiple of 500 above that volume: 1001 gives 1500, and 1500 against 1000 gives 2000. In the
// last case, 1000 + 1 = 1001 raises the scale to 1500, and the later total of exactly 1500 leaves
// it there.
TEST(DayFigures, MinuteVolumeScaleRisesToTheNextMultipleOf500) {
  struct Case {
    std::vector<int32_t> volumes;
    uint32_t scale;
    bool changed;
  };
  const Case cases[] = {
      {{999}, 1000, false}, {{1000}, 1000, false},    {{1001}, 1500, true},
      {{1500}, 2000, true}, {{600, 401}, 1500, true}, {{1000, 1, 499}, 1500, true},
  };
  for (const auto& c : cases) {
    TradingDay day;
    day.ResetForOpen();
    // Every tick in a case uses the same time, so the volumes add up in one minute bucket.
    for (int32_t v : c.volumes) UpdateBuckets(day, 8000, v, 61000, "08460100");
    // The vector size identifies the failing case in the message.
    EXPECT_EQ(day.minuteVolumeScale, c.scale) << c.volumes.size();
    EXPECT_EQ(day.minuteVolumeScaleChanged, c.changed);
  }
}

// 09:00 is 15 minutes, or 45 twenty-second slots, after 08:45, so all three ticks land in minute
// 15 and slot 45. Volume sums to 3 + 2 + 1 = 6, high and low come from the first two prices, and
// close is the last price.
TEST(DayFigures, BucketsTakeHighLowCloseVolumeAndSecond) {
  TradingDay day;
  day.ResetForOpen();
  // 09:00:01.25 at speed 32: the offset 901250 rounded down to 901248.
  const int32_t t = TickTimeToReal("09000125", 32) * 32;
  UpdateBuckets(day, 8002, 3, t, "09000125");
  UpdateBuckets(day, 7999, 2, t, "09000125");
  // Five thousand offset units later is still inside the same minute and twenty-second slot.
  UpdateBuckets(day, 8000, 1, t + 5000, "09000630");
  EXPECT_EQ(day.minuteIndex, 15);
  EXPECT_EQ(day.bucketIndex, 45);
  const _PriceBucket& m = day.minuteBuckets[15];
  EXPECT_EQ(m.high, 8002u);
  EXPECT_EQ(m.low, 7999u);
  EXPECT_EQ(m.close, 8000);
  EXPECT_EQ(m.volume, 6);
  EXPECT_EQ(m.lastSecond, 0);
  const _PriceBucket& s = day.twentySecondBuckets[45];
  EXPECT_EQ(s.volume, 6);
  EXPECT_EQ(s.lastSecond, 6);
}

// The rounded offset of 08:46:00.01 is exactly 60000, which is minute 1 after the 08:45 start.
TEST(DayFigures, TickLandsInTheBucketOfItsRoundedTime) {
  TradingDay day;
  day.ResetForOpen();
  const int32_t t = TickTimeToReal("08460001", 32) * 32;  // offset 60010 -> 60000
  EXPECT_EQ(t, 60000);
  UpdateBuckets(day, 8000, 1, t, "08460001");
  EXPECT_EQ(day.minuteIndex, 1);
  EXPECT_EQ(day.minuteBuckets[1].volume, 1);
}

TEST(DayFigures, TicksWithoutASlotLeaveTheBucketsAlone) {
  struct Case {
    const char* time;
    bool minute;
    bool twentySecond;
  };
  const Case cases[] = {
      {"08445990", false, false},  // before 08:45
      {"13481900", true, true},    // last 20-second slot (909)
      {"13482000", true, false},   // past the 20-second slots
      {"13545999", true, false},   // last minute slot (309)
      {"13550000", false, false},  // past both
  };
  for (const auto& c : cases) {
    TradingDay day;
    day.ResetForOpen();
    // -7 marks the indexes as untouched, so the checks can tell whether UpdateBuckets wrote a slot
    // index at all.
    day.minuteIndex = -7;
    day.bucketIndex = -7;
    // These ticks use the unrounded TickTimeToOffset, unlike the bucket tests above.
    UpdateBuckets(day, 8000, 1, TickTimeToOffset(c.time), c.time);
    int32_t minuteVolume = 0, twentyVolume = 0;
    for (const auto& b : day.minuteBuckets) minuteVolume += b.volume;
    for (const auto& b : day.twentySecondBuckets) twentyVolume += b.volume;
    EXPECT_EQ(minuteVolume, c.minute ? 1 : 0) << c.time;
    EXPECT_EQ(twentyVolume, c.twentySecond ? 1 : 0) << c.time;
    EXPECT_EQ(day.minuteIndex != -7, c.minute) << c.time;
    EXPECT_EQ(day.bucketIndex != -7, c.twentySecond) << c.time;
  }
}

// Builds a day with reference 8000, the full capacity as limit, and count records at values 8010 +
// i. Trade values are cumulative (100, 200, 300 and so on), so each step is 100. The index range
// is preset to 7940..8060, and ResetForOpen is not called.
TradingDay DayWithIndex(int32_t count) {
  TradingDay day;
  day.indexReference = 8000;
  day.indexLimit = TradingDay::kIndexCapacity;
  day.indexCount = count;
  for (int32_t i = 0; i < count; ++i) {
    auto& r = day.indexRecords[static_cast<size_t>(i)];
    // For i below 100 this yields times such as "09010500", where the record number sits in the
    // seconds digits.
    r.time = "0901" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "00";
    r.value = 8010.0f + static_cast<float>(i);
    r.tradeValue = 100.0f * static_cast<float>(i + 1);
  }
  day.indexTop = 8060;
  day.indexBottom = 7940;
  return day;
}

// An empty line of the index file is kept in its place but never released as
// a value: the index, its range, the spread and the amounts pass over it.
TEST(DayFigures, EmptyIndexLineIsPassedOver) {
  TradingDay day = DayWithIndex(3);
  day.indexRecords[1] = _IndexRecord{};
  day.indexRecords[1].time = "00";
  day.indexRecords[1].blank = true;
  ASSERT_TRUE(ReleaseIndexRecord(day));
  // Cleared so the next release shows that a blank record does not set it again.
  day.indexAdvanced = false;
  ASSERT_TRUE(ReleaseIndexRecord(day));  // the empty line
  EXPECT_EQ(day.indexCursor, 2);
  EXPECT_FALSE(day.indexAdvanced);
  EXPECT_EQ(day.indexNow, 8010.0f);
  EXPECT_EQ(day.indexBottom, 7940.0f);
  UpdateSpread(day, 8020);
  // This is 8020 against 8010.
  EXPECT_EQ(day.spreadNow, 10);  // against the record before the empty line
  ASSERT_TRUE(ReleaseIndexRecord(day));
  EXPECT_EQ(day.indexNow, 8012.0f);
  // The step skips the blank record and is taken from record 0's 100.
  EXPECT_EQ(day.indexRecords[2].tradeValueStep, 200.0f);  // 300 after 100
  UpdateSpread(day, 8020);
  EXPECT_EQ(day.spreadNow, 8);
  EXPECT_EQ(day.spreadMax, 8);  // two values are out
}

// With nothing released, the spread is 8030 - 8000 = 30 against indexReference and is stored in
// record 0, the record at the cursor.
TEST(DayFigures, SpreadBeforeTheFirstIndexRecordUsesTheReference) {
  TradingDay day = DayWithIndex(3);
  UpdateSpread(day, 8030);
  EXPECT_EQ(day.spreadNow, 30);
  EXPECT_EQ(day.indexRecords[0].spread, 30);
  EXPECT_EQ(day.spreadMax, 0);  // untouched until two records are out
}

// With no reference and no records, the spread is forced to 0, even over the earlier 5.
TEST(DayFigures, ADayWithoutIndexHasNoSpread) {
  TradingDay day = DayWithIndex(0);
  day.indexReference = 0;
  day.spreadNow = 5;
  UpdateSpread(day, 17210);
  EXPECT_EQ(day.spreadNow, 0);
  EXPECT_EQ(day.spreadMax, 0);
  EXPECT_FALSE(day.spreadMaxChanged);
}

// The spread is stored in the record at the cursor. spreadMax ignores the -20 taken at cursor 1
// and first moves to 24 (8035 - 8011) at cursor 2.
TEST(DayFigures, SpreadMaxMovesOnlyOnceTwoRecordsAreReleased) {
  TradingDay day = DayWithIndex(3);
  ASSERT_TRUE(ReleaseIndexRecord(day));
  UpdateSpread(day, 7990);  // against 8010: -20
  EXPECT_EQ(day.spreadNow, -20);
  EXPECT_EQ(day.indexRecords[1].spread, -20);
  EXPECT_EQ(day.spreadMax, 0);
  ASSERT_TRUE(ReleaseIndexRecord(day));
  UpdateSpread(day, 8035);  // against 8011: 24
  EXPECT_EQ(day.spreadMax, 24);
  EXPECT_TRUE(day.spreadMaxChanged);
}

// After the only record is released the cursor equals the count, so the spread is computed (8020 -
// 8010) but not written; the planted 99 proves nothing went past the last record.
TEST(DayFigures, SpreadAfterTheLastRecordIsNotStored) {
  TradingDay day = DayWithIndex(1);
  ASSERT_TRUE(ReleaseIndexRecord(day));
  day.indexRecords[1].spread = 99;
  UpdateSpread(day, 8020);
  EXPECT_EQ(day.spreadNow, 10);
  EXPECT_EQ(day.indexRecords[1].spread, 99);
}

// The averages divide quantity by count: buy 10 / 4 = 2.5, and trade 20 / 5 = 4. The zero sell
// count yields 0. The electronic series is read at the same cursor, so record 1 brings 301.5,
// which lifts its top from 301.
TEST(DayFigures, IndexReleaseFillsTheFiguresOfTheRecord) {
  TradingDay day = DayWithIndex(2);
  auto& r = day.indexRecords[1];
  r.buyOrderCount = 4;
  r.buyOrderQuantity = 10;
  r.sellOrderCount = 0;  // no division by zero
  r.sellOrderQuantity = 7;
  r.tradeCount = 5;
  r.tradeQuantity = 20;
  r.value = 8070;
  day.electronicCount = 2;
  day.electronicRecords[0].value = 300;
  day.electronicRecords[1].value = 301.5f;
  day.electronicTop = 301;
  day.electronicBottom = 299;

  ASSERT_TRUE(ReleaseIndexRecord(day));
  EXPECT_EQ(day.indexFirst, 8010);
  EXPECT_EQ(day.indexRecords[0].tradeValueStep, 100);
  EXPECT_EQ(day.electronicFirst, 300);
  ASSERT_TRUE(ReleaseIndexRecord(day));
  EXPECT_EQ(day.indexNow, 8070);
  EXPECT_EQ(day.indexTradeValue, 200);
  EXPECT_EQ(day.indexRecords[1].tradeValueStep, 100);
  EXPECT_EQ(day.indexTop, 8073);
  EXPECT_TRUE(day.indexTopChanged);
  EXPECT_EQ(day.buyOrderAverage, 2.5f);
  EXPECT_EQ(day.sellOrderAverage, 0);
  EXPECT_EQ(day.tradeAverage, 4);
  EXPECT_EQ(day.sellOrderQuantityNow, 7);
  EXPECT_EQ(day.electronicNow, 301.5f);
  EXPECT_FLOAT_EQ(day.electronicTop, 301.7f);
  EXPECT_TRUE(day.indexAdvanced);
  EXPECT_EQ(day.indexCursor, 2);
  // A release past the end returns false and leaves the cursor at the count.
  EXPECT_FALSE(ReleaseIndexRecord(day));
  EXPECT_EQ(day.indexCursor, 2);
}

// No financial records are set up, so releasing index record 0 must leave the preset financial
// range and its flag alone.
TEST(DayFigures, AbsentSectorSeriesKeepsItsRange) {
  TradingDay day = DayWithIndex(1);
  day.financialTop = 904;
  day.financialBottom = 896;
  ASSERT_TRUE(ReleaseIndexRecord(day));
  EXPECT_EQ(day.financialBottom, 896);
  EXPECT_FALSE(day.financialBottomChanged);
}

TEST(DayFigures, FiveMinuteSlotsFollowTheRecordMinutes) {
  TradingDay day;
  day.ResetForOpen();
  const char* times[] = {"09000000", "09040000", "09050000", "09070000", "09100000"};
  day.indexCount = 5;
  day.indexLimit = TradingDay::kIndexCapacity;
  for (size_t i = 0; i < 5; ++i) {
    day.indexRecords[i].time = times[i];
    day.indexRecords[i].tradeValue = 1000.0f * static_cast<float>(i + 1);
  }
  // This makes the last step 6500 - 4000 = 2500 instead of 1000.
  day.indexRecords[4].tradeValue = 6500;
  // Slot 0 holds the first two steps (1000 + 1000), slot 1 the next two, slot 2 the last.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(ReleaseIndexRecord(day));
  EXPECT_EQ(day.indexFiveMinuteValue[0], 2000);
  EXPECT_EQ(day.indexFiveMinuteValue[1], 2000);
  EXPECT_EQ(day.indexFiveMinuteValue[2], 2500);
  EXPECT_EQ(day.fiveMinuteSlot, 2);
  // The last record at minute 10 opened slot 2, so the next boundary is minute 15.
  EXPECT_EQ(day.nextBoundaryMinute, 15);
  // A sum of exactly 2000 left the scale; 2500 raised it.
  EXPECT_EQ(day.indexVolumeScale, 3500);
  EXPECT_TRUE(day.indexVolumeScaleChanged);
}

TEST(DayFigures, FiveMinuteSlotStaysWithinTheArray) {
  TradingDay day;
  day.ResetForOpen();
  day.indexLimit = TradingDay::kIndexCapacity;
  // Every record crosses a boundary: 70 records walk past the 55 slots.
  const int n = 70;
  day.indexCount = n;
  int minute = 0;
  for (int i = 0; i < n; ++i) {
    char time[9];
    std::snprintf(time, sizeof time, "09%02d0000", minute);
    day.indexRecords[static_cast<size_t>(i)].time = time;
    day.indexRecords[static_cast<size_t>(i)].tradeValue = static_cast<float>(i + 1);
    // Minutes wrap modulo 60, so every record lands on a new five-minute mark.
    minute = (minute + 5) % 60;
  }
  for (int i = 0; i < n; ++i) ASSERT_TRUE(ReleaseIndexRecord(day));
  // Once the slots run out, the slot index stays at the last one and later steps add into it,
  // hence more than the single step of 1.
  EXPECT_EQ(day.fiveMinuteSlot, TradingDay::kFiveMinuteSlots - 1);
  EXPECT_GT(day.indexFiveMinuteValue[TradingDay::kFiveMinuteSlots - 1], 1.0f);
}

// IndexReleaseLimit is the smaller of indexLimit and indexCount: 271 with 300 records, and 100
// once the count drops to 100.
TEST(DayFigures, OlderDaysReleaseAtMost271Records) {
  TradingDay day = DayWithIndex(300);
  day.indexLimit = 271;
  EXPECT_EQ(IndexReleaseLimit(day), 271);
  int released = 0;
  while (ReleaseIndexRecord(day)) ++released;
  EXPECT_EQ(released, 271);
  day.indexCount = 100;
  EXPECT_EQ(IndexReleaseLimit(day), 100);
}

}  // namespace
}  // namespace kestrel
