/*
 * Keeps the weighted stock list's row texts and colour codes in step with the replay and tells the
 * observer about each change. Refill rebuilds one row per stock between BeginReset and EndReset.
 * ApplyRecord turns a trade record into the quote texts and colour code of every matching row, and
 * the two Clear methods blank the texts, with or without resetting the code. The formatting
 * helpers trim price texts by size and build change texts with an arrow through a fast fixed-point
 * path, falling back to snprintf when that path declines.
 */
#include "panels/StockListModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/Decimal.h"
#include "tradingday/DayMembers.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr double kEqualWithin = 0.001;

bool Near(double a, double b) {
  return std::fabs(a - b) < kEqualWithin;
}

// 2 above, 1 below, 0 equal.
int32_t Against(double value, double reference) {
  // Closeness is tested first, so any value within 0.001 counts as equal whatever its sign.
  if (Near(value, reference)) return 0;
  return value > reference ? 2 : 1;
}

// Codes are a few characters: compared inline, the first character mostly
// decides, where operator== would call memcmp for every row.
bool SameCode(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// printf's "%.1f" or "%.2f" of a distance below 10^15, at a fraction of its
// cost. The distance times 10 or 100 is exact in long double (53 + 7 bits),
// so its fraction shows an exact half, which printf rounds to even.
bool AppendFixed(std::string& out, double d, int decimals) {
  // Negative values, NaN (every comparison fails) and values from 10^15 up return false, so the
  // caller falls back to snprintf.
  if (!(d >= 0 && d < 1e15)) return false;
  const long double scaled = static_cast<long double>(d) * (decimals == 1 ? 10.0L : 100.0L);
  const long double whole = std::floor(scaled);
  const long double fraction = scaled - whole;
  auto n = static_cast<uint64_t>(whole);
  // An exact half rounds to even, as printf does: 0.125 scaled by 100 is 12.5, and since 12 is
  // even it stays 12, giving "0.12".
  if (fraction > 0.5L || (fraction == 0.5L && (n & 1) != 0)) ++n;
  // Zeros in front up to one whole digit ("0.05"), then the point.
  char padded[32];
  size_t length = 0;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const auto size = static_cast<size_t>(end - digits);
  // With two decimals, n = 5 is padded to "005", which splits into "0" and "05".
  for (size_t i = size; i < static_cast<size_t>(decimals) + 1; ++i) padded[length++] = '0';
  for (size_t i = 0; i < size; ++i) padded[length++] = digits[i];
  const size_t point = length - static_cast<size_t>(decimals);
  out.append(padded, point);
  out += '.';
  out.append(padded + point, static_cast<size_t>(decimals));
  return true;
}

std::string QuoteSide(const std::string& text) {
  // A side quoted as "0" shows "--".
  return text == "0" ? std::string("--") : TrimStockPrice(text);
}

}  // namespace

int32_t StockQuoteCode(double upper, double lower, double bid, double ask, double reference,
                       double last) {
  int32_t side = 2;
  // The ask is tested first, so when bid and ask are equal, a last at that price counts as side 1.
  if (last > ask || Near(last, ask))
    side = 1;
  else if (last < bid || Near(last, bid))
    side = 0;
  const int32_t lastClass = Against(last, reference);
  int32_t limit = 0;
  if (Near(last, upper) && lastClass == 2)
    limit = 2;
  else if (Near(last, lower) && lastClass == 1)
    limit = 1;
  // For example, a last above the ask (1), a bid below the reference (1), an ask above it (2) and
  // a last above it (2), with no limit, give 1 + 4 + 32 + 128 = 165.
  return side | Against(bid, reference) << 2 | Against(ask, reference) << 4 | lastClass << 6 |
         limit << 8;
}

std::string TrimStockPrice(std::string_view price) {
  const int32_t whole = ParseDecimal(price);
  if (whole < 50) return std::string(price);
  // Only surplus decimals go: a text with fewer than the size allows keeps
  // them all, and the whole part is never cut.
  const size_t kept = whole < 500 ? 1 : 0;
  const size_t point = price.find('.');
  if (point == std::string_view::npos) return std::string(price);
  if (kept == 0) return std::string(price.substr(0, point));
  // The min keeps texts that are shorter than the kept length whole.
  return std::string(price.substr(0, std::min(price.size(), point + 1 + kept)));
}

std::string FormatStockChange(double reference, double last) {
  if (Near(last, reference)) return "--";
  const double d = std::fabs(last - reference);
  const char* arrow = last > reference ? "▲" : "▼";
  // With reference 500 and last 512.5, the distance 12.5 is at least 10, so the text is "▲12.5".
  const int decimals = d >= 10 ? 1 : 2;
  std::string text = arrow;
  if (AppendFixed(text, d, decimals)) return text;
  // printf cuts a distance too long for the buffer.
  char buf[64];
  std::snprintf(buf, sizeof buf, decimals == 1 ? "%s%.1f" : "%s%.2f", arrow, d);
  return buf;
}

void StockListModel::Refill(const TradingDay& day) {
  if (observer_) observer_->BeginReset();
  rows_.clear();
  // The count is clamped so a damaged stockCount can never index past the stocks array.
  const int32_t count = std::clamp(day.stockCount, 0, TradingDay::kStockCapacity);
  for (int32_t i = 0; i < count; ++i) {
    const _StockInfo& stock = day.stocks[static_cast<size_t>(i)];
    StockRow row;
    row.code = stock.code;
    row.name = stock.name;
    rows_.push_back(std::move(row));
  }
  if (observer_) observer_->EndReset();
}

void StockListModel::ApplyRecord(const _StockInfo& stock, const _StockRecord& record) {
  using day_members::ParseFraction;
  const double last = ParseFraction(record.price);
  const int32_t code = StockQuoteCode(stock.limitUp, stock.limitDown, ParseFraction(record.bid),
                                      ParseFraction(record.ask), stock.reference, last);
  // Every row carrying the code is updated, so duplicate rows all show the same quote.
  for (size_t i = 0; i < rows_.size(); ++i) {
    StockRow& row = rows_[i];
    if (!SameCode(row.code, stock.code)) continue;
    row.itemData = code;
    // The order follows the columns from kStockBid on: bid, ask, price, change, volume, total.
    row.quote = {QuoteSide(record.bid),
                 QuoteSide(record.ask),
                 TrimStockPrice(record.price),
                 FormatStockChange(stock.reference, last),
                 record.volume,
                 record.totalVolume};
    Changed(i);
  }
}

void StockListModel::ClearQuotes() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Unlike ClearQuoteTexts, this also resets the colour code.
    rows_[i].itemData = kNeutralStockCode;
    rows_[i].quote = {};
    Changed(i);
  }
}

void StockListModel::ClearQuoteTexts() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows_[i].quote = {};
    Changed(i);
  }
}

std::string StockListModel::CellText(int32_t row, int32_t column) const {
  if (row < 0 || row >= RowCount()) return {};
  const StockRow& r = rows_[static_cast<size_t>(row)];
  switch (column) {
    case kStockCode: return r.code;
    case kStockName: return r.name;
    default: break;
  }
  // Columns 3 to 8 map to quote entries 0 to 5; the marker column and unknown columns give an
  // empty text.
  if (column >= kStockBid && column < kStockListColumns)
    return r.quote[static_cast<size_t>(column - kStockBid)];
  return {};
}

int32_t StockListModel::ItemData(int32_t row) const {
  // Out-of-range rows get the neutral code instead of failing.
  if (row < 0 || row >= RowCount()) return kNeutralStockCode;
  return rows_[static_cast<size_t>(row)].itemData;
}

void StockListModel::Changed(size_t row) {
  if (observer_) observer_->RowChanged(static_cast<int32_t>(row));
}

}  // namespace kestrel
