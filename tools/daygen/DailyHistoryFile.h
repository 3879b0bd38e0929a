#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Calendar.h"
#include "MarketModel.h"
#include "PublicText.h"

namespace kestrel::daygen {

// One row of the futures exchange's daily history: a day, a contract month
// and a session.
struct DailyRow {
  int line = 0;
  Date date;
  std::string month;
  bool regular = true;  // 一般 (the day session); false for 盤後 (after hours)
  std::optional<int32_t> open, high, low, close, settlement;  // "-": none
  int64_t volume = 0;
};

// The product's rows of a daily history file, spreads left out.
struct DailyHistory {
  std::string file;
  std::vector<DailyRow> rows;
};

// Reads the daily history table (交易日期, 契約, 到期月份(週別), 開盤價, 最高價,
// 最低價, 收盤價, 成交量, 結算價 and, since the night session, 交易時段),
// columns found by name. An error text naming the file, the line and what was
// expected; empty on success.
std::string ParseDailyHistory(const SourceText& text, std::string_view product, DailyHistory* out);

// The day bar of every date with a traded day session: the row of the month
// with the most lots that day.
std::map<int, DailyBar> DailyBars(const DailyHistory& history);

// The settlement price of `month` on the last date before `day` that has one.
struct Settlement {
  Date date;
  int32_t price = 0;
};
std::optional<Settlement> PreviousSettlement(const DailyHistory& history, const Date& day,
                                             const std::string& month);

}  // namespace kestrel::daygen
