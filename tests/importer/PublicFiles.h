#pragma once

// Files in the layouts the exchanges publish, written from tables in the
// tests (never copies of real files).

#include <cstdio>
#include <string>
#include <vector>

#include "common/TextCodec.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::test {

// UTF-8 lines as the exchanges store text: CP950 with CR LF.
inline std::string Cp950Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += Utf8ToCp950(l) + "\r\n";
  return text;
}

// A download: one file in a zip.
inline std::string Zipped(const std::string& member, const std::string& bytes) {
  return ArchiveWriter::Zip({{member, bytes}});
}

inline const char* const kTradeHeader =
    "成交日期,商品代號,到期月份(週別),成交時間,成交價格,成交數量(B+S),近月價格,遠月價格,"
    "開盤集合競價 ";

// A row of the current trade file: product and month padded, no leg prices,
// ", " at the end or ",*" on the opening auction's row.
inline std::string TradeRow(int date, const std::string& product, const std::string& month,
                            const char* time, int price, int bothSides, bool auction = false) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%08d,%-7s,%-11s,%s,%d,%d,-,-,%s", date, product.c_str(),
                month.c_str(), time, price, bothSides, auction ? "*" : " ");
  return buf;
}

// A calendar spread: the months near/far, the price far minus near, the legs' prices.
inline std::string SpreadRow(int date, const char* time, int price, int bothSides) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%08d,TX     ,202108/202109,%s,%d,%d,17250,%d, ", date, time,
                price, bothSides, 17250 + price);
  return buf;
}

// One trade of a fixture day: time HHMMSS, price, lots of both sides.
struct FixtureTrade {
  std::string time;
  int price;
  int bothSides;
};

// A day's download "futures_YYYY_MM_DD.zip": the trades of one month, the first
// as the opening auction's row.
inline std::string TradeDownload(int date, const std::string& month,
                                 const std::vector<FixtureTrade>& trades) {
  std::vector<std::string> lines = {kTradeHeader};
  for (size_t i = 0; i < trades.size(); ++i)
    lines.push_back(TradeRow(date, "TX", month, trades[i].time.c_str(), trades[i].price,
                             trades[i].bothSides, i == 0));
  char name[32];
  std::snprintf(name, sizeof name, "futures_%04d_%02d_%02d.csv", date / 10000, date / 100 % 100,
                date % 100);
  return Zipped(name, Cp950Lines(lines));
}

// Cells as the stock exchange writes them: each quoted, commas between.
inline std::string QuotedCells(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& c : cells) line += (line.empty() ? "\"" : ",\"") + c + "\"";
  return line;
}

}  // namespace kestrel::test
