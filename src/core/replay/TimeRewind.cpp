/*
 * Rewinds a paused replay to an earlier minute of the same day. BeginTimeRewind pauses the session
 * and hands the dialog the current time, CheckRewindTime validates the entered hour and minute
 * against the open, the close and that current minute, and RunTimeRewind then moves the day back
 * to the target. RunTimeRewind clears the buckets of the dropped minutes, sets the clock to the
 * target's offset, searches the tick and book cursors back, then rebuilds totals, index sums, bars
 * and stock rows before trimming the tick list and redrawing. Each step reports through optional
 * status and progress callbacks.
 */
#include "replay/TimeRewind.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "common/Clock.h"
#include "common/Decimal.h"
#include "panels/StockListModel.h"
#include "panels/TickListModel.h"
#include "replay/RewindBars.h"
#include "replay/SessionControl.h"
#include "replay/TickRelease.h"
#include "tradingday/DayFigures.h"
#include "tradingday/KLineUpkeep.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr int32_t kOpenMinute = 8 * 60 + 45;    // 08:45
constexpr int32_t kCloseMinute = 13 * 60 + 45;  // 13:45
constexpr int32_t kCashOpenMinute = 9 * 60;     // 09:00
// Progress runs in five steps with a fixed pause after each; the tick-list trim reports separately
// in ten slices.
constexpr int32_t kProgressSteps = 5;
constexpr uint32_t kProgressWaitMs = 200;
constexpr int32_t kRemovalSlices = 10;
// A target after this (as HHMMSS) shows each stock's record; before it the
// cash market has not traded.
constexpr int32_t kStocksShownAfter = 90099;

std::string TwoDigits(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The line's leading HHMMSS read as a number, so times compare as integers.
int32_t SecondKeyNumber(std::string_view line) {
  return ParseDecimal(line.substr(0, 6));
}

// Index of the first of lines[0, end) whose second key is at least `target`,
// by binary search; `end` when there is none.
int32_t FirstAtOrAfter(const std::vector<std::string>& lines, int32_t end, int32_t target) {
  int32_t low = 0;
  // The search stops at the old cursor, so the result never lies past the ticks already released;
  // it needs the lines sorted by time.
  int32_t high = std::clamp(end, 0, static_cast<int32_t>(lines.size()));
  const int32_t none = high;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (SecondKeyNumber(lines[static_cast<size_t>(mid)]) < target)
      low = mid + 1;
    else
      high = mid;
  }
  return low < none ? low : none;
}

// Clears buckets [from, to), clamped to the array.
template <size_t N>
void ClearBuckets(std::array<_PriceBucket, N>& buckets, int32_t from, int32_t to) {
  // Both ends are clamped, so an out-of-range span clears only its part inside the array, or
  // nothing when it lies wholly outside.
  const auto first = static_cast<size_t>(std::clamp<int32_t>(from, 0, static_cast<int32_t>(N)));
  const auto last = static_cast<size_t>(std::clamp<int32_t>(to, 0, static_cast<int32_t>(N)));
  for (size_t i = first; i < last; ++i) buckets[i] = _PriceBucket{};
}

int32_t ClampSlot(int32_t slot) {
  return std::clamp(slot, 0, TradingDay::kFiveMinuteSlots - 1);
}

// Totals and ranges of the ticks still released; the day bar follows them.
void RewindTotals(ReplayContext& ctx) {
  TradingDay& day = ctx.day;
  int64_t total = 0;
  // Top and bottom start at the open price; with no tick released the total is zero and both equal
  // the open.
  int32_t top = day.openPrice;
  int32_t bottom = day.openPrice;
  const int32_t end = std::min(day.tickCursor, static_cast<int32_t>(day.tickLines.size()));
  for (int32_t i = 0; i < end; ++i) {
    const TickFields tick = ParseTickLine(day.tickLines[static_cast<size_t>(i)]);
    const int32_t price = ParseDecimal(tick.price);
    total += ParseDecimal(tick.volume);
    top = std::max(top, price);
    bottom = std::min(bottom, price);
  }
  day.totalVolume =
      static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
  day.futuresTop = static_cast<uint32_t>(top);
  day.futuresBottom = static_cast<uint32_t>(bottom);
  ctx.tickList.SetRunningTotal(day.totalVolume);

  KLineSeries& days = day.dayBars;
  // Only a bar beyond the history bars is today's; with none beyond history the day bar is left
  // alone.
  if (static_cast<int64_t>(days.bars.size()) > std::max(days.historyCount, 0)) {
    _KLINEDATA& bar = days.bars.back();
    bar.high = day.futuresTop;
    bar.low = day.futuresBottom;
    bar.volume = static_cast<uint32_t>(day.totalVolume);
  }
}

// The index cursor on the target's minute and the five-minute sums up to it.
void RewindIndex(TradingDay& day, std::string_view target) {
  const int32_t limit = IndexReleaseLimit(day);
  int32_t cursor = 0;
  // The cursor lands on the first record in the target's HHMM minute; with no such record it stays
  // at 0.
  for (int32_t i = 0; i < limit; ++i) {
    if (std::string_view(day.indexRecords[static_cast<size_t>(i)].time).substr(0, 4) ==
        target.substr(0, 4)) {
      cursor = i;
      break;
    }
  }
  day.indexCursor = cursor;

  // A five-minute slot holds 20 records with fine data, 5 otherwise; for cursor 47 at 20 per slot,
  // slot is 2 and rest 7, so the slot's sum covers records 40 to 46 and every later slot is
  // zeroed.
  const int32_t per = day.fineIndexData ? 20 : 5;
  int32_t slot = cursor / per;
  const int32_t rest = cursor % per;
  float sum = 0;
  for (int32_t i = slot * per; i < slot * per + rest && i < TradingDay::kIndexCapacity; ++i)
    sum += day.indexRecords[static_cast<size_t>(i)].tradeValueStep;
  const int32_t written = ClampSlot(slot);
  day.indexFiveMinuteValue[static_cast<size_t>(written)] = sum;
  for (int32_t k = written + 1; k < TradingDay::kFiveMinuteSlots; ++k)
    day.indexFiveMinuteValue[static_cast<size_t>(k)] = 0;
  // A cursor exactly on a slot's start leaves the previous slot current: cursor 40 gives slot 1.
  if (rest == 0) --slot;
  day.fiveMinuteSlot = ClampSlot(slot);
  // The next slot begins at the records' next five-minute mark (slots count
  // from 09:00), so the slots after the target are not merged.
  day.nextBoundaryMinute = (day.fiveMinuteSlot + 1) * 5 % 60;
}

void RewindStocks(ReplayContext& ctx, int32_t target) {
  TradingDay& day = ctx.day;
  const int32_t stocks = std::clamp(day.stockCount, 0, TradingDay::kStockCapacity);
  day.stockDue = {};
  for (int32_t s = 0; s < stocks; ++s) {
    _StockInfo& stock = day.stocks[static_cast<size_t>(s)];
    const auto& records = stock.records;
    if (records.empty()) continue;
    // The cursor moves to the first record after the target; the records must be sorted by time,
    // and a stock whose records all lie at or before the target keeps its cursor.
    const auto after = std::upper_bound(
        records.begin(), records.end(), target,
        [](int32_t t, const _StockRecord& r) { return t < SecondKeyNumber(r.time); });
    if (after != records.end()) stock.cursor = static_cast<int32_t>(after - records.begin());
  }
  // Before the cash market trades, the rows lose their quotes instead of showing a record.
  if (target <= kStocksShownAfter) {
    ctx.stockList.ClearQuoteTexts();
    return;
  }
  for (int32_t s = 0; s < stocks; ++s) {
    const _StockInfo& stock = day.stocks[static_cast<size_t>(s)];
    if (stock.records.empty()) continue;
    const auto count = static_cast<int32_t>(stock.records.size());
    // The row shows the record just before the cursor, clamped so a cursor of 0 shows the first
    // one.
    const int32_t shown = std::clamp(stock.cursor - 1, 0, count - 1);
    ctx.stockList.ApplyRecord(stock, stock.records[static_cast<size_t>(shown)]);
  }
}

// Before the cash open the index figures go back to their values at load.
void ResetIndexFigures(TradingDay& day) {
  day.indexCursor = 0;
  day.indexTop = static_cast<float>(day.indexReference) + 60;
  day.indexBottom = static_cast<float>(day.indexReference) - 60;
  day.indexVolumeScale = 2000;
  day.indexNow = 0;
  day.indexFirst = 0;
  day.indexTradeValue = 0;
  day.spreadMax = 0;
  day.buyOrderAverage = day.sellOrderAverage = day.tradeAverage = 0;
  day.buyOrderQuantityNow = day.sellOrderQuantityNow = day.tradeQuantityNow = 0;
}

}  // namespace

// The pause stops heartbeats from releasing ticks while the dialog is open; the minute returned is
// what CheckRewindTime compares against.
RewindDialogStart BeginTimeRewind(ReplayContext& ctx) {
  PauseSession(ctx);
  RewindDialogStart start;
  start.currentTimeText = "交易時間　" + SecondKeyText(ctx.day.currentSecond);
  start.currentMinute = MinutesOfDay(ctx.day.currentSecond);
  return start;
}

RewindCheck CheckRewindTime(std::string_view hourText, std::string_view minuteText,
                            int32_t currentMinute) {
  RewindCheck check;
  check.hour = ParseDecimal(hourText);
  check.minute = ParseDecimal(minuteText);
  check.hourText = TwoDigits(check.hour);
  check.minuteText = TwoDigits(check.minute);
  // The checks run in order and keep only the first failing message: 08:45 fails as not after the
  // open, and a target at or past the current minute fails before the close is checked.
  const int64_t g = int64_t{check.hour} * 60 + check.minute;
  if (check.hour < 8 || check.hour > 13)
    check.message = "小時必須介於8-13時";
  else if (check.minute < 0 || check.minute >= 60)
    check.message = "分鐘必須介於0-59分";
  else if (g <= kOpenMinute)
    check.message = "時間必須>開盤時間";
  else if (g >= currentMinute)
    check.message = "時間必須<目前時間";
  else if (g > kCloseMinute)
    check.message = "時間必須<收盤時間";
  check.ok = check.message.empty();
  return check;
}

void RunTimeRewind(ReplayContext& ctx, Sleeper& sleeper, int32_t hour, int32_t minute,
                   int32_t currentMinute, const RewindProgress& report) {
  TradingDay& day = ctx.day;
  ReplayClock& clock = ctx.clock;
  auto status = [&report](const char* text) {
    if (report.status) report.status(text);
  };
  auto progress = [&report, &sleeper](int32_t position) {
    if (report.progress) report.progress(position, kProgressSteps);
    sleeper.SleepMs(kProgressWaitMs);
  };
  // The target minute and current minute of the day, e.g. 10:05 gives 605.
  const int32_t g = hour * 60 + minute;
  const int32_t c = currentMinute;
  if (report.progress) report.progress(0, kProgressSteps);

  // Every bucket of the minutes g to c.
  ClearBuckets(day.twentySecondBuckets, 3 * g - 1575, 3 * c - 1572);
  ClearBuckets(day.minuteBuckets, g - kOpenMinute, c - kOpenMinute + 1);
  // The bucket indexes restart at the target so the next released ticks fill the buckets just
  // cleared.
  day.bucketIndex = 3 * g - 1575;
  day.minuteIndex = g - kOpenMinute;

  char target[32];
  // The target as HHMM00: hour 10 and minute 5 give "100500", read as 100500.
  std::snprintf(target, sizeof target, "%02d%02d00", hour, minute);
  const int32_t targetNumber = ParseDecimal(target);
  clock.lastBatchOffset = TickTimeToOffset(target);
  // A negative offset counts as 0 real time at the current speed.
  clock.realElapsed = static_cast<uint32_t>(std::max(clock.lastBatchOffset, 0) / SpeedOf(clock));

  status("正在回溯期貨價格");
  day.tickCursor = FirstAtOrAfter(day.tickLines, day.tickCursor, targetNumber);
  if (day.hasRealBook) {
    status("正在回溯最佳五檔");
    day.bookCursor = FirstAtOrAfter(day.bookLines, day.bookCursor, targetNumber);
  }

  progress(1);
  status("正在回溯期貨總量");
  // Totals must follow the tick cursor's move, since they sum only the ticks before it.
  RewindTotals(ctx);
  RewindIndex(day, target);

  progress(2);
  status("正在回溯5分鐘K線");
  RewindLongBars(day, ctx.views, 5, g);

  progress(3);
  status("正在回溯30分鐘K線");
  RewindLongBars(day, ctx.views, 30, g);

  progress(4);
  status("正在回溯1分鐘K線");
  RewindMinuteBars(day, ctx.views, g);

  progress(5);
  // The minute before the target, so that the next tick starts a new bar.
  day.currentMinute = TwoDigits((g - 1) / 60) + TwoDigits((g - 1) % 60);

  status("正在回溯權值股資料");
  RewindStocks(ctx, targetNumber);

  status("正在回溯交易明細");
  // Rows from the target on are removed; each tenth reports progress and pumps events so the
  // window stays responsive.
  ctx.tickList.RemoveRowsFrom(targetNumber, [&report](int32_t tenth) {
    if (report.progress) report.progress(tenth, kRemovalSlices);
    if (report.processEvents) report.processEvents();
  });

  ctx.sink.InvalidateCharts();
  if (g < kCashOpenMinute) ResetIndexFigures(day);
  ctx.sink.RedrawMarketSummary();
  ctx.sink.RedrawBestFive();

  day.currentSecond = target;
  clock.clockText = TwoDigits(hour) + ":" + TwoDigits(minute) + ":00";
  // The text is marked unknown so the next heartbeat remakes it from the clock.
  clock.clockTextKnown = false;
  ctx.sink.ClockTextChanged(clock.clockText);
}

}  // namespace kestrel
