/*
 * Reads the stock exchange's cash-index and order-statistics tables from SourceText and merges
 * them into a GeneratedDay's index, electronic and financial series. Each parser finds its table
 * by a header column name and looks up its columns by one or more accepted names. It reads rows
 * until a time cell that does not start with a digit. It returns "" on success, or a SourceMessage
 * naming the file and line. FillIndexSeries needs a CashIndex with at least one row, which a
 * successful ParseCashIndex guarantees. It may also take statistics whose rows ascend in time.
 */
#include "CashIndexFile.h"

#include <algorithm>
#include <cctype>

#include "tradingday/TradingDay.h"

namespace kestrel::daygen {

namespace {

// Takes the first preamble line that DateInTitle accepts, or nullopt if none does.
std::optional<Date> TitleDate(const SourceTable& table) {
  for (const SourceLine& l : table.preamble)
    if (auto d = DateInTitle(l.text)) return d;
  return std::nullopt;
}

// Notes below the table ("說明：…") start with no digit.
bool EndsTable(const std::string& cell) {
  // An empty cell also ends the table, so a blank row stops the read instead of failing.
  return cell.empty() || !std::isdigit(static_cast<unsigned char>(cell[0]));
}

}  // namespace

// Accepts "093000", "0930", "9:30:00" and "13:30"; the last becomes "1330" and then "133000".
// Spaces or any other character are refused, and an empty cell gives no digits and fails.
bool ParseClockCell(const std::string& cell, int32_t* hhmmss) {
  std::string digits;
  int groups = 1;
  for (char c : cell) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == ':') {
      ++groups;
    } else {
      return false;
    }
  }
  if (groups > 1) {
    // H:MM:SS or HH:MM: pad the hour to two digits.
    const size_t firstColon = cell.find(':');
    if (firstColon == 1) digits.insert(0, "0");
    // Every colon-separated group must end up with two digits, so "09:5:00" is refused.
    if (digits.size() != static_cast<size_t>(groups) * 2) return false;
  }
  if (digits.size() == 4) digits += "00";
  if (digits.size() != 6) return false;
  const int h = std::stoi(digits.substr(0, 2)), m = std::stoi(digits.substr(2, 2)),
            s = std::stoi(digits.substr(4, 2));
  if (h > 23 || m > 59 || s > 59) return false;
  *hhmmss = h * 10000 + m * 100 + s;
  return true;
}

std::string ParseCashIndex(const SourceText& text, CashIndex* out) {
  *out = CashIndex{text.name, std::nullopt, false, false, {}};
  std::optional<SourceTable> table = FindTable(text, "發行量加權股價指數");
  if (!table) table = FindTable(text, "加權指數");
  if (!table) {
    return SourceMessage(
        text.name, text.lines.empty() ? 0 : 1,
        "no header with 發行量加權股價指數: expected the stock exchange's index "
        "file (時間, 發行量加權股價指數, ... 電子類指數, ... 金融保險類指數, ...)");
  }
  const int timeAt = table->Column({"時間"});
  const int valueAt = table->Column({"發行量加權股價指數", "加權指數"});
  const int electronicAt = table->Column({"電子類指數", "電子工業類指數"});
  const int financialAt = table->Column({"金融保險類指數", "金融類指數"});
  if (timeAt < 0)
    return SourceMessage(text.name, table->headerLine, "the header has no column 時間");
  out->date = TitleDate(*table);
  out->hasElectronic = electronicAt >= 0;
  out->hasFinancial = financialAt >= 0;

  for (const TableRow& row : table->rows) {
    IndexRow r;
    r.line = row.line;
    const std::string time = row.Cell(timeAt);
    // A time that starts with a digit but does not parse, such as "09:3O", is an error rather than
    // the end of the table.
    if (!ParseClockCell(time, &r.time)) {
      if (EndsTable(time)) break;
      return SourceMessage(text.name, row.line,
                           "expected a time HH:MM:SS in 時間, found '" + time + "'");
    }
    const struct {
      int column;
      const char* what;
      double* into;
    } values[] = {{valueAt, "發行量加權股價指數", &r.value},
                  {electronicAt, "電子類指數", &r.electronic},
                  {financialAt, "金融保險類指數", &r.financial}};
    for (const auto& v : values) {
      // A missing optional column is skipped, and its field keeps the IndexRow default.
      if (v.column < 0) continue;
      const auto number = ParseNumber(row.Cell(v.column));
      // Index values must be positive, while the statistics below also allow zero.
      if (!number || *number <= 0) {
        return SourceMessage(text.name, row.line,
                             std::string("expected an index value in ") + v.what + ", found '" +
                                 row.Cell(v.column) + "'");
      }
      *v.into = *number;
    }
    out->rows.push_back(r);
  }
  if (out->rows.empty())
    return SourceMessage(text.name, table->headerLine, "no index rows below the header");
  return "";
}

std::string ParseOrderStatistics(const SourceText& text, OrderStatistics* out) {
  *out = OrderStatistics{text.name, std::nullopt, {}};
  const std::optional<SourceTable> table = FindTable(text, "累積委託買進筆數");
  if (!table) {
    return SourceMessage(text.name, text.lines.empty() ? 0 : 1,
                         "no header with 累積委託買進筆數: expected the stock exchange's order "
                         "statistics (時間, 累積委託買進筆數, 累積委託買進數量, ...)");
  }
  // All seven columns are required. Their order here sets the order of values, which
  // FillIndexSeries copies as the seven statistics of each index entry.
  static const char* const kNames[7] = {"累積委託買進筆數", "累積委託買進數量", "累積委託賣出筆數",
                                        "累積委託賣出數量", "累積成交筆數",     "累積成交數量",
                                        "累積成交金額"};
  int columns[7];
  for (int i = 0; i < 7; ++i) {
    columns[i] = table->Column({kNames[i]});
    if (columns[i] < 0)
      return SourceMessage(text.name, table->headerLine,
                           std::string("the header has no column ") + kNames[i]);
  }
  const int timeAt = table->Column({"時間"});
  if (timeAt < 0)
    return SourceMessage(text.name, table->headerLine, "the header has no column 時間");
  out->date = TitleDate(*table);

  for (const TableRow& row : table->rows) {
    StatisticsRow r;
    r.line = row.line;
    const std::string time = row.Cell(timeAt);
    if (!ParseClockCell(time, &r.time)) {
      if (EndsTable(time)) break;
      return SourceMessage(text.name, row.line,
                           "expected a time HH:MM:SS in 時間, found '" + time + "'");
    }
    for (int i = 0; i < 7; ++i) {
      const auto number = ParseNumber(row.Cell(columns[i]));
      if (!number || *number < 0) {
        return SourceMessage(text.name, row.line,
                             std::string("expected a number in ") + kNames[i] + ", found '" +
                                 row.Cell(columns[i]) + "'");
      }
      r.values[static_cast<size_t>(i)] = *number;
    }
    out->rows.push_back(r);
  }
  if (out->rows.empty())
    return SourceMessage(text.name, table->headerLine, "no statistics rows below the header");
  return "";
}

void FillIndexSeries(const CashIndex& index, const OrderStatistics* statistics, GeneratedDay* day) {
  day->index.clear();
  day->electronic.clear();
  day->financial.clear();
  // The references come from the first row; a series whose column is missing gets 0.
  const IndexRow& first = index.rows.front();
  day->indexReference = first.value;
  day->electronicReference = index.hasElectronic ? first.electronic : 0;
  day->financialReference = index.hasFinancial ? first.financial : 0;

  // The cursor only moves forward. Given statistics at 09:00:00 and 09:00:05, an index row at
  // 09:00:03 takes the 09:00:00 row. Before the first statistics row, all seven values stay zero.
  size_t at = 0;  // statistics rows at or before the current time
  int32_t lastMinute = -1;
  for (const IndexRow& r : index.rows) {
    if (day->index.size() == static_cast<size_t>(TradingDay::kIndexCapacity)) break;
    if (!day->fineIndexData) {
      // In minute mode, r.time/100 is HHMM, so only the first row of each minute is kept; 090005
      // is dropped after 090000.
      if (r.time / 100 == lastMinute) continue;
      lastMinute = r.time / 100;
    }
    std::array<double, 7> s{};
    if (statistics != nullptr) {
      while (at < statistics->rows.size() && statistics->rows[at].time <= r.time) ++at;
      if (at > 0) s = statistics->rows[at - 1].values;
    }
    // Fine data keeps HHMMSS, while minute data stores HHMM.
    const int32_t time = day->fineIndexData ? r.time : r.time / 100;
    day->index.push_back({time, r.value, s[0], s[1], s[2], s[3], s[4], s[5], s[6]});
    // When present, the electronic and financial series get one entry per index entry, at the same
    // time.
    if (index.hasElectronic) day->electronic.push_back({time, r.electronic});
    if (index.hasFinancial) day->financial.push_back({time, r.financial});
  }
}

}  // namespace kestrel::daygen
