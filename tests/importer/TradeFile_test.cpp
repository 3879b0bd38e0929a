// The futures exchange's daily trade files in every layout the import reads,
// the day session taken from them, the inferred quotes, and the faults a
// download can have.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DaySession.h"
#include "FuturesTradeFile.h"
#include "PublicFiles.h"
#include "PublicText.h"

namespace kestrel::daygen {
namespace {

using test::Cp950Lines;
using test::TradeRow;
using test::Zipped;

// These are the outputs of the three stages Parse runs, with error holding the first non-empty
// message.
struct Parsed {
  std::string error;
  FuturesTrades trades;
  DaySession session;
};

// Decoding, the TX trade parse and the session choice each run only while no error has come
// before. The session is checked against the date in the file's name. With month left as nullopt
// the session picks the month itself, which is the one with the most lots in the month-choice
// test.
Parsed Parse(const std::string& name, const std::string& bytes,
             const std::optional<std::string>& month = std::nullopt) {
  Parsed p;
  SourceText text;
  p.error = DecodePublicFile(name, bytes, &text);
  if (p.error.empty()) p.error = ParseFuturesTrades(text, "TX", &p.trades);
  if (p.error.empty()) p.error = SelectDaySession(p.trades, month, DateInName(name), &p.session);
  return p;
}

// time HHMMSScc, price, lots
struct Expected {
  // time is HHMMSScc, in hundredths of a second, so 8450033 is 08:45:00.33.
  int32_t time, price, volume;
  bool operator==(const Expected&) const = default;
};

std::vector<Expected> Trades(const DaySession& s) {
  std::vector<Expected> out;
  for (const Tick& t : s.ticks) out.push_back({t.time, t.price, t.volume});
  return out;
}

// Lets gtest print a mismatched Expected as time,price,volume instead of raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.time << "," << e.price << "," << e.volume;
}

TEST(TradeFile, EveryLayoutGivesTheDaySessionOfTheFrontMonth) {
  const struct {
    const char* label;
    std::string name;
    std::string bytes;
    Date date;
    const char* month;
    std::vector<Expected> trades;
    // spreads is the number of calendar-spread rows the trade parse set aside; outside is the
    // number of rows the session left out as outside 08:45-13:45.
    int spreads, outside;
  } cases[] = {
      {"current zip: night rows, spread, auction row, second month, mini contract",
       "futures_2021_08_05.zip",
       Zipped("futures_2021_08_05.csv",
              Cp950Lines({
                  test::kTradeHeader,
                  TradeRow(20210804, "TX", "202108", "150000", 17180, 40, true),
                  TradeRow(20210804, "TX", "202108", "235959", 17185, 2),
                  TradeRow(20210805, "TX", "202108", "045959", 17190, 4),
                  TradeRow(20210805, "TX", "202108", "084500", 17200, 600, true),
                  TradeRow(20210805, "TX", "202108", "084500", 17201, 2),
                  TradeRow(20210805, "TX", "202108", "084500", 17202, 4),
                  TradeRow(20210805, "TX", "202108", "084501", 17203, 6),
                  TradeRow(20210805, "TX", "202108", "134500", 17220, 10),
                  test::SpreadRow(20210805, "084501", -35, 4),
                  TradeRow(20210805, "TX", "202109", "084500", 17170, 20),
                  TradeRow(20210805, "MTX", "202108", "084500", 17200, 50),
              })),
       {2021, 8, 5},
       "202108",
       // B+S halved; three trades in one second get hundredths 0, 33, 66.
       {{8450000, 17200, 300},
        {8450033, 17201, 1},
        {8450066, 17202, 2},
        {8450100, 17203, 3},
        {13450000, 17220, 5}},
       1,
       3},
      {"older .rpt: 交易日期, no auction column, times with hundredths",
       "futures_2010_03_02.zip",
       Zipped("futures_2010_03_02.rpt",
              Cp950Lines({"交易日期,商品代號,到期月份(週別),成交時間,成交價格,成交數量(B+S),"
                          "近月價格,遠月價格",
                          "20100302,TX     ,201003     ,08450012,7700,20,-,-",
                          "20100302,TX     ,201003     ,08450087,7701,2,-,-",
                          "20100302,TX     ,201003     ,09000000,7705,4,-,-"})),
       {2010, 3, 2},
       "201003",
       {{8450012, 7700, 10}, {8450087, 7701, 1}, {9000000, 7705, 2}},
       0,
       0},
      {"fixed-width file of about 2000, columns under a dashed line",
       "2000_01_05.txt",
       Cp950Lines({"交易日期  商品代號  交割月份  成交時間  成交價格  成交數量(B+S)",
                   "--------  --------  --------  --------  --------  -------------",
                   "20000105  TX        200001    084502    8450      4",
                   "20000105  TX        200001    084502    8452      2",
                   "20000105  TX        200002    090000    8460      2",
                   "20000105  MTX       200001    090000    8460      2"}),
       {2000, 1, 5},
       "200001",
       {{8450200, 8450, 2}, {8450250, 8452, 1}},
       0,
       0},
      {"saved again by a spreadsheet: UTF-8 with its mark, LF lines, a time without its zero",
       "trades.csv",
       "\xEF\xBB\xBF" + std::string(test::kTradeHeader) + "\n" +
           "20210805,TX,202108,84500,17200,2,-,-,*\n20210805,TX,202108,090000,17201,2,-,-,\n",
       {2021, 8, 5},
       "202108",
       {{8450000, 17200, 1}, {9000000, 17201, 1}},
       0,
       0},
  };
  // Lots are halved from B+S, so 600 gives 300. Trades sharing one second are spread over it as
  // i×100/n hundredths: for three at 084500 that gives 0, 33 and 66, and for two at 084502 in the
  // fixed-width file it gives 00 and 50. Times that already carry hundredths, as in the .rpt case,
  // stay as given, and "84500" reads as 08:45:00.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Parsed p = Parse(c.name, c.bytes);
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.session.date, c.date);
    EXPECT_EQ(p.session.month, c.month);
    EXPECT_EQ(Trades(p.session), c.trades);
    EXPECT_EQ(p.trades.spreadRows, c.spreads);
    EXPECT_EQ(p.session.outsideRows, c.outside);
  }
}

// The "*" in the last column marks the auction row, and a weekly month such as 202107W4 is kept as
// text. The volumes per month are halved lots, so 202108 has (600+2)/2 = 301, more than 202109's
// 12, and is the month chosen when none is asked for. Either of the other months can also be
// chosen explicitly.
TEST(TradeFile, TheAuctionRowIsMarkedAndAMonthCanBeChosen) {
  const std::string bytes = Cp950Lines({
      test::kTradeHeader,
      TradeRow(20210805, "TX", "202107W4", "084500", 17190, 2, true),
      TradeRow(20210805, "TX", "202108", "084500", 17200, 600, true),
      TradeRow(20210805, "TX", "202108", "084501", 17201, 2),
      TradeRow(20210805, "TX", "202109", "084500", 17170, 20, true),
      TradeRow(20210805, "TX", "202109", "100000", 17171, 4),
  });
  Parsed p = Parse("t.csv", bytes);
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.trades.rows.size(), 5u);
  EXPECT_TRUE(p.trades.rows[1].auction);
  EXPECT_FALSE(p.trades.rows[2].auction);
  EXPECT_EQ(p.trades.rows[0].month, "202107W4");
  EXPECT_EQ(p.session.volumes.at("202108"), 301);
  EXPECT_EQ(p.session.month, "202108");

  p = Parse("t.csv", bytes, "202109");
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(Trades(p.session), (std::vector<Expected>{{8450000, 17170, 10}, {10000000, 17171, 2}}));
  p = Parse("t.csv", bytes, "202107W4");
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(Trades(p.session), (std::vector<Expected>{{8450000, 17190, 1}}));
}

// With 150 trades in one second the hundredths are i×100/150, so neighbours can share one
// hundredth (i = 0 and 1 both give 0). The ticks must still keep the file's order, which the
// rising prices check.
TEST(TradeFile, ManyTradesInOneSecondKeepTheirOrder) {
  std::vector<std::string> lines = {test::kTradeHeader};
  for (int i = 0; i < 150; ++i)
    lines.push_back(TradeRow(20210805, "TX", "202108", "090000", 17000 + i, 2));
  const Parsed p = Parse("t.csv", Cp950Lines(lines));
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.session.ticks.size(), 150u);
  for (size_t i = 0; i < 150; ++i) {
    EXPECT_EQ(p.session.ticks[i].price, 17000 + static_cast<int>(i));
    EXPECT_EQ(p.session.ticks[i].time, 9000000 + static_cast<int>(i * 100 / 150));
  }
}

// QuoteFromTrades sets each tick's bid and ask in place from the price move, comparing the first
// trade with the reference. Tracing the first case: 101 is up (100/101), 101 is equal and stays at
// the ask, 100 is down and at the bid (100/101), 100 is equal and stays at the bid, 102 is up
// (101/102), and 99 is down (99/100).
TEST(TradeFile, QuotesAreInferredFromTheTradeSequence) {
  const struct {
    int32_t reference;
    std::vector<int32_t> prices;
    std::vector<std::pair<int32_t, int32_t>> quotes;  // bid, ask
  } cases[] = {
      // Up: at the ask; equal: the side before; down: at the bid.
      {100,
       {101, 101, 100, 100, 102, 99},
       {{100, 101}, {100, 101}, {100, 101}, {100, 101}, {101, 102}, {99, 100}}},
      // The first trade against the reference; equal to it counts as the ask.
      {100, {99, 99}, {{99, 100}, {99, 100}}},
      {100, {100}, {{99, 100}}},
  };
  for (const auto& c : cases) {
    std::vector<Tick> ticks;
    for (int32_t p : c.prices) ticks.push_back({9000000, 0, 0, p, 1});
    QuoteFromTrades(ticks, c.reference);
    std::vector<std::pair<int32_t, int32_t>> quotes;
    for (const Tick& t : ticks) quotes.emplace_back(t.bid, t.ask);
    EXPECT_EQ(quotes, c.quotes);
  }
}

TEST(TradeFile, FaultsNameTheFileTheLineAndWhatWasExpected) {
  const std::string good = Zipped(
      "futures_2021_08_05.csv",
      Cp950Lines({test::kTradeHeader, TradeRow(20210805, "TX", "202108", "084500", 17200, 2)}));
  // A fault inside a zip is reported as "archive:member", followed by the line where there is one.
  const std::string csv = "futures_2021_08_05.zip:futures_2021_08_05.csv";
  // Packs the lines under the member name the download would carry.
  auto zipped = [](const std::vector<std::string>& lines) {
    return Zipped("futures_2021_08_05.csv", Cp950Lines(lines));
  };
  const std::string header = test::kTradeHeader;
  const struct {
    const char* label;
    std::string bytes;
    std::optional<std::string> month;
    std::string message;
  } cases[] = {
      {"a holiday's web page",
       "<!DOCTYPE html>\r\n<html><body>no data</body></html>",
       {},
       "futures_2021_08_05.zip: a web page, not a data file: the exchanges answer a page for a day "
       "without trading (a holiday), or the download failed"},
      {"a tiny file",
       "\r\n",
       {},
       "futures_2021_08_05.zip: only 2 bytes, no table: the exchanges send a tiny file for a day "
       "without trading"},
      {"an empty file", "", {}, "futures_2021_08_05.zip: an empty file: no trading on that day?"},
      {"a zip cut short",
       good.substr(0, good.size() / 2),
       {},
       "futures_2021_08_05.zip: a damaged zip archive (cut short while downloading?)"},
      {"a zip of two files",
       ArchiveWriter::Zip({{"a.csv", Cp950Lines({header})}, {"b.csv", Cp950Lines({header})}}),
       {},
       "futures_2021_08_05.zip: a zip archive of 2 files; expected the one trade or quote file the "
       "exchanges pack"},
      {"another day's trades",
       zipped({header, TradeRow(20210804, "TX", "202108", "084500", 17200, 2)}),
       {},
       csv + " line 2: trades of 2021-08-04, but the file's name says 2021-08-05: a file of the "
             "wrong day?"},
      {"night rows only",
       zipped({header, TradeRow(20210804, "TX", "202108", "150000", 17200, 2, true),
               TradeRow(20210805, "TX", "202108", "010000", 17210, 2)}),
       {},
       csv + ": no day-session trades (08:45-13:45) of the large contract: expected a trading "
             "day's trade file"},
      {"a month traded only at night",
       zipped({header, TradeRow(20210805, "TX", "202108", "084500", 17200, 2),
               TradeRow(20210805, "TX", "202109", "010000", 17150, 2)}),
       "202109",
       csv + ": no day-session trades of the month 202109; months traded: 202108 (1 lots)"},
      {"two trading days",
       zipped({header, TradeRow(20210805, "TX", "202108", "084500", 17200, 2),
               TradeRow(20210806, "TX", "202108", "084500", 17300, 2)}),
       {},
       csv + " line 3: a day-session trade of 2021-08-06 after those of 2021-08-05 (line 2); "
             "expected one trading day per file"},
      {"a bad time",
       zipped({header, "20210805,TX     ,202108     ,0845x0,17200,2,-,-, "}),
       {},
       csv + " line 2: expected a time HHMMSS or HHMMSScc in 成交時間, found '0845x0'"},
      {"an impossible time",
       zipped({header, "20210805,TX     ,202108     ,086100,17200,2,-,-, "}),
       {},
       csv + " line 2: expected a time HHMMSS or HHMMSScc in 成交時間, found '086100'"},
      {"a bad date",
       zipped({header, "2021085,TX     ,202108     ,084500,17200,2,-,-, "}),
       {},
       csv + " line 2: expected a date YYYYMMDD in 成交日期, found '2021085'"},
      {"a bad price",
       zipped({header, "20210805,TX     ,202108     ,084500,17200.5,2,-,-, "}),
       {},
       csv + " line 2: expected a price in whole points in 成交價格, found '17200.5'"},
      {"no lots",
       zipped({header, "20210805,TX     ,202108     ,084500,17200,0,-,-, "}),
       {},
       csv + " line 2: expected a count of lots in 成交數量(B+S), found '0'"},
      {"a bad month",
       zipped({header, "20210805,TX     ,2021-08    ,084500,17200,2,-,-, "}),
       {},
       csv + " line 2: expected a contract month (202108, 202107W4) in 到期月份, found '2021-08'"},
      {"a line cut short",
       Zipped("futures_2021_08_05.csv", Cp950Lines({header}) + "20210805,TX     ,2021"),
       {},
       csv + " line 2: expected at least 6 fields, found 3 (the file ends inside this line: cut "
             "short?)"},
      {"mixed encodings",
       Zipped("futures_2021_08_05.csv",
              Cp950Lines({header, TradeRow(20210805, "TX", "202108", "084500", 17200, 2)}) +
                  "20210805,TX     ,202108     ,084501,17201,2,-,-,備註\r\n"),
       {},
       csv + " line 3: not CP950 text like the rest of the file (a file of mixed encodings?)"},
      {"binary bytes",
       Zipped("futures_2021_08_05.csv", Cp950Lines({header}) + "\x01\x02\x03 garbage\r\n"),
       {},
       csv + " line 2: binary bytes where a line of text was expected"},
      {"a column missing",
       zipped({"成交日期,商品代號,到期月份(週別),成交時間,成交數量(B+S)",
               "20210805,TX,202108,084500,2"}),
       {},
       csv + " line 1: the header has no column 成交價格"},
      {"another kind of file",
       zipped({"日期,指數,漲跌", "20210805,17000.25,12", "20210806,17010.50,10",
               "20210809,17020.75,10"}),
       {},
       csv + " line 1: no header with 成交時間: expected the futures exchange's daily trade file "
             "(成交日期,商品代號,到期月份(週別),成交時間,成交價格,成交數量(B+S),...)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case is parsed under the name futures_2021_08_05.zip, so the name's date, 2021-08-05,
    // is what the "another day's trades" case conflicts with. The "mixed encodings" line is
    // appended after the CP950 conversion, so it stays UTF-8.
    EXPECT_EQ(Parse("futures_2021_08_05.zip", c.bytes, c.month).error, c.message);
  }
}

}  // namespace
}  // namespace kestrel::daygen
