// The stock exchange's index and order statistics files, the futures
// exchange's daily history, and the cell readers they share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CashIndexFile.h"
#include "DailyHistoryFile.h"
#include "DayFiles.h"
#include "PublicFiles.h"
#include "PublicText.h"

namespace kestrel::daygen {
namespace {

using test::Cp950Lines;
using test::QuotedCells;
using test::Zipped;

// Runs the decoder under the given name, so fault messages carry that name. A non-empty return is
// an error message and fails the test here, but the text is still returned so the parse that
// follows reports its own fault as well.
SourceText Text(const std::string& name, const std::string& bytes) {
  SourceText text;
  EXPECT_EQ(DecodePublicFile(name, bytes, &text), "");
  return text;
}

// Builds a stock exchange index file: a quoted title, a quoted header, one quoted line per row,
// and a closing notes line starting with 說明. The parser must stop at that notes line, so every
// case still expects exactly the rows given. The result is CP950 text with CR LF line ends.
std::string IndexFile(const std::string& title, const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> lines = {QuotedCells({title}), QuotedCells(header)};
  for (const auto& r : rows) lines.push_back(QuotedCells(r));
  lines.push_back(QuotedCells({"說明：指數於收盤前 5 分鐘為集合競價"}));
  return Cp950Lines(lines);
}

// All three layouts must give the same two rows, at 90000 and 90005 with the same values. Columns
// are found by name, whatever their order and whether the header uses current or older names.
// Cells may be plain quoted or written as ="...", and the hour may lack its leading zero.
TEST(QuoteFiles, IndexColumnsAreFoundByNameInAnyOrder) {
  const struct {
    const char* label;
    std::string bytes;
    Date date;
    bool electronic, financial;
  } cases[] = {
      {"current columns",
       IndexFile("110年08月05日 每5秒指數統計",
                 {"時間", "發行量加權股價指數", "未含金融保險股指數", "水泥類指數", "電子類指數",
                  "金融保險類指數"},
                 {{"09:00:00", "17,526.28", "15,000.00", "180.10", "850.50", "1,520.25"},
                  {"09:00:05", "17,530.01", "15,003.00", "180.20", "851.00", "1,521.00"}}),
       {2021, 8, 5},
       true,
       true},
      {"older names, another order, =\"...\" cells",
       Zipped("index_2021_08_05.csv",
              Cp950Lines(
                  {QuotedCells({"103年10月01日每15秒指數統計"}),
                   QuotedCells({"時間", "金融保險類指數", "電子工業類指數", "發行量加權股價指數"}),
                   "=\"09:00:00\",\"1,520.25\",\"850.50\",\"17,526.28\"",
                   "=\"09:00:05\",\"1,521.00\",\"851.00\",\"17,530.01\""})),
       {2014, 10, 1},
       true,
       true},
      {"no sector columns, a time without its zero",
       IndexFile("2005/03/01 每分鐘指數", {"時間", "發行量加權股價指數", "水泥類指數"},
                 {{"9:00:00", "17,526.28", "1"}, {"9:00:05", "17530.01", "1"}}),
       {2005, 3, 1},
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CashIndex index;
    // The second case is a zip, so DecodePublicFile has to unpack it too; all cases go in under
    // the name index.csv.
    ASSERT_EQ(ParseCashIndex(Text("index.csv", c.bytes), &index), "");
    EXPECT_EQ(index.date, c.date);
    EXPECT_EQ(index.hasElectronic, c.electronic);
    EXPECT_EQ(index.hasFinancial, c.financial);
    ASSERT_EQ(index.rows.size(), 2u) << "the notes below end the table";
    // Times become HHMMSS integers, so "09:00:05" and "9:00:05" both give 90005.
    EXPECT_EQ(index.rows[0].time, 90000);
    EXPECT_EQ(index.rows[1].time, 90005);
    EXPECT_DOUBLE_EQ(index.rows[0].value, 17526.28);
    EXPECT_DOUBLE_EQ(index.rows[1].value, 17530.01);
    // The sector values are only checked where the file has that column. The third case has only
    // 水泥類指數, which must count as neither electronic nor financial.
    if (c.electronic) {
      EXPECT_DOUBLE_EQ(index.rows[1].electronic, 851.00);
    }
    if (c.financial) {
      EXPECT_DOUBLE_EQ(index.rows[0].financial, 1520.25);
    }
  }
}

// These are the eight columns the order statistics parser looks for by name. The faults test shows
// that a header missing the last one is reported as lacking 累積成交金額, without the (百萬元) suffix.
const std::vector<std::string> kStatisticsHeader = {"時間",
                                                    "累積委託買進筆數",
                                                    "累積委託買進數量",
                                                    "累積委託賣出筆數",
                                                    "累積委託賣出數量",
                                                    "累積成交筆數",
                                                    "累積成交數量",
                                                    "累積成交金額(百萬元)"};

// Statistics rows exist only at 09:00:00 and 09:00:10. The index row of 09:00:05 must therefore
// take the statistics of the latest earlier row, 09:00:00, as the expected member shows.
TEST(QuoteFiles, StatisticsJoinTheIndexAtTheirTimes) {
  CashIndex index;
  ASSERT_EQ(
      ParseCashIndex(
          Text("i.csv", IndexFile("110年08月05日",
                                  {"時間", "發行量加權股價指數", "電子類指數", "金融保險類指數"},
                                  {{"09:00:00", "17,500.00", "850.00", "1,520.00"},
                                   {"09:00:05", "17,510.50", "851.25", "1,521.50"},
                                   {"09:00:10", "17,512.00", "851.50", "1,522.00"}})),
          &index),
      "");
  OrderStatistics statistics;
  ASSERT_EQ(
      ParseOrderStatistics(
          Text("s.csv",
               Cp950Lines(
                   {QuotedCells({"110年08月05日每5秒委託成交統計"}), QuotedCells(kStatisticsHeader),
                    QuotedCells({"09:00:00", "1,000", "20,000", "1,100", "22,000", "0", "0", "0"}),
                    QuotedCells({"09:00:10", "3,000", "60,000", "3,300", "66,000", "500", "4,000",
                                 "1,234.56"})})),
          &statistics),
      "");
  EXPECT_EQ(statistics.date, (Date{2021, 8, 5}));

  GeneratedDay day;
  day.date = {2021, 8, 5};
  day.fineIndexData = true;
  FillIndexSeries(index, &statistics, &day);
  // The reference values come from the first index row, not from a separate close.
  EXPECT_DOUBLE_EQ(day.indexReference, 17500.00) << "the first row is the previous close";
  EXPECT_DOUBLE_EQ(day.electronicReference, 850.00);
  EXPECT_DOUBLE_EQ(day.financialReference, 1520.00);
  // Member 3 is the index series. Each line holds HHMMSS, the value with two decimals, six counts
  // with their thousands commas dropped, and the amount with two decimals. The 090005 line repeats
  // the counts of 090000.
  const std::string tx = DayMembers(day)[3].bytes;
  EXPECT_EQ(tx,
            "090000,17500.00,1000,20000,1100,22000,0,0,0.00\r\n"
            "090005,17510.50,1000,20000,1100,22000,0,0,0.00\r\n"
            "090010,17512.00,3000,60000,3300,66000,500,4000,1234.56\r\n");
  // Members 4 and 5 are the electronic series (TXE.DAT) and then the financial series, each a time
  // and a value per line.
  EXPECT_EQ(DayMembers(day)[4].name, "TXE.DAT");
  EXPECT_EQ(DayMembers(day)[4].bytes, "090000,850.00\r\n090005,851.25\r\n090010,851.50\r\n");
  EXPECT_EQ(DayMembers(day)[5].bytes, "090000,1520.00\r\n090005,1521.50\r\n090010,1522.00\r\n");

  // Before the fine index data: one record a minute, timed HHMM; no sectors, no members.
  ASSERT_EQ(ParseCashIndex(Text("i.csv", IndexFile("99年03月02日", {"時間", "發行量加權股價指數"},
                                                   {{"09:00:00", "7,700.00"},
                                                    {"09:00:15", "7,701.00"},
                                                    {"09:01:00", "7,702.00"}})),
                           &index),
            "");
  // Without the fine index data, one record a minute is kept, timed HHMM. The 09:00:15 row is
  // dropped and 09:00:00 and 09:01:00 remain. With no statistics (nullptr), the counts are zeros.
  GeneratedDay old;
  old.date = {2010, 3, 2};
  old.fineIndexData = false;
  FillIndexSeries(index, nullptr, &old);
  const std::vector<ArchiveMember> members = DayMembers(old);
  EXPECT_EQ(members[3].bytes, "0900,7700.00,0,0,0,0,0,0,0.00\r\n0901,7702.00,0,0,0,0,0,0,0.00\r\n");
  EXPECT_EQ(members[4].name, "StockPrice.Dat") << "no sector members without sector columns";
}

TEST(QuoteFiles, IndexAndStatisticsFaultsNameTheLine) {
  const std::vector<std::string> header = {"時間", "發行量加權股價指數"};
  const struct {
    const char* label;
    std::string bytes;
    bool statistics;
    std::string message;
  } cases[] = {
      {"a value that is no number", IndexFile("110年08月05日", header, {{"09:00:00", "17,5x0.00"}}),
       false, "f.csv line 3: expected an index value in 發行量加權股價指數, found '17,5x0.00'"},
      {"a bad time", IndexFile("110年08月05日", header, {{"09:00:00", "1"}, {"09:0:05", "1"}}),
       false, "f.csv line 4: expected a time HH:MM:SS in 時間, found '09:0:05'"},
      {"no rows", IndexFile("110年08月05日", header, {}), false,
       "f.csv line 2: no index rows below the header"},
      {"statistics for an index file", IndexFile("110年08月05日", header, {{"09:00:00", "1"}}),
       true,
       "f.csv line 1: no header with 累積委託買進筆數: expected the stock exchange's order "
       "statistics "
       "(時間, 累積委託買進筆數, 累積委託買進數量, ...)"},
      {"a statistics column missing",
       IndexFile("110年08月05日",
                 {"時間", "累積委託買進筆數", "累積委託買進數量", "累積委託賣出筆數",
                  "累積委託賣出數量", "累積成交筆數", "累積成交數量"},
                 {}),
       true, "f.csv line 2: the header has no column 累積成交金額"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const SourceText text = Text("f.csv", c.bytes);
    CashIndex index;
    OrderStatistics statistics;
    // The same decoded text goes to whichever parser the case's statistics flag selects.
    EXPECT_EQ(c.statistics ? ParseOrderStatistics(text, &statistics) : ParseCashIndex(text, &index),
              c.message);
  }
}

// This is the header of the futures exchange's daily history, one row per date, contract, month
// and session.
const char* const kDailyHeader =
    "交易日期,契約,到期月份(週別),開盤價,最高價,最低價,收盤價,漲跌價,漲跌%,成交量,結算價,"
    "未沖銷契約數,最後最佳買價,最後最佳賣價,歷史最高價,歷史最低價,是否因訊息面暫停交易,交易時段,"
    "價差對單式委託成交量";

TEST(QuoteFiles, DailyHistoryGivesDayBarsAndTheLastSettlement) {
  const std::string bytes = Cp950Lines({
      kDailyHeader,
      "2021/08/03,TX,202108     "
      ",17100,17200,17050,17180,80,0.47%,\"90,000\",17182,80000,17180,17181,18000,12000,,一般,-",
      "2021/08/03,TX,202108     "
      ",17170,17190,17150,17160,-20,-0.12%,20000,-,80000,17160,17161,18000,12000,,盤後,-",
      "2021/08/03,TX,202109     "
      ",17080,17150,17030,17140,60,0.35%,3000,17141,9000,17140,17141,18000,12000,,一般,-",
      "2021/08/03,TX,202108/202109,-35,-30,-40,-38,-,-,500,-,-,-,-,-,-,,一般,-",
      "2021/08/03,MTX,202108     ,17100,17200,17050,17180,80,0.47%,99999,17182,1,1,1,1,1,,一般,-",
      "2021/08/04,TX,202108     "
      ",17180,17260,17170,17250,68,0.40%,85000,17248,80000,17250,17251,18000,12000,,一般,-",
      "2021/08/04,TX,202112     ,-,-,-,-,-,-,0,17000,10,-,-,-,-,,一般,-",
  });
  DailyHistory daily;
  // Only rows of product TX are kept. The spread row 202108/202109 and the MTX row are dropped,
  // which leaves both 202108 sessions of 3 August, the 202109 row, and the 202108 and 202112 rows
  // of 4 August: five in all.
  ASSERT_EQ(ParseDailyHistory(Text("history.csv", bytes), "TX", &daily), "");
  EXPECT_EQ(daily.rows.size(), 5u) << "spreads and other products left out";

  // DailyBars keys bars by YYYYMMDD. For 20210803 it takes the 一般 session of the month with the
  // most lots: 202108 with "90,000" (a quoted cell with a thousands comma) beats 202109 with 3000.
  // The 盤後 row does not enter the bar.
  const std::map<int, DailyBar> bars = DailyBars(daily);
  ASSERT_EQ(bars.size(), 2u);
  const DailyBar& b = bars.at(20210803);
  EXPECT_EQ((std::vector<int64_t>{b.open, b.high, b.low, b.close, b.volume}),
            (std::vector<int64_t>{17100, 17200, 17050, 17180, 90000}))
      << "the day session of the month with the most lots";
  EXPECT_EQ(bars.at(20210804).close, 17250);

  // PreviousSettlement must return the month's settlement from the latest row dated before the
  // day. For 2021-08-05 and 202108 that is 17248, from 4 August. For 2021-08-04 it is 17182: the
  // 盤後 row has "-" and gives none. Nothing lies before 3 August, so that case is empty. For
  // 202112, 17000 counts even with zero volume and "-" prices.
  const struct {
    Date day;
    const char* month;
    std::optional<int32_t> settlement;
  } cases[] = {{{2021, 8, 5}, "202108", 17248},
               {{2021, 8, 4}, "202108", 17182},
               {{2021, 8, 4}, "202109", 17141},
               {{2021, 8, 3}, "202108", std::nullopt},
               {{2021, 8, 5}, "202112", 17000}};
  for (const auto& c : cases) {
    const auto s = PreviousSettlement(daily, c.day, c.month);
    EXPECT_EQ(s ? std::optional<int32_t>(s->price) : std::nullopt, c.settlement)
        << c.day.Text('-') << " " << c.month;
  }

  DailyHistory bad;
  EXPECT_EQ(ParseDailyHistory(
                Text("history.csv",
                     Cp950Lines({kDailyHeader,
                                 "2021/08/03,TX,202108,17100,17200,17050,x,80,0.47%,90000,17182,"
                                 "80000,17180,17181,18000,12000,,一般,-"})),
                "TX", &bad),
            "history.csv line 2: expected a price or '-' in 收盤價, found 'x'");
}

TEST(QuoteFiles, CellsNamesAndDates) {
  const struct {
    const char* cell;
    std::optional<double> number;
  } numbers[] = {{"17,526.28", 17526.28}, {"-35", -35.0},       {"1,234,567", 1234567.0},
                 {" 42 ", 42.0},          {"", std::nullopt},   {"-", std::nullopt},
                 {"12a", std::nullopt},   {",12", std::nullopt}};
  // Commas between digits are thousands separators and surrounding spaces are trimmed. An empty
  // cell, "-", trailing letters and a leading comma give no number.
  for (const auto& n : numbers) EXPECT_EQ(ParseNumber(n.cell), n.number) << n.cell;

  const struct {
    const char* cell;
    std::optional<int32_t> time;
  } clocks[] = {{"09:00:00", 90000},      {"9:00:05", 90005},     {"090005", 90005},
                {"13:30", 133000},        {"0901", 90100},        {"24:00:00", std::nullopt},
                {"9:0:00", std::nullopt}, {"說明", std::nullopt}, {"", std::nullopt}};
  // ParseClockCell accepts H:MM:SS, HH:MM:SS, HHMMSS, HH:MM and HHMM, with seconds defaulting to
  // 00, so "13:30" gives 133000. It rejects hour 24, a one-digit minute, text and an empty cell.
  for (const auto& c : clocks) {
    int32_t t = -1;
    EXPECT_EQ(ParseClockCell(c.cell, &t) ? std::optional<int32_t>(t) : std::nullopt, c.time)
        << c.cell;
  }

  const struct {
    const char* name;
    std::optional<Date> date;
  } names[] = {{"futures_2021_08_05.zip", Date{2021, 8, 5}},
               {"futures_20210805.zip", Date{2021, 8, 5}},
               {"2021-08-05.csv", Date{2021, 8, 5}},
               {"x_2021_13_05.zip", std::nullopt},
               {"120210805.csv", std::nullopt},
               {"2021_08-05.csv", std::nullopt},
               {"trades.csv", std::nullopt}};
  // DateInName finds YYYY_MM_DD, YYYYMMDD or YYYY-MM-DD anywhere in the name. It rejects month 13,
  // a nine-digit run such as "120210805", and mixed separators.
  for (const auto& n : names) EXPECT_EQ(DateInName(n.name), n.date) << n.name;

  // A title's year may be an ROC year, to which 1911 is added (110 gives 2021, 99 gives 2010), or
  // a YYYY/MM/DD date. Surrounding quotes and one-digit months and days are accepted, and a title
  // with no date gives nullopt.
  EXPECT_EQ(DateInTitle("\"110年08月05日 每5秒指數統計\""), (Date{2021, 8, 5}));
  EXPECT_EQ(DateInTitle("99年3月2日"), (Date{2010, 3, 2}));
  EXPECT_EQ(DateInTitle("2014/10/01 每15秒"), (Date{2014, 10, 1}));
  EXPECT_EQ(DateInTitle("每5秒指數統計"), std::nullopt);

  // Full-width parentheses and plus signs become ASCII and the outer spaces are trimmed, so the
  // variants of a header name compare equal.
  EXPECT_EQ(NormalisedName(" 成交數量（B＋S） "), "成交數量(B+S)");
}

}  // namespace
}  // namespace kestrel::daygen
