/*
 * Reads an exchange daily trade file into TradeRow values for one product. ParseFuturesTrades
 * finds the header row by the 成交時間 column and maps each needed column through its accepted header
 * names. It then checks the rows of the wanted product in turn and returns an error text naming
 * the file and line at the first bad field. Rows of other products are skipped silently. Spread
 * rows are counted in spreadRows and skipped. ParseTradeTime converts the time cell.
 */
#include "FuturesTradeFile.h"

#include <algorithm>
#include <cctype>

namespace kestrel::daygen {

namespace {

std::string Quoted(const std::string& cell) {
  return cell.empty() ? "nothing" : "'" + cell + "'";
}

}  // namespace

// Five or six digits are HHMMSS, possibly without a leading zero; seven or eight add hundredths.
// The cell is left-padded with zeros, so "84500" becomes 08:45:00, giving time 8450000 and
// hundredths false. "8450012" becomes 8450012 with hundredths true.
bool ParseTradeTime(std::string_view cell, int32_t* time, bool* hundredths) {
  if (cell.size() < 5 || cell.size() > 8) return false;
  if (!std::all_of(cell.begin(), cell.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  const bool cc = cell.size() >= 7;
  std::string digits(static_cast<size_t>(cc ? 8 : 6) - cell.size(), '0');
  digits += cell;
  auto pair = [&digits](size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
  // Hours, minutes and seconds are range-checked here. The hundredths pair needs no check because
  // two digits already limit it to 0..99.
  if (pair(0) > 23 || pair(2) > 59 || pair(4) > 59) return false;
  const int32_t hhmmss = pair(0) * 10000 + pair(2) * 100 + pair(4);
  *time = hhmmss * 100 + (cc ? pair(6) : 0);
  *hundredths = cc;
  return true;
}

std::string ParseFuturesTrades(const SourceText& text, std::string_view product,
                               FuturesTrades* out) {
  *out = FuturesTrades{text.name, {}, 0};
  const std::optional<SourceTable> table = FindTable(text, "成交時間");
  if (!table) {
    return SourceMessage(
        text.name, text.lines.empty() ? 0 : 1,
        "no header with 成交時間: expected the futures exchange's daily trade "
        "file (成交日期,商品代號,到期月份(週別),成交時間,成交價格,成交數量(B+S),...)");
  }
  // Each column accepts any of its listed header names. Column gives a negative index when none is
  // present.
  const struct {
    const char* what;
    int column;
  } columns[] = {
      {"成交日期", table->Column({"成交日期", "交易日期"})},
      {"商品代號", table->Column({"商品代號"})},
      {"到期月份", table->Column({"到期月份(週別)", "到期月份", "交割月份"})},
      {"成交時間", table->Column({"成交時間"})},
      {"成交價格", table->Column({"成交價格"})},
      {"成交數量(B+S)", table->Column({"成交數量(B+S)", "成交數量"})},
  };
  int needed = 0;
  for (const auto& c : columns) {
    if (c.column < 0)
      return SourceMessage(text.name, table->headerLine,
                           std::string("the header has no column ") + c.what);
    // The needed count is one past the highest required column index. Shorter rows are rejected
    // before any cell is indexed.
    needed = std::max(needed, c.column + 1);
  }
  const int dateAt = columns[0].column, productAt = columns[1].column, monthAt = columns[2].column,
            timeAt = columns[3].column, priceAt = columns[4].column, volumeAt = columns[5].column;
  // This column is optional: when it is absent the index is negative and every row's auction flag
  // is false.
  const int auctionAt = table->Column({"開盤集合競價"});

  for (const TableRow& row : table->rows) {
    auto fault = [&](const std::string& what) {
      std::string message = SourceMessage(text.name, row.line, what);
      // A row the file ended inside gets a hint that the file may be cut short.
      if (!row.ended) message += " (the file ends inside this line: cut short?)";
      return message;
    };
    if (static_cast<int>(row.cells.size()) < needed) {
      return fault("expected at least " + std::to_string(needed) + " fields, found " +
                   std::to_string(row.cells.size()));
    }
    if (row.cells[static_cast<size_t>(productAt)] != product) continue;
    TradeRow t;
    t.line = row.line;
    t.month = row.cells[static_cast<size_t>(monthAt)];
    // A month containing '/' marks a spread between two months. It is counted but not replayed.
    if (t.month.find('/') != std::string::npos) {
      ++out->spreadRows;
      continue;
    }
    // The month must be non-empty and alphanumeric only.
    if (t.month.empty() || !std::all_of(t.month.begin(), t.month.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c));
        }))
      return fault("expected a contract month (202108, 202107W4) in 到期月份, found " +
                   Quoted(t.month));
    const std::string& date = row.cells[static_cast<size_t>(dateAt)];
    const auto d = ParseDateCell(date);
    if (!d) return fault("expected a date YYYYMMDD in 成交日期, found " + Quoted(date));
    t.date = *d;
    const std::string& time = row.cells[static_cast<size_t>(timeAt)];
    if (!ParseTradeTime(time, &t.time, &t.hundredths))
      return fault("expected a time HHMMSS or HHMMSScc in 成交時間, found " + Quoted(time));
    const std::string& price = row.cells[static_cast<size_t>(priceAt)];
    const auto p = ParseWhole(price);
    if (!p || *p <= 0 || *p > 1000000)
      return fault("expected a price in whole points in 成交價格, found " + Quoted(price));
    t.price = static_cast<int32_t>(*p);
    const std::string& volume = row.cells[static_cast<size_t>(volumeAt)];
    const auto v = ParseWhole(volume);
    if (!v || *v <= 0 || *v > 2000000)
      return fault("expected a count of lots in 成交數量(B+S), found " + Quoted(volume));
    // Both sides are counted: a trade of n lots is 2n.
    t.volume = static_cast<int32_t>((*v + 1) / 2);
    // The index is checked against this row's size because the auction column may lie beyond the
    // needed columns.
    t.auction = auctionAt >= 0 && static_cast<size_t>(auctionAt) < row.cells.size() &&
                row.cells[static_cast<size_t>(auctionAt)] == "*";
    out->rows.push_back(std::move(t));
  }
  return "";
}

}  // namespace kestrel::daygen
