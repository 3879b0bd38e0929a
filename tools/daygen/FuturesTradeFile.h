#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Calendar.h"
#include "PublicText.h"

namespace kestrel::daygen {

// One trade row of the futures exchange's daily trade file.
struct TradeRow {
  int line = 0;
  Date date;
  std::string month;        // blanks trimmed: "202108", weekly "202107W4"
  int32_t time = 0;         // HHMMSScc
  bool hundredths = false;  // the file gave them (eight-digit times)
  int32_t price = 0;
  int32_t volume = 0;    // lots of one side: the file's B+S halved
  bool auction = false;  // '*': the opening auction's one aggregated row
};

// The rows of one product in a trade file, in file order.
struct FuturesTrades {
  std::string file;
  std::vector<TradeRow> rows;
  int spreadRows = 0;  // calendar spreads ("202108/202109"), left out
};

// Reads the trade table of a decoded trade file: the current CSV (成交日期
// header, nine columns), the older .rpt (交易日期 header, perhaps without the
// auction column, times HHMMSScc) and the fixed-width layout of about 2000.
// Columns are found by name. Rows of other products are passed over; calendar
// spreads are counted and left out, since their price is the far month minus
// the near one. An error text naming the file, the line and what was
// expected; empty on success.
std::string ParseFuturesTrades(const SourceText& text, std::string_view product,
                               FuturesTrades* out);

// A trade time cell: HHMMSS or HHMMSScc (a leading zero may be missing) as
// HHMMSScc; false for anything else.
bool ParseTradeTime(std::string_view cell, int32_t* time, bool* hundredths);

}  // namespace kestrel::daygen
