/*
 * Tests the day_members text helpers that turn a day's files into lines, fields, numbers and
 * records. Covered are LF and comma splitting, ParseFraction against std::from_chars, and tick and
 * day-bar readers that end at a blank line. Also covered are open values, index and sector records
 * capped at kIndexCapacity, the stock list with its code check and CP950-decoded names, stock
 * records, and book ticks and snapshots with their restamping. Fixed cases sit beside seeded
 * random inputs compared with small reference implementations written in the tests.
 */
#include "tradingday/DayMembers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/TextCodec.h"

namespace kestrel {
namespace {

using namespace day_members;

// Copies the views into owned strings so they compare and print as string vectors.
std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

// A trailing LF adds no empty line and empty text yields no lines. An empty field list still holds
// one empty field, and adjacent commas yield an empty field between them.
TEST(DayMembers, LinesEndAtLfAndDropTheirCr) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Strings(SplitLines("a\r\nb\n\nc")), (V{"a", "b", "", "c"}));
  EXPECT_EQ(Strings(SplitLines("a\n")), (V{"a"}));
  EXPECT_EQ(Strings(SplitLines("a\r")), (V{"a\r"}));  // a lone CR is no line end
  EXPECT_EQ(Strings(SplitLines("")), V{});
  EXPECT_EQ(Strings(SplitFields("1,,3")), (V{"1", "", "3"}));
  EXPECT_EQ(Strings(SplitFields("")), (V{""}));
}

// Commas are looked for eight bytes at a time: lines of every length, with
// commas on and around the eight-byte edges, cut as a plain split does.
TEST(DayMembers, FieldsAreCutAtEveryComma) {
  // Starts with one empty field so n commas always give n + 1 fields.
  auto plainSplit = [](const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
      if (c == ',')
        fields.emplace_back();
      else
        fields.back() += c;
    }
    return fields;
  };
  // A fixed seed makes every run use the same 3000 lines.
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    // Lengths 0 to 40 span several eight-byte blocks and their partial tails.
    const int length = static_cast<int>(random() % 41);
    // Two of the six characters are commas, so runs of commas often straddle block edges.
    for (int k = 0; k < length; ++k) line += ",,1.a-"[random() % 6];
    SCOPED_TRACE(line);
    const std::vector<std::string> expected = plainSplit(line);
    EXPECT_EQ(Strings(SplitFields(line)), expected);

    // A stock record keeps the first six fields and leaves missing ones empty, so its fields must
    // match the plain split position by position.
    const auto records = ParseStockRecords(line + "\n");
    ASSERT_EQ(records.size(), 1u);
    const _StockRecord& r = records[0];
    const std::vector<std::string> six = {r.time, r.bid, r.ask, r.price, r.volume, r.totalVolume};
    for (size_t k = 0; k < six.size(); ++k)
      EXPECT_EQ(six[k], k < expected.size() ? expected[k] : "") << k;
  }
}

// Leading space and '+' are accepted and text after a number is ignored. Empty text, letters,
// "inf", "nan" and a lone '-' read as 0, while an exponent is honoured.
TEST(DayMembers, ParseFraction) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"312.57", 312.57}, {" -0.5", -0.5}, {"+7", 7},    {".25", 0.25},
                        {"12.5abc", 12.5},  {"", 0},         {"abc", 0},   {"inf", 0},
                        {"nan", 0},         {"-", 0},        {"1e3", 1000}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFraction(c.text), c.value) << c.text;
}

// Short numbers take a quicker path than from_chars; every form must still read
// bit for bit as from_chars reads it after the same checks.
TEST(DayMembers, ParseFractionReadsAsFromChars) {
  // Strips leading spaces and tabs and one '+'. A digit or '.' must then come first, or right
  // after a single '-', or the result is 0. Parse errors and non-finite values also give 0.
  auto reference = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const size_t digits = text.find_first_of("0123456789.");
    if (digits == std::string_view::npos || digits > 1) return 0.0;
    if (digits == 1 && text.front() != '-') return 0.0;
    double value = 0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return result.ec != std::errc() || !std::isfinite(value) ? 0.0 : value;
  };
  auto same = [&](const std::string& text) {
    // Comparing bit patterns catches differences that == hides, such as -0.0 against 0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(ParseFraction(text)),
              std::bit_cast<uint64_t>(reference(text)))
        << text;
  };
  // The edges cover signed zeros, lone dots, exponents without digits, 15 and 16 significant
  // digits, tiny fractions, and decimals with no exact binary form.
  const char* const edges[] = {"0",
                               "-0",
                               "-0.0",
                               "0.",
                               ".",
                               "-.",
                               "-.5",
                               ".5e",
                               "5.",
                               "1.5.3",
                               "00000000000000012.5",
                               "123456789012345",
                               "1234567890123456",
                               "12345678901234.5",
                               "1234567890123.45678",
                               "0.000000000000001",
                               "0.0000000000000001",
                               "9007199254740993",
                               "8445.33",
                               "1e",
                               "1e+",
                               "2.5E3",
                               "-9999",
                               "0x1A",
                               "12 34",
                               "17.",
                               "99999999999999999999999",
                               "4.35",
                               "0.1",
                               "0.3",
                               "1.005",
                               "2.675",
                               "8512.37"};
  for (const char* text : edges) same(text);
  // Seeded so the 20000 random texts are the same on every run.
  std::mt19937 random(20240315);
  auto digits = [&](int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
    return out;
  };
  const char* prefixes[] = {"", "-", "+", " "};
  const char* suffixes[] = {"", "e2", "E-3", ",5", "x", "."};
  for (int i = 0; i < 20000; ++i) {
    // Each text is a prefix, 0 to 9 integer digits, an optional fraction of 0 to 9 digits, and a
    // suffix such as an exponent, a comma, a letter or a second dot.
    std::string text = prefixes[random() % 4] + digits(static_cast<int>(random() % 10));
    if (random() % 3 != 0) text += "." + digits(static_cast<int>(random() % 10));
    text += suffixes[random() % 6];
    same(text);
  }
}

// Lines are trimmed of surrounding whitespace, including CR. A line holding only a space counts as
// blank, so reading stops before the third tick.
TEST(DayMembers, TickLinesAreTrimmedAndStopAtTheFirstBlankLine) {
  const auto lines = ReadTickLines(
      "09000125,8001,8002,8002,3\r\n  09000200,8001,8002,8001,1 \n \n09000300,1,2,3,4\n");
  EXPECT_EQ(lines,
            (std::vector<std::string>{"09000125,8001,8002,8002,3", "09000200,8001,8002,8001,1"}));
}

// The line after the empty line is never read.
TEST(DayMembers, DayBarLinesStopAtTheFirstEmptyLine) {
  EXPECT_EQ(ReadDayBarLines("20110113,1\n20110114,2\n\n20110117,3\n"),
            (std::vector<std::string>{"20110113,1", "20110114,2"}));
}

// Lines map in order to the index, futures, electronic and financial references, each read from
// the text after the first comma. 8512.37 becomes the integer 8512, and the fifth line is ignored.
TEST(DayMembers, OpenValuesTakeTheTextAfterTheFirstComma) {
  const OpenValues v =
      ParseOpenValues("close,8512.37\r\nref,8555\nclose,312.57\nclose,1009.5\nx,1\n");
  EXPECT_EQ(v.indexReference, 8512);
  EXPECT_EQ(v.futuresReference, 8555);
  EXPECT_DOUBLE_EQ(v.electronicReference, 312.57);
  EXPECT_DOUBLE_EQ(v.financialReference, 1009.5);

  // Missing lines leave their references at 0.
  const OpenValues bare = ParseOpenValues("8000\n8100");  // no comma: the whole line
  EXPECT_EQ(bare.indexReference, 8000);
  EXPECT_EQ(bare.futuresReference, 8100);
  EXPECT_EQ(bare.electronicReference, 0);
}

// Four- and six-character times are padded to eight characters; the shorter inputs shown get "00"
// appended.
TEST(DayMembers, IndexTimesAreNormalised) {
  struct Case {
    const char* time;
    const char* normal;
  };
  const Case cases[] = {{"0901", "09010000"}, {"090105", "09010500"}, {"", "00"}, {"09", "0900"}};
  for (const auto& c : cases) EXPECT_EQ(NormaliseIndexTime(c.time), c.normal) << c.time;
}

// The empty middle line still takes slot 1, with time "00", value 0 and the blank flag set. A line
// with only time and value leaves its trade value at 0. Fields run time, value, buy count and
// quantity, sell count and quantity, trade count and quantity, then trade value.
TEST(DayMembers, IndexRecordsKeepEmptyLines) {
  auto records = std::make_unique<std::array<_IndexRecord, TradingDay::kIndexCapacity>>();
  const int32_t n = ParseIndexRecords("0901,8010.5,1,2,3,4,5,6,7.25\n\n090105,8011\n", *records);
  ASSERT_EQ(n, 3);
  const _IndexRecord& r = (*records)[0];
  EXPECT_EQ(r.time, "09010000");
  EXPECT_EQ(r.value, 8010.5f);
  EXPECT_EQ(r.buyOrderCount, 1);
  EXPECT_EQ(r.buyOrderQuantity, 2);
  EXPECT_EQ(r.sellOrderCount, 3);
  EXPECT_EQ(r.sellOrderQuantity, 4);
  EXPECT_EQ(r.tradeCount, 5);
  EXPECT_EQ(r.tradeQuantity, 6);
  EXPECT_EQ(r.tradeValue, 7.25f);
  EXPECT_EQ((*records)[1].time, "00");
  EXPECT_EQ((*records)[1].value, 0);
  EXPECT_TRUE((*records)[1].blank);
  EXPECT_FALSE((*records)[0].blank);
  EXPECT_EQ((*records)[2].time, "09010500");
  EXPECT_EQ((*records)[2].tradeValue, 0);
}

// Both parsers stop at kIndexCapacity, so the last kept index value is capacity - 1 and the extra
// five lines are dropped.
TEST(DayMembers, RecordsBeyondTheCapacityAreDropped) {
  std::string text;
  for (int i = 0; i < TradingDay::kIndexCapacity + 5; ++i)
    text += "0901," + std::to_string(i) + "\n";
  auto index = std::make_unique<std::array<_IndexRecord, TradingDay::kIndexCapacity>>();
  auto sector = std::make_unique<std::array<_SectorRecord, TradingDay::kIndexCapacity>>();
  EXPECT_EQ(ParseIndexRecords(text, *index), TradingDay::kIndexCapacity);
  EXPECT_EQ(ParseSectorRecords(text, *sector), TradingDay::kIndexCapacity);
  EXPECT_EQ(index->back().value, 3999);
  EXPECT_EQ(sector->back().time, "09010000");
}

// Names are written as CP950 bytes and must come back as the same UTF-8 text. The blank CRLF line
// is skipped, and volumeScale defaults to 100.
TEST(DayMembers, StockListDecodesNamesAndSkipsEmptyLines) {
  const std::string list = "2330," + Utf8ToCp950("台積電") + ",60.5,64.7,56.3\r\n\r\n2317," +
                           Utf8ToCp950("鴻海") + ",110,117.5,102.5\n";
  std::string error;
  const auto stocks = ParseStockList(list, TradingDay::kStockCapacity, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(stocks.size(), 2u);
  EXPECT_EQ(stocks[0].code, "2330");
  EXPECT_EQ(stocks[0].name, "台積電");
  EXPECT_EQ(stocks[0].reference, 60.5f);
  EXPECT_EQ(stocks[0].limitUp, 64.7f);
  EXPECT_EQ(stocks[0].limitDown, 56.3f);
  EXPECT_EQ(stocks[1].name, "鴻海");
  EXPECT_EQ(stocks[1].volumeScale, 100);
}

// Only the first 20 of 25 valid lines are kept, so the bad line after them raises no error.
TEST(DayMembers, StockListStopsAtItsCapacity) {
  std::string list;
  for (int i = 0; i < 25; ++i) list += "A" + std::to_string(i) + ",n,1,2,3\n";
  list += "bad/code,n,1,2,3\n";  // beyond the capacity: never looked at
  std::string error;
  const auto stocks = ParseStockList(list, TradingDay::kStockCapacity, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(stocks.size(), 20u);
  EXPECT_EQ(stocks.back().code, "A19");
}

// A code must be non-empty and hold only letters and digits; a slash, space, dot or backslash
// rejects it.
TEST(DayMembers, StockCodesAreLettersAndDigitsOnly) {
  struct Case {
    const char* code;
    bool ok;
  };
  const Case cases[] = {{"2330", true},   {"TSMC1", true},  {"", false},    {"../x", false},
                        {"23 30", false}, {"2330.", false}, {"a\\b", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidStockCode(c.code), c.ok) << c.code;

  std::string error;
  EXPECT_TRUE(ParseStockList("2330,n,1,2,3\n\n../x,n,1,2,3\n", 20, error).empty());
  EXPECT_EQ(error, "股票清單第3行代號錯誤：../x,n,1,2,3");
}

// Fields stay as text, so bid "0" is kept as "0". The second line has only five fields, so its
// total volume is empty.
TEST(DayMembers, StockRecordsHoldSixTexts) {
  const auto records = ParseStockRecords("090000,60.1,60.2,60.2,5,5\n090001,0,60.3,60.3,2\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].time, "090000");
  EXPECT_EQ(records[0].totalVolume, "5");
  EXPECT_EQ(records[1].bid, "0");
  EXPECT_EQ(records[1].totalVolume, "");
}

// Ticks before 08:45 are restamped to 08450000, and reading stops at the blank line. The first
// tick, with both quotes -9999, has them replaced by "--".
TEST(DayMembers, BookTicksAreRestampedAndTheFirstLosesItsMissingQuotes) {
  const auto ticks = ReadBookTicks(
      "08440012,-9999,-9999,8500,10\n08440099,-9999,8501,8500,1\n09000000,8500,8501,8501,2\n\n"
      "09000100,1,2,3,4\n");
  EXPECT_EQ(ticks, (std::vector<std::string>{"08450000,--,--,8500,10",
                                             "08450000,-9999,8501,8500,1",  // fewer than 300 lines
                                             "09000000,8500,8501,8501,2"}));
}

// With more than 300 lines, each early tick lacking both bid and ask takes the price for both. The
// first line keeps its "--" form.
TEST(DayMembers, OpeningBookTicksWithoutABidTakeThePrice) {
  std::string text = "08440012,-9999,-9999,8500,10\n";
  text += "08450100,-9999,-9999,8502,3\n";
  text += "08450200,8501,-9999,8502,3\n";  // bid present: kept
  for (int i = 3; i < 300; ++i) text += "09000000,8500,8501,8501,1\n";
  text += "09100000,-9999,-9999,8510,1\n";  // line 301: kept
  const auto ticks = ReadBookTicks(text);
  ASSERT_EQ(ticks.size(), 301u);
  EXPECT_EQ(ticks[0], "08450000,--,--,8500,10");
  EXPECT_EQ(ticks[1], "08450100,8502,8502,8502,3");
  EXPECT_EQ(ticks[2], "08450200,8501,-9999,8502,3");
  EXPECT_EQ(ticks[300], "09100000,-9999,-9999,8510,1");
}

// The two earliest lines are dropped, while 08:44:50 is kept and restamped to 08450000. The
// 09:00:00 line, with a zero quote and an empty field, is skipped, and reading stops at the blank
// line.
TEST(DayMembers, BookSnapshotsSkipEmptyQuotesAndEarlyLines) {
  const auto snapshots = ReadBookSnapshots(
      "08420000,1,2\n08430000,1,2\n08445000,8500,5\n09000000,8500,0,,0\n09000100,8501,4\n\n"
      "09000200,8502,4\n");
  EXPECT_EQ(snapshots, (std::vector<std::string>{"08450000,8500,5", "09000100,8501,4"}));
}

}  // namespace
}  // namespace kestrel
