#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Calendar.h"
#include "MarketModel.h"
#include "PublicText.h"

namespace kestrel::daygen {

// One time of the stock exchange's index file: the weighted index and the two
// sector indexes the trainer charts.
struct IndexRow {
  int line = 0;
  int32_t time = 0;  // HHMMSS
  double value = 0, electronic = 0, financial = 0;
};

struct CashIndex {
  std::string file;
  std::optional<Date> date;  // from the title line
  bool hasElectronic = false, hasFinancial = false;
  std::vector<IndexRow> rows;  // in file order; the first (09:00:00) is the previous close
};

// Reads the index table: a 時間 column and the index columns named in the
// header (發行量加權股價指數, 電子類指數 or 電子工業類指數, 金融保險類指數),
// found by name since the set and order of columns change over the years;
// numbers with thousands separators. Notes below the table end it. An error
// text naming the file, the line and what was expected; empty on success.
std::string ParseCashIndex(const SourceText& text, CashIndex* out);

// One time of the order statistics: cumulative bid orders, bid lots, ask
// orders, ask lots, trades, traded lots and traded value (millions).
struct StatisticsRow {
  int line = 0;
  int32_t time = 0;  // HHMMSS
  std::array<double, 7> values{};
};

struct OrderStatistics {
  std::string file;
  std::optional<Date> date;
  std::vector<StatisticsRow> rows;
};

// Reads the order statistics table (時間, 累積委託買進筆數, 累積委託買進數量,
// 累積委託賣出筆數, 累積委託賣出數量, 累積成交筆數, 累積成交數量, 累積成交金額),
// columns found by name. Errors as ParseCashIndex.
std::string ParseOrderStatistics(const SourceText& text, OrderStatistics* out);

// A clock cell: HH:MM:SS, H:MM:SS, HHMMSS, HH:MM or HHMM as HHMMSS; false otherwise.
bool ParseClockCell(const std::string& cell, int32_t* hhmmss);

// Fills the day's index and sector series and their previous closes from the
// index file and, when given, the statistics (the latest row at or before each
// index time; zeros before the first). A day before the fine index data keeps
// one record per minute, timed HHMM, as its loader expects.
void FillIndexSeries(const CashIndex& index, const OrderStatistics* statistics, GeneratedDay* day);

}  // namespace kestrel::daygen
