/*
 * Checks the stock list's text rules and its row model. TrimStockPrice drops the decimals a
 * price's size does not call for, and FormatStockChange writes an arrow and the distance from the
 * reference. StockQuoteCode packs a quote's colour classes into one integer. StockListModel is
 * filled from a TradingDay with Refill and updated one record at a time with ApplyRecord. It is
 * then cleared in two steps, texts first and colour codes second.
 */
#include "panels/StockListModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

TEST(StockListText, TrimStockPrice) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // As the cases show, prices below 50 keep two decimals, from 50 to below 500 one, and from 512
  // up none. So 50.00 becomes 50.0, 499.50 becomes 499.5 and 512.00 becomes 512.
  const Case cases[] = {
      {"45.65", "45.65"},
      {"49.99", "49.99"},
      {"50.00", "50.0"},
      {"123.50", "123.5"},
      {"499.50", "499.5"},
      {"512.00", "512"},
      {"1085.00", "1085"},
      // Fewer decimals than the size expects: only surplus decimals go, never
      // a wanted decimal or the whole part.
      {"512", "512"},
      {"512.0", "512"},
      {"512.", "512"},
      {"123.5", "123.5"},
      {"99.6", "99.6"},
      {"123", "123"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TrimStockPrice(c.text), c.shown);
  }
}

TEST(StockListText, FormatStockChange) {
  struct Case {
    double reference, last;
    const char* text;
  };
  // The arrow points up when the last price is above the reference and down when below; a distance
  // under 0.001 shows --. Ten or more takes one decimal and less takes two: 110.0 against 100.0
  // gives ▲10.0, and 90.01 gives ▼9.99. The float pair 45 and 45.65 is widened to double with its
  // float error, yet still reads 0.65.
  const Case cases[] = {
      {100.0, 100.4, "▲0.40"},
      {100.0, 87.5, "▼12.5"},
      {100.0, 100.0, "--"},
      {100.0, 100.0005, "--"},
      {100.0, 110.0, "▲10.0"},
      {100.0, 90.01, "▼9.99"},
      {45.0f, 45.65f, "▲0.65"},
      // Exact halves round to even, as printf rounds them.
      {100.0, 100.125, "▲0.12"},
      {100.0, 99.375, "▼0.62"},
      {0.0, 10.25, "▲10.2"},
      {0.0, 10.75, "▲10.8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    EXPECT_EQ(FormatStockChange(c.reference, c.last), c.text);
  }
  // Prices on the exchange's grids against float references: printf's text.
  std::minstd_rand rng(11);
  for (int i = 0; i < 50000; ++i) {
    // References pass through float, while last prices step by 0.01 on odd rounds and by 0.05 on
    // even ones.
    const double reference = static_cast<float>(static_cast<double>(rng() % 200000) / 100.0);
    const double last = static_cast<double>(rng() % 200000) / (i % 2 ? 100.0 : 20.0);
    const double d = std::fabs(last - reference);
    // Near-equal pairs are skipped, since they print -- rather than a number.
    if (d < 0.001) continue;
    char want[64];
    std::snprintf(want, sizeof want, d >= 10 ? "%s%.1f" : "%s%.2f", last > reference ? "▲" : "▼",
                  d);
    ASSERT_EQ(FormatStockChange(reference, last), want) << reference << " " << last;
  }
  // A distance too long for the text is cut, not lost.
  const std::string huge = FormatStockChange(0.0, 1e70);
  // 1e70 prints far more than 63 characters, so the text is cut to 63 bytes. The arrow takes 3
  // bytes in UTF-8, so the first 8 bytes are the arrow and five digits.
  EXPECT_EQ(huge.size(), 63u);
  EXPECT_EQ(huge.substr(0, 8), "▲10000");
}

TEST(StockListText, StockQuoteCode) {
  struct Case {
    const char* name;
    double bid, ask, last;
    int32_t side, bidClass, askClass, lastClass, limit;
  };
  // Reference 100, upper price 107, lower price 93.
  const Case cases[] = {
      {"at the ask", 99.5, 100.5, 100.5, 1, 1, 2, 2, 0},
      {"at the bid", 99.5, 100.5, 99.5, 0, 1, 2, 1, 0},
      {"between", 99.5, 100.5, 100.0, 2, 1, 2, 0, 0},
      {"within 0.001 of the ask", 99.5, 100.5, 100.4995, 1, 1, 2, 2, 0},
      {"at the upper price", 107.0, 0.0, 107.0, 1, 2, 1, 2, 2},
      {"at the lower price", 0.0, 93.0, 93.0, 1, 1, 1, 1, 1},
      {"reference equal", 100.0, 100.0, 100.0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t code = StockQuoteCode(107.0, 93.0, c.bid, c.ask, 100.0, c.last);
    EXPECT_EQ(code & 3, c.side);
    EXPECT_EQ(code >> 2 & 3, c.bidClass);
    EXPECT_EQ(code >> 4 & 3, c.askClass);
    EXPECT_EQ(code >> 6 & 3, c.lastClass);
    EXPECT_EQ(code >> 8 & 3, c.limit);
  }
}

TEST(StockList, RowsFollowTheirStock) {
  auto day = std::make_unique<TradingDay>();
  day->stockCount = 2;
  day->stocks[0].code = "2330";
  day->stocks[0].name = "台積電";
  day->stocks[0].reference = 100.0f;
  day->stocks[0].limitUp = 107.0f;
  day->stocks[0].limitDown = 93.0f;
  day->stocks[1].code = "2317";
  StockListModel list;
  // Refill builds one row per stock up to stockCount, with code and name, and starts every row on
  // the neutral code.
  list.Refill(*day);
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(0, kStockCode), "2330");
  EXPECT_EQ(list.CellText(0, kStockName), "台積電");
  EXPECT_EQ(list.ItemData(0), kNeutralStockCode);

  // The fields are time, bid, ask, price, volume and total. A bid of 0 shows --, 107.00 trims to
  // 107.0, and the rise of 7 from 100 is under ten, so it takes two decimals.
  list.ApplyRecord(day->stocks[0], {"090000", "0", "107.00", "107.00", "12", "3400"});
  const std::vector<std::string> shown = {
      list.CellText(0, kStockBid),    list.CellText(0, kStockAsk),
      list.CellText(0, kStockPrice),  list.CellText(0, kStockChange),
      list.CellText(0, kStockVolume), list.CellText(0, kStockTotal)};
  EXPECT_EQ(shown, (std::vector<std::string>{"--", "107.0", "107.0", "▲7.00", "12", "3400"}));
  EXPECT_EQ(list.ItemData(0) >> 8 & 3, 2);  // the name on red
  // Only the row of the stock passed in changes.
  EXPECT_EQ(list.CellText(1, kStockPrice), "");

  // Clearing the texts leaves the colour code in place; ClearQuotes is what resets it.
  list.ClearQuoteTexts();
  EXPECT_EQ(list.CellText(0, kStockPrice), "");
  EXPECT_NE(list.ItemData(0), kNeutralStockCode);
  list.ClearQuotes();
  EXPECT_EQ(list.ItemData(0), kNeutralStockCode);
  // A row past the end reads as empty text.
  EXPECT_EQ(list.CellText(5, kStockCode), "");
}

}  // namespace
}  // namespace kestrel
