/*
 * Reads the futures exchange's daily history into rows for one product, then derives day bars and
 * the last settlement before a day from those rows. ParseDailyHistory finds every column by its
 * header name and skips other products and calendar spreads. It stores each "-" price as absent.
 * DailyBars and PreviousSettlement then read only the day-session rows it kept.
 */
#include "DailyHistoryFile.h"

#include <algorithm>

namespace kestrel::daygen {

std::string ParseDailyHistory(const SourceText& text, std::string_view product, DailyHistory* out) {
  *out = DailyHistory{text.name, {}};
  const std::optional<SourceTable> table = FindTable(text, "契約");
  if (!table) {
    return SourceMessage(
        text.name, text.lines.empty() ? 0 : 1,
        "no header with 契約: expected the futures exchange's daily history "
        "(交易日期,契約,到期月份(週別),開盤價,最高價,最低價,收盤價,...,成交量,結算價,...)");
  }
  // The loop below uses fixed positions in this array: entries 3 to 6 are the four prices, in the
  // order of `prices`, entry 7 is the volume and entry 8 is the settlement.
  const struct {
    const char* what;
    int column;
  } columns[] = {
      {"交易日期", table->Column({"交易日期"})},
      {"契約", table->Column({"契約"})},
      {"到期月份", table->Column({"到期月份(週別)", "到期月份"})},
      {"開盤價", table->Column({"開盤價"})},
      {"最高價", table->Column({"最高價"})},
      {"最低價", table->Column({"最低價"})},
      {"收盤價", table->Column({"收盤價"})},
      {"成交量", table->Column({"成交量"})},
      {"結算價", table->Column({"結算價"})},
  };
  int needed = 0;
  for (const auto& c : columns) {
    if (c.column < 0)
      return SourceMessage(text.name, table->headerLine,
                           std::string("the header has no column ") + c.what);
    // `needed` is one past the rightmost required column, so a row with that many cells can be
    // read by `cell` for every required column. The optional session column is bounds-checked on
    // its own.
    needed = std::max(needed, c.column + 1);
  }
  const int sessionAt = table->Column({"交易時段"});

  for (const TableRow& row : table->rows) {
    auto cell = [&row](int c) -> const std::string& { return row.cells[static_cast<size_t>(c)]; };
    auto fault = [&](const std::string& what) { return SourceMessage(text.name, row.line, what); };
    if (static_cast<int>(row.cells.size()) < needed) {
      return fault("expected at least " + std::to_string(needed) + " fields, found " +
                   std::to_string(row.cells.size()));
    }
    if (cell(columns[1].column) != product) continue;
    DailyRow r;
    r.line = row.line;
    r.month = cell(columns[2].column);
    if (r.month.find('/') != std::string::npos) continue;  // a calendar spread
    const auto date = ParseDateCell(cell(columns[0].column));
    if (!date)
      return fault("expected a date YYYY/MM/DD in 交易日期, found '" + cell(columns[0].column) +
                   "'");
    r.date = *date;
    std::optional<int32_t>* prices[] = {&r.open, &r.high, &r.low, &r.close};
    for (int i = 0; i < 4; ++i) {
      const std::string& value = cell(columns[3 + i].column);
      // A missing price stays nullopt, and DailyBars later passes over such a row.
      if (value == "-" || value.empty()) continue;
      const auto p = ParseWhole(value);
      if (!p || *p <= 0 || *p > 1000000)
        return fault(std::string("expected a price or '-' in ") + columns[3 + i].what +
                     ", found '" + value + "'");
      *prices[i] = static_cast<int32_t>(*p);
    }
    const std::string& volume = cell(columns[7].column);
    // A "-" or empty volume counts as 0 lots rather than as an error.
    const auto v = volume == "-" || volume.empty() ? std::optional<int64_t>(0) : ParseWhole(volume);
    if (!v || *v < 0) return fault("expected a count of lots in 成交量, found '" + volume + "'");
    r.volume = *v;
    const std::string& settlement = cell(columns[8].column);
    if (settlement != "-" && !settlement.empty()) {
      const auto s = ParseNumber(settlement);
      if (!s || *s <= 0 || *s > 1000000)
        return fault("expected a price or '-' in 結算價, found '" + settlement + "'");
      // Settlements may carry decimals, which are rounded half up: 17300.5 becomes 17301.
      r.settlement = static_cast<int32_t>(*s + 0.5);
    }
    // Without a 交易時段 column, or on a row too short to have that cell, the row keeps the default
    // and counts as day session.
    if (sessionAt >= 0 && static_cast<size_t>(sessionAt) < row.cells.size())
      r.regular = cell(sessionAt) != "盤後";
    out->rows.push_back(std::move(r));
  }
  return "";
}

std::map<int, DailyBar> DailyBars(const DailyHistory& history) {
  std::map<int, DailyBar> bars;
  for (const DailyRow& r : history.rows) {
    // Only day-session rows with all four prices and a positive volume can make a bar.
    if (!r.regular || !r.open || !r.high || !r.low || !r.close || r.volume <= 0) continue;
    auto it = bars.find(r.date.Key());
    // A row replaces the stored bar of its date only with strictly more lots. Of two months with
    // 80000 and 3000 lots, the 80000 row gives the bar; on a tie the earlier row stays.
    if (it != bars.end() && it->second.volume >= r.volume) continue;
    bars[r.date.Key()] = DailyBar{r.date.Key(), *r.open, *r.high, *r.low, *r.close, r.volume};
  }
  return bars;
}

std::optional<Settlement> PreviousSettlement(const DailyHistory& history, const Date& day,
                                             const std::string& month) {
  std::optional<Settlement> best;
  for (const DailyRow& r : history.rows) {
    // Only strictly earlier dates count, so a settlement dated `day` itself is ignored.
    if (!r.regular || !r.settlement || r.month != month || !(r.date < day)) continue;
    // The latest date wins; of two rows on the same date, the first in file order is kept.
    if (!best || best->date < r.date) best = Settlement{r.date, *r.settlement};
  }
  return best;
}

}  // namespace kestrel::daygen
