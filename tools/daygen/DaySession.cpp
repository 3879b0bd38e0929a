/*
 * Picks one contract month's day session out of parsed futures trades and turns it into ticks.
 * SelectDaySession first counts day-session lots per month and rejects a file with day-session
 * trades of two dates. It then chooses the month, collects that month's rows, sorts them by second
 * and lets SpreadOverSecond give them hundredths. QuoteFromTrades is a later, separate step that
 * fills the bid and ask, which are left at 0 here.
 */
#include "DaySession.h"

#include <algorithm>

namespace kestrel::daygen {

namespace {

constexpr int32_t kSessionOpen = 84500;    // HHMMSS
constexpr int32_t kSessionClose = 134500;  // the closing auction's second included

bool InDaySession(const TradeRow& r) {
  // The bounds are compared as HHMMSS, so the hundredths are dropped and both ends are inclusive.
  const int32_t second = r.time / 100;
  return second >= kSessionOpen && second <= kSessionClose;
}

std::string MonthList(const std::map<std::string, int64_t>& volumes) {
  std::string list;
  for (const auto& [month, lots] : volumes)
    list += (list.empty() ? "" : ", ") + month + " (" + std::to_string(lots) + " lots)";
  return list;
}

// Hundredths for the trades of one second that came without them: spread
// evenly, in file order (past a hundred trades, some share a hundredth).
void SpreadOverSecond(std::vector<const TradeRow*>& rows, std::vector<Tick>& ticks) {
  // This groups consecutive rows of the same second. It relies on the caller's sort keeping each
  // second's rows together.
  for (size_t begin = 0; begin < rows.size();) {
    size_t end = begin;
    while (end < rows.size() && rows[end]->time / 100 == rows[begin]->time / 100) ++end;
    // If any row of the second has hundredths, every row of that group keeps its own time % 100,
    // which is 0 for a row without them.
    const bool given = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                                   rows.begin() + static_cast<std::ptrdiff_t>(end),
                                   [](const TradeRow* r) { return r->hundredths; });
    const size_t n = end - begin;
    for (size_t i = begin; i < end; ++i) {
      const TradeRow& r = *rows[i];
      // For example, three trades at 09:00:01 get (i-begin)*100/3 = 0, 33 and 66. With 150 trades,
      // rows 0 and 1 both get 0.
      const int32_t cc = given ? r.time % 100 : static_cast<int32_t>((i - begin) * 100 / n);
      ticks.push_back({r.time / 100 * 100 + cc, 0, 0, r.price, r.volume});
    }
    begin = end;
  }
}

}  // namespace

std::string SelectDaySession(const FuturesTrades& trades, const std::optional<std::string>& month,
                             const std::optional<Date>& expected, DaySession* out) {
  *out = DaySession{};
  // The file's trading day is fixed by the first day-session row. Any later day-session row with
  // another date is an error.
  const TradeRow* first = nullptr;
  for (const TradeRow& r : trades.rows) {
    if (!InDaySession(r)) {
      ++out->outsideRows;
      continue;
    }
    if (first == nullptr) {
      first = &r;
    } else if (!(r.date == first->date)) {
      return SourceMessage(trades.file, r.line,
                           "a day-session trade of " + r.date.Text('-') + " after those of " +
                               first->date.Text('-') + " (line " + std::to_string(first->line) +
                               "); expected one trading day per file");
    }
    // Lots are counted for every month, so both the automatic choice and the "months traded" error
    // can use them.
    out->volumes[r.month] += r.volume;
  }
  if (first == nullptr) {
    return SourceMessage(trades.file, 0,
                         "no day-session trades (08:45-13:45) of the large contract: "
                         "expected a trading day's trade file");
  }
  out->date = first->date;
  if (expected && !(*expected == out->date)) {
    return SourceMessage(trades.file, first->line,
                         "trades of " + out->date.Text('-') + ", but the file's name says " +
                             expected->Text('-') + ": a file of the wrong day?");
  }
  if (month) {
    if (!out->volumes.count(*month)) {
      return SourceMessage(trades.file, 0,
                           "no day-session trades of the month " + *month +
                               "; months traded: " + MonthList(out->volumes));
    }
    out->month = *month;
  } else {
    // The front month; on a tie the nearer one.
    int64_t most = -1;
    // The strict > keeps the first key on a tie. Months are visited in string order, so the
    // smaller month string wins, e.g. "202107W4" before "202108".
    for (const auto& [m, lots] : out->volumes)
      if (lots > most) {
        most = lots;
        out->month = m;
      }
  }

  std::vector<const TradeRow*> rows;
  // This is a second pass over all rows, since the month is known only now.
  for (const TradeRow& r : trades.rows)
    if (InDaySession(r) && r.month == out->month) rows.push_back(&r);
  // File order within a second; given hundredths order their second.
  std::stable_sort(rows.begin(), rows.end(), [](const TradeRow* a, const TradeRow* b) {
    // Rows without hundredths sort by their second alone, so stable_sort keeps them in file order.
    // Within a second such a row sorts before rows with given hundredths above zero.
    const int32_t ka = a->hundredths ? a->time : a->time / 100 * 100;
    const int32_t kb = b->hundredths ? b->time : b->time / 100 * 100;
    return ka < kb;
  });
  out->ticks.reserve(rows.size());
  SpreadOverSecond(rows, out->ticks);
  return "";
}

void QuoteFromTrades(std::vector<Tick>& ticks, int32_t reference) {
  // The first tick is compared with the reference; later ticks are compared with the previous
  // trade.
  int32_t previous = reference;
  bool atAsk = true;
  for (Tick& t : ticks) {
    // An equal price leaves atAsk unchanged. For example, with reference 17000, trades 17001,
    // 17001, 16999 get bid/ask 17000/17001 twice, then 16999/17000.
    if (t.price > previous) atAsk = true;
    if (t.price < previous) atAsk = false;
    t.bid = atAsk ? t.price - 1 : t.price;
    t.ask = atAsk ? t.price : t.price + 1;
    previous = t.price;
  }
}

}  // namespace kestrel::daygen
