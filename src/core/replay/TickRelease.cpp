#include "replay/TickRelease.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "app/AppSettings.h"
#include "charts/Indicators.h"
#include "common/Clock.h"
#include "common/Decimal.h"
#include "panels/StockListModel.h"
#include "panels/TickListModel.h"
#include "replay/SessionControl.h"
#include "trading/OrderMatcher.h"
#include "trading/TradeContext.h"
#include "tradingday/DayFigures.h"
#include "tradingday/KLineUpkeep.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

// An index record without a time is never due during the day.
constexpr std::string_view kNeverDue = "23000000";
// The lag rule looks at most once per this many real ms.
constexpr uint32_t kLagCheckPeriod = 100;
// Behind by more than this many real ms counts as lagging.
constexpr int64_t kLagLimit = 1000;
// Stock records within this many seconds after a shown one are passed over.
constexpr uint32_t kStockBurstSeconds = 3;

std::string_view Between(std::string_view line, size_t from, size_t to) {
  if (from == std::string_view::npos) return {};
  if (to == std::string_view::npos) return line.substr(from + 1);
  return line.substr(from + 1, to - from - 1);
}

size_t NextComma(std::string_view line, size_t after) {
  return after == std::string_view::npos ? after : line.find(',', after + 1);
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// One released tick, in the order the panes and the matcher rely on.
// `batchOffset` is the offset of the batch's first tick; `clockText` the
// clock of the heartbeat, which stamps its fills.
void ReleaseOneTick(ReplayContext& ctx, const KLineContext& kline, std::string_view line,
                    const TradingDay::TickRecord& record, std::string_view batchTime,
                    int32_t batchOffset, int32_t bucketTime, const std::string& clockText,
                    ReleaseMode mode) {
  TradingDay& day = ctx.day;
  const int32_t speed = SpeedOf(ctx.clock);
  const bool heartbeat = mode == ReleaseMode::Heartbeat;

  day.currentSecond.assign(batchTime.substr(0, 6));
  ctx.clock.lastBatchOffset = batchOffset;

  const std::string_view time = line.substr(0, 8);
  const std::string_view secondKey = time.substr(0, 6);
  TickListModel::TickTexts texts{secondKey};
  texts.bidValue = record.bid;
  texts.askValue = record.ask;
  texts.priceValue = record.price;
  texts.volumeValue = record.volume;
  texts.knownPlain = record.plain;
  if (!record.plain) {
    const TickFields tick = ParseTickLine(line);
    texts.bid = tick.bid;
    texts.ask = tick.ask;
    texts.price = tick.price;
    texts.volume = tick.volume;
  }
  ctx.tickList.InsertTickRow(day, texts, heartbeat && speed <= 4);

  const int32_t price = texts.priceValue;
  const int32_t volume = texts.volumeValue;
  day.lastPrice = price;
  day.bidPrice = texts.bidValue;
  day.askPrice = texts.askValue;
  day.lastVolume = volume;

  const std::string_view minuteKey = time.substr(0, 4);
  if (day.openPrice == 0) {
    AppendFirstBars(kline, price, volume, minuteKey);
  } else if (minuteKey != day.currentMinute) {
    StartNewMinute(kline, minuteKey, SecondKeyText(secondKey), price, volume);
    UpdateDayBar(kline, price, volume);
  } else {
    UpdateMinuteBars(kline, price, volume);
    UpdateDayBar(kline, price, volume);
  }

  WidenFuturesRange(day, price);
  UpdateSpread(day, price);
  UpdateBuckets(day, price, volume, bucketTime, time);

  if (heartbeat) {
    MatchAtTrade(ctx.trade, clockText);
    FireTriggers(ctx.trade, clockText);
  }
  day.tickAdvanced = true;
}

// Whatever a line holds, read through the general parsers.
TradingDay::TickRecord ReadTickLine(std::string_view line) {
  const TickFields f = ParseTickLine(line);
  TradingDay::TickRecord r;
  r.offset = TickTimeToOffset(f.time);
  r.bid = ParseDecimal(f.bid);
  r.ask = ParseDecimal(f.ask);
  r.price = ParseDecimal(f.price);
  r.volume = ParseDecimal(f.volume);
  r.plain = TickTextsArePlain(
      {f.SecondKey(), f.bid, f.ask, f.price, f.volume, r.bid, r.ask, r.price, r.volume});
  return r;
}

// The recorded form, "HHMMSScc" and four numbers of one to nine digits
// without leading zeros, read in one pass; false for anything else. Gives
// what ReadTickLine gives for such a line.
bool ReadPlainTickLine(std::string_view line, TradingDay::TickRecord& r) {
  if (line.size() < 9 || line[8] != ',') return false;
  int32_t time[8];
  for (size_t i = 0; i < 8; ++i) {
    time[i] = static_cast<unsigned char>(line[i] - '0');
    if (time[i] > 9) return false;
  }
  const int64_t seconds = (time[0] * 10 + time[1]) * 3600 + (time[2] * 10 + time[3]) * 60 +
                          time[4] * 10 + time[5] - kReplayOriginSeconds;
  r.offset = static_cast<int32_t>(seconds * 1000 + (time[6] * 10 + time[7]) * 10);
  int32_t* const fields[] = {&r.bid, &r.ask, &r.price, &r.volume};
  size_t at = 9;
  for (size_t f = 0; f < 4; ++f) {
    const size_t start = at;
    int32_t value = 0;
    while (at < line.size() && line[at] != ',') {
      const auto digit = static_cast<unsigned char>(line[at] - '0');
      if (digit > 9) return false;
      value = value * 10 + digit;
      if (++at - start > 9) return false;
    }
    const size_t length = at - start;
    if (length == 0 || (length > 1 && line[start] == '0')) return false;
    // The volume is the rest of the line: no comma after it.
    if ((f < 3) != (at < line.size())) return false;
    *fields[f] = value;
    ++at;
  }
  r.plain = true;
  return true;
}

using DueEntry = std::pair<int32_t, int32_t>;  // (due offset, stock)

// The stock's record at the cursor read once per record; its volume raises
// the scale whether the record is due or not. Null once the stock is done.
const _StockRecord* ReadDue(_StockInfo& stock) {
  const _StockRecord* at = RecordAtCursor(stock);
  if (at == nullptr) return nullptr;
  if (stock.dueRecord != at) {
    stock.dueRecord = at;
    stock.dueOffset = stock.timeMemo(at->time);
    stock.dueVolume = stock.volumeMemo(at->volume);
  }
  stock.volumeScale = std::max(stock.volumeScale, stock.dueVolume);
  return at;
}

// Shows a due record and passes over the burst that follows it, but never
// past the last record: that one is shown too, then the stock is done.
void ShowDue(ReplayContext& ctx, int32_t s) {
  _StockInfo& stock = ctx.day.stocks[static_cast<size_t>(s)];
  const _StockRecord& record = *stock.dueRecord;
  const auto count = static_cast<int32_t>(stock.records.size());
  const int32_t c = std::max(stock.cursor, 0);
  const auto base = static_cast<uint32_t>(SecondsOfDay(record.time));
  int32_t n = 0;
  for (int32_t j = c; j + 1 < count;) {
    ++n;
    ++j;
    const auto at = static_cast<uint32_t>(SecondsOfDay(stock.records[static_cast<size_t>(j)].time));
    if (at - base > kStockBurstSeconds) break;
  }
  if (n == 0) n = 1;
  ShowStockRecord(ctx, s, record);
  stock.cursor = c + n;
}

}  // namespace

TickFields ParseTickLine(std::string_view line) {
  TickFields f;
  f.time = line.substr(0, 8);
  const size_t c1 = line.find(',');
  const size_t c2 = NextComma(line, c1);
  const size_t c3 = NextComma(line, c2);
  const size_t c4 = NextComma(line, c3);
  f.bid = Between(line, c1, c2);
  f.ask = c2 == std::string_view::npos ? std::string_view() : Between(line, c2, c3);
  f.price = c3 == std::string_view::npos ? std::string_view() : Between(line, c3, c4);
  f.volume = c4 == std::string_view::npos ? std::string_view() : line.substr(c4 + 1);
  return f;
}

void BuildTickRecords(TradingDay& day) {
  day.tickRecords.clear();
  day.tickRecords.resize(day.tickLines.size());
  std::string_view previousKey;
  for (size_t i = 0; i < day.tickLines.size(); ++i) {
    const std::string_view line = day.tickLines[i];
    TradingDay::TickRecord& r = day.tickRecords[i];
    if (!ReadPlainTickLine(line, r)) r = ReadTickLine(line);
    const std::string_view key = line.substr(0, std::min<size_t>(line.size(), 6));
    r.sameSecond = i > 0 && key == previousKey;
    previousKey = key;
  }
}

const TradingDay::TickRecord& TickRecordAt(TradingDay& day, size_t index) {
  // Lines added after the session opened (only tests do) are read here.
  if (day.tickRecords.size() != day.tickLines.size()) BuildTickRecords(day);
  return day.tickRecords[index];
}

int32_t SecondsOfDay(std::string_view time) {
  auto pair = [&time](size_t at) {
    return at < time.size() ? ParseDecimal(time.substr(at, 2)) : 0;
  };
  return pair(0) * 3600 + pair(2) * 60 + pair(4);
}

void ReleaseIndex(ReplayContext& ctx, int64_t elapsed) {
  TradingDay& day = ctx.day;
  const int32_t cursor = day.indexCursor;
  if (cursor < 0 || cursor >= IndexReleaseLimit(day)) return;
  const std::string& time = day.indexRecords[static_cast<size_t>(cursor)].time;
  const std::string_view t = time.empty() ? kNeverDue : std::string_view(time);
  if (OffsetToReal(day.indexTimeMemo(t), SpeedOf(ctx.clock)) < elapsed) ReleaseIndexRecord(day);
}

void ShowStockRecord(ReplayContext& ctx, int32_t stockIndex, const _StockRecord& record) {
  if (ctx.sink.ShowsStock(stockIndex)) ctx.day.stockAdvanced = true;
  ctx.stockList.ApplyRecord(ctx.day.stocks[static_cast<size_t>(stockIndex)], record);
}

int32_t StockCount(const TradingDay& day) {
  return std::clamp(day.stockCount, 0, TradingDay::kStockCapacity);
}

const _StockRecord* RecordAtCursor(const _StockInfo& stock) {
  const size_t c = static_cast<size_t>(std::max(stock.cursor, 0));
  return c < stock.records.size() ? &stock.records[c] : nullptr;
}

void AdvanceStocks(ReplayContext& ctx, int64_t elapsed) {
  TradingDay& day = ctx.day;
  TradingDay::StockDue& due = day.stockDue;
  const int32_t speed = SpeedOf(ctx.clock);
  const auto isDue = [&](int32_t offset) { return !(elapsed < OffsetToReal(offset, speed)); };
  const auto later = std::greater<DueEntry>();

  // The stocks to look at, in stock order: every one when nothing is known,
  // else those shown last time and the waiting ones now due. A waiting stock
  // that is not due has nothing to do: its record and scale were read.
  std::vector<int32_t>& look = due.look;
  look.clear();
  if (!due.known) {
    due.waiting.clear();
    for (int32_t s = 0; s < StockCount(day); ++s) look.push_back(s);
  } else {
    look.swap(due.shown);
    // Real time only grows with the offset: the waiting stocks come due in
    // the order of their offsets.
    const size_t shownLast = look.size();
    while (!due.waiting.empty() && isDue(due.waiting.front().first)) {
      std::pop_heap(due.waiting.begin(), due.waiting.end(), later);
      look.push_back(due.waiting.back().second);
      due.waiting.pop_back();
    }
    if (look.size() > shownLast) std::sort(look.begin(), look.end());
  }
  due.shown.clear();
  for (const int32_t s : look) {
    _StockInfo& stock = day.stocks[static_cast<size_t>(s)];
    if (ReadDue(stock) == nullptr) continue;
    if (!isDue(stock.dueOffset)) {
      due.waiting.emplace_back(stock.dueOffset, s);
      std::push_heap(due.waiting.begin(), due.waiting.end(), later);
      continue;
    }
    ShowDue(ctx, s);
    // It reads its next record on the next heartbeat.
    due.shown.push_back(s);
  }
  due.known = true;
}

bool ReleaseTickBatch(ReplayContext& ctx, int64_t elapsed, ReleaseMode mode) {
  TradingDay& day = ctx.day;
  ReplayClock& clock = ctx.clock;
  const auto count = static_cast<int32_t>(day.tickLines.size());
  if (day.tickCursor < 0) day.tickCursor = 0;
  if (day.tickCursor >= count) return false;

  const int32_t speed = SpeedOf(clock);
  const bool heartbeat = mode == ReleaseMode::Heartbeat;
  const int32_t firstCursor = day.tickCursor;
  const std::string_view first =
      std::string_view(day.tickLines[static_cast<size_t>(firstCursor)]).substr(0, 8);
  const int32_t firstOffset = TickRecordAt(day, static_cast<size_t>(firstCursor)).offset;
  const int32_t firstReal = OffsetToReal(firstOffset, speed);
  day.stepInnerVolume = 0;
  day.stepOuterVolume = 0;
  if (!(firstReal < elapsed)) return false;

  bool lagging = false;
  if (heartbeat) {
    const uint32_t now = ctx.time.NowMs();
    if (now - clock.lagCheckTime >= kLagCheckPeriod) {
      lagging = elapsed - firstReal > kLagLimit && speed > 1;
      clock.lagCheckTime = now;
    }
  }
  day.barsChanged = false;
  day.chart1RangeExceeded = false;
  day.chart2RangeExceeded = false;
  day.chart2MacdRangeExceeded = false;

  const PeriodParams params = IndicatorParamsForAll(ctx.settings);
  const KLineContext kline{day, ctx.views, params, ctx.klineSink};
  // The batch's bucket time: its first tick's real time at this speed, back in ms.
  const int32_t bucketTime = ClampToInt32(int64_t{firstReal} * speed);
  const int64_t cap = int64_t{speed} * 3;
  // The heartbeat has just made the clock text of this elapsed time; it
  // stamps the batch's fills.
  const std::string& clockText = clock.clockText;

  int64_t n = 0;
  while (day.tickCursor < count) {
    const auto i = static_cast<size_t>(day.tickCursor);
    const TradingDay::TickRecord& record = day.tickRecords[i];
    // One heartbeat releases the ticks of one and the same second.
    if (day.tickCursor != firstCursor && !record.sameSecond) break;
    ++day.tickCursor;
    ReleaseOneTick(ctx, kline, day.tickLines[i], record, first, firstOffset, bucketTime, clockText,
                   mode);
    if (clock.smoothMode) break;
    if (++n == cap) break;
  }

  if (heartbeat) {
    if (speed > 4) ctx.tickList.EnableRedraw();
    if (speed > 16 && lagging) {
      clock.speed = speed - 2;
      ctx.settings.RUN_SPEED = clock.speed;
      ReAnchor(clock, ctx.time.NowMs());
    }
  }
  return true;
}

bool ReleaseTicks(ReplayContext& ctx, int64_t elapsed) {
  TradingDay& day = ctx.day;
  if (day.tickCursor >= static_cast<int32_t>(day.tickLines.size())) {
    PauseSession(ctx);
    return false;
  }
  if (!ReleaseTickBatch(ctx, elapsed, ReleaseMode::Heartbeat))
    MatchAtQuote(ctx.trade, ctx.clock.clockText);
  return true;
}

}  // namespace kestrel
