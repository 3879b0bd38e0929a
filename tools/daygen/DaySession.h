#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Calendar.h"
#include "FuturesTradeFile.h"
#include "MarketModel.h"

namespace kestrel::daygen {

// The replayed part of a trade file: one contract month's day session.
struct DaySession {
  Date date;
  std::string month;
  std::vector<Tick> ticks;                 // in time order; bid and ask 0 until quoted
  std::map<std::string, int64_t> volumes;  // day-session lots of every month
  int outsideRows = 0;                     // rows outside the day session, left out
};

// Takes the day session 08:45:00 to 13:45:00 of the trade file's one trading
// day (night-session rows, dated with their calendar dates, are left out) and
// of one month: `month` when given, otherwise the month with the most
// day-session lots (the front month). `expected` is the day the file's name
// gives, if any. Trades within one second keep their file order and get
// increasing hundredths (spread over the second) unless the file gave them.
// An error text naming the file (and the line), empty on success.
std::string SelectDaySession(const FuturesTrades& trades, const std::optional<std::string>& month,
                             const std::optional<Date>& expected, DaySession* out);

// Best bid and ask inferred from the trade sequence, since the trade file has
// none: a trade above the previous one (the reference for the first) was
// taken at the ask, one below at the bid, an equal one on the side before
// (the ask for the first). The other side is one point away.
void QuoteFromTrades(std::vector<Tick>& ticks, int32_t reference);

}  // namespace kestrel::daygen
