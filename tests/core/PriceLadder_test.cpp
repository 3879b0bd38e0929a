#include "panels/PriceLadder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::test {
namespace {

// The row ranges the ladder reported, and its rebuilds.
class ChangeLog : public LadderObserver {
 public:
  void LadderRebuilt() override { ++rebuilds; }
  void LadderRowsChanged(int32_t first, int32_t last) override { ranges.emplace_back(first, last); }
  void LadderCountsChanged() override { ++counts; }

  int rebuilds = 0, counts = 0;
  std::vector<std::pair<int32_t, int32_t>> ranges;
};

// A ladder for a reference of 8000: 8800 down to 7200.
class Ladder8000 : public ::testing::Test {
 protected:
  Ladder8000() {
    ladder.SetObserver(&log);
    ladder.Rebuild(8800, 7200);
  }
  std::string Text(int32_t price, int32_t column) const {
    return ladder.CellText(ladder.RowOf(price), column);
  }
  // A book line with best bid `bid` and best ask `ask`, five levels a point
  // apart, volumes 1..5 on the bid and 11..15 on the ask.
  static BookSnapshot Book(int32_t bid, int32_t ask) {
    BookSnapshot book;
    book[0] = "09000000";
    for (int32_t l = 0; l < 5; ++l) {
      book[1 + l] = std::to_string(bid - l);
      book[6 + l] = std::to_string(ask + l);
      book[11 + l] = std::to_string(1 + l);
      book[16 + l] = std::to_string(11 + l);
    }
    return book;
  }

  PriceLadder ladder;
  ChangeLog log;
};

TEST_F(Ladder8000, RowsRunFromTheUpperToTheLowerLimit) {
  EXPECT_EQ(ladder.RowCount(), 1601);
  EXPECT_EQ(ladder.Top(), 8800);
  EXPECT_EQ(ladder.Bottom(), 7200);
  EXPECT_EQ(ladder.RowOf(8800), 0);
  EXPECT_EQ(ladder.RowOf(7200), 1600);
  for (int32_t price : {8801, 7199, 0, -9999}) EXPECT_EQ(ladder.RowOf(price), -1) << price;
  EXPECT_EQ(ladder.CellText(0, kLadderPrice), "8800");
  EXPECT_EQ(ladder.CellText(0, kLadderBuyCancel), "-");
  EXPECT_EQ(ladder.CellText(0, kLadderSellCancel), "-");
  EXPECT_EQ(ladder.CellText(0, kLadderPendingBuy), "");
  EXPECT_EQ(ladder.MarkerRow(), -1);
  EXPECT_EQ(log.rebuilds, 1);
}

TEST(PriceLadder, ADayWithoutAReferenceHasNoRows) {
  PriceLadder ladder;
  for (auto [top, bottom] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {100, 200}, {5, -5}, {2000000, 1}}) {
    ladder.Rebuild(top, bottom);
    EXPECT_EQ(ladder.RowCount(), 0) << top << " " << bottom;
    // Nothing lands anywhere.
    ladder.AddPending(1, 0, 2);
    ladder.MoveMarker(0);
    EXPECT_EQ(ladder.MarkerRow(), -1);
    EXPECT_EQ(ladder.CellText(0, kLadderPendingBuy), "");
  }
}

TEST_F(Ladder8000, PendingAndTriggerLotsAddUpAndEmptyAtZero) {
  ladder.AddPending(1, 7990, 2);
  EXPECT_EQ(Text(7990, kLadderPendingBuy), "2");
  ladder.AddPending(1, 7990, 2);
  EXPECT_EQ(Text(7990, kLadderPendingBuy), "4");
  ladder.AddPending(1, 7990, -4);  // a fill of both orders
  EXPECT_EQ(Text(7990, kLadderPendingBuy), "");
  EXPECT_EQ(ladder.Cell(ladder.RowOf(7990), kLadderPendingBuy), 0);

  ladder.AddPending(2, 8010, 1);
  ladder.AddTrigger(1, 7980, 3);
  ladder.AddTrigger(2, 8020, 5);
  EXPECT_EQ(Text(8010, kLadderPendingSell), "1");
  EXPECT_EQ(Text(7980, kLadderBuyTrigger), "3");
  EXPECT_EQ(Text(8020, kLadderSellTrigger), "5");
  // Each change is one row, told once.
  EXPECT_EQ(log.ranges.back(), std::make_pair(ladder.RowOf(8020), ladder.RowOf(8020)));

  ladder.ClearTriggerCell(1, 7980);
  EXPECT_EQ(Text(7980, kLadderBuyTrigger), "");
  ladder.AddPending(2, 8011, 1);
  log.ranges.clear();
  ladder.ClearPendingColumn(2);
  EXPECT_EQ(Text(8010, kLadderPendingSell), "");
  EXPECT_EQ(Text(8011, kLadderPendingSell), "");
  ASSERT_EQ(log.ranges.size(), 1u);  // a column cleared is one change
  EXPECT_EQ(log.ranges[0], std::make_pair(ladder.RowOf(8011), ladder.RowOf(8010)));
  ladder.ClearTriggerColumn(2);
  EXPECT_EQ(Text(8020, kLadderSellTrigger), "");

  // Prices off the ladder change nothing.
  log.ranges.clear();
  ladder.AddPending(1, 8801, 1);
  ladder.AddTrigger(2, 65535, 1);
  ladder.ClearPendingCell(1, 0);
  EXPECT_TRUE(log.ranges.empty());
}

TEST_F(Ladder8000, CountBoxesShowThePendingLotsAndEmptyOnRebuild) {
  EXPECT_EQ(ladder.BuyCountText(), "");
  ladder.SetPendingCounts(3, 0);
  EXPECT_EQ(ladder.BuyCountText(), "3");
  EXPECT_EQ(ladder.SellCountText(), "0");
  ladder.SetPendingCounts(3, 0);
  EXPECT_EQ(log.counts, 1);
  ladder.AddPending(1, 8000, 3);
  ladder.Rebuild(8800, 7200);
  EXPECT_EQ(ladder.BuyCountText(), "");
  EXPECT_EQ(Text(8000, kLadderPendingBuy), "");
}

TEST_F(Ladder8000, TheRecordedBookReplacesTheSizesAroundThePreviousBest) {
  EXPECT_TRUE(ladder.ShowRealBook(Book(8000, 8001), 8001));
  EXPECT_EQ(Text(8000, kLadderBid), "1");
  EXPECT_EQ(Text(7996, kLadderBid), "5");
  EXPECT_EQ(Text(8001, kLadderAsk), "11");
  EXPECT_EQ(Text(8005, kLadderAsk), "15");
  EXPECT_EQ(ladder.MarkerRow(), ladder.RowOf(8001));

  // The book moves up three points; the last price stays.
  EXPECT_FALSE(ladder.ShowRealBook(Book(8003, 8004), 8001));
  EXPECT_EQ(Text(8003, kLadderBid), "1");
  EXPECT_EQ(Text(7999, kLadderBid), "5");
  EXPECT_EQ(Text(7998, kLadderBid), "");  // the old fifth level is gone
  EXPECT_EQ(Text(8001, kLadderAsk), "");
  EXPECT_EQ(Text(8008, kLadderAsk), "15");
  EXPECT_EQ(ladder.MarkerRow(), ladder.RowOf(8001));

  // The same line again touches no row.
  log.ranges.clear();
  EXPECT_FALSE(ladder.ShowRealBook(Book(8003, 8004), 8001));
  EXPECT_TRUE(log.ranges.empty());

  // A book of dashes empties the sizes and writes nowhere.
  BookSnapshot dashes;
  dashes.fill("--");
  EXPECT_TRUE(ladder.ShowRealBook(dashes, 8002));
  for (int32_t p = 7990; p <= 8015; ++p) {
    EXPECT_EQ(Text(p, kLadderBid), "") << p;
    EXPECT_EQ(Text(p, kLadderAsk), "") << p;
  }
  EXPECT_EQ(ladder.MarkerRow(), ladder.RowOf(8002));
  // A last price of 0 marks no row.
  ladder.ShowRealBook(dashes, 0);
  EXPECT_EQ(ladder.MarkerRow(), -1);
}

TEST_F(Ladder8000, AGeneratedBookFollowsItsRandomRules) {
  Rand15 random(1);  // 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705
  EXPECT_TRUE(ladder.ShowGeneratedBook({8001, 8000, 8001, 4, 0, 0}, random));
  // Bid rows: r(10, 20) at the bid, then r(40, 30) (8001..8004 are not
  // multiples of 50). Ask rows from 4 above: 8000 + 0 is, so r(80, 35).
  const std::vector<std::pair<int32_t, std::string>> bids = {
      {8000, "10"}, {7999, "56"}, {7998, "45"}, {7997, "64"}, {7996, "57"}};
  const std::vector<std::pair<int32_t, std::string>> asks = {
      {8005, "96"}, {8004, "50"}, {8003, "66"}, {8002, "64"}, {8001, "24"}};
  for (const auto& [price, text] : bids) EXPECT_EQ(Text(price, kLadderBid), text) << price;
  for (const auto& [price, text] : asks) EXPECT_EQ(Text(price, kLadderAsk), text) << price;
  EXPECT_EQ(ladder.MarkerRow(), ladder.RowOf(8001));

  // Same quote at 4x: the best sizes shrink by what traded there; one that
  // runs out is drawn afresh. The last price did not move.
  EXPECT_FALSE(ladder.ShowGeneratedBook({8001, 8000, 8001, 4, 4, 30}, random));
  EXPECT_EQ(Text(8000, kLadderBid), "6");
  EXPECT_EQ(Text(8001, kLadderAsk), "13");  // r(10, 20) of 5705
  // At 8x they stay.
  EXPECT_FALSE(ladder.ShowGeneratedBook({8001, 8000, 8001, 8, 4, 4}, random));
  EXPECT_EQ(Text(8000, kLadderBid), "6");

  // A new quote clears the old five on each side and writes five new ones.
  EXPECT_TRUE(ladder.ShowGeneratedBook({8049, 8049, 8050, 32, 0, 0}, random));
  for (int32_t p = 7996; p <= 8005; ++p) {
    EXPECT_EQ(Text(p, kLadderBid), "") << p;
    EXPECT_EQ(Text(p, kLadderAsk), "") << p;
  }
  for (int32_t p = 8045; p <= 8049; ++p) EXPECT_NE(Text(p, kLadderBid), "") << p;
  for (int32_t p = 8050; p <= 8054; ++p) EXPECT_NE(Text(p, kLadderAsk), "") << p;
  // 8049 + 1 is a multiple of 50: the second bid row draws from 80..115.
  const int32_t second = ladder.Cell(ladder.RowOf(8048), kLadderBid);
  EXPECT_GE(second, 80);
  EXPECT_LE(second, 115);
  EXPECT_EQ(ladder.MarkerRow(), ladder.RowOf(8049));
}

TEST_F(Ladder8000, AGeneratedBookAtTheLimitsStaysOnTheLadder) {
  Rand15 random(7);
  ladder.ShowGeneratedBook({8800, 8799, 8800, 32, 0, 0}, random);
  EXPECT_NE(Text(8800, kLadderAsk), "");
  ladder.ShowGeneratedBook({7200, 7200, 7201, 32, 0, 0}, random);
  EXPECT_NE(Text(7200, kLadderBid), "");
  // A quote without prices: no cell and no marker.
  ladder.ShowGeneratedBook({0, 0, 0, 32, 0, 0}, random);
  EXPECT_EQ(ladder.MarkerRow(), -1);
}

// A tick whose bid saturated at the 32-bit limit (found by fuzzing a day's
// ticks) once overflowed the round-price test of the bid rows.
TEST(PriceLadder, AGeneratedBookAtTheTopOfTheIntegerRange) {
  PriceLadder ladder;
  ladder.Rebuild(INT32_MAX, INT32_MAX - 99);
  Rand15 random(1);
  EXPECT_TRUE(
      ladder.ShowGeneratedBook({INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, 32, 0, 0}, random));
  // bid + 4 = 2147483650 is a multiple of 50: the fifth bid row draws from 80..115.
  const int32_t fifth = ladder.Cell(ladder.RowOf(INT32_MAX - 5), kLadderBid);
  EXPECT_GE(fifth, 80);
  EXPECT_LE(fifth, 115);
  EXPECT_EQ(ladder.MarkerRow(), ladder.RowOf(INT32_MAX - 1));
}

TEST_F(Ladder8000, RecentringBringsTheLastPriceNearTheMiddle) {
  struct Case {
    int32_t last, halfRows, first, second;
  };
  const Case cases[] = {
      {8000, 10, 790, 810},
      {8795, 10, 0, 15},       // near the top
      {7205, 10, 1585, 1600},  // near the bottom
      {8000, 0, 800, 800},
  };
  for (const Case& c : cases) {
    const auto rows = LadderRecentreRows(ladder, c.last, c.halfRows);
    ASSERT_TRUE(rows.has_value()) << c.last;
    EXPECT_EQ(rows->first, c.first) << c.last;
    EXPECT_EQ(rows->second, c.second) << c.last;
  }
  EXPECT_FALSE(LadderRecentreRows(ladder, 0, 10).has_value());
  EXPECT_FALSE(LadderRecentreRows(ladder, 9000, 10).has_value());
}

TEST(PriceLadder, HalfRowsAndColumnWidths) {
  EXPECT_EQ(LadderHalfRows(370, 16), 10);
  EXPECT_EQ(LadderHalfRows(370, 22), 7);
  EXPECT_EQ(LadderHalfRows(20, 16), 0);
  EXPECT_EQ(LadderHalfRows(370, 0), 0);

  struct Case {
    int32_t width;
    std::vector<int32_t> widths;
  };
  const Case cases[] = {
      {400, {26, 26, 59, 59, 59, 59, 59, 26, 26}},
      {324, {26, 26, 44, 44, 44, 44, 44, 26, 26}},  // (324 - 104) / 5 = 44
      {300, {26, 26, 38, 38, 43, 38, 38, 26, 26}},  // (300 - 147) / 4 = 38
      {100, {26, 26, 0, 0, 43, 0, 0, 26, 26}},
  };
  for (const Case& c : cases)
    for (int32_t col = 0; col < kLadderColumns; ++col)
      EXPECT_EQ(LadderColumnWidth(col, c.width), c.widths[static_cast<size_t>(col)])
          << c.width << " column " << col;
}

TEST(PriceLadder, EveryColumnsClicks) {
  struct Case {
    int32_t column;
    bool right;
    LadderAction action;
    int32_t side;
  };
  using A = LadderAction;
  const Case cases[] = {
      {kLadderBuyTrigger, false, A::PlaceTrigger, 1},
      {kLadderBuyCancel, false, A::CancelAtPrice, 1},
      {kLadderPendingBuy, false, A::PlaceLimit, 1},
      {kLadderBid, false, A::PlaceLimit, 1},
      {kLadderPrice, false, A::None, 0},
      {kLadderAsk, false, A::PlaceLimit, 2},
      {kLadderPendingSell, false, A::PlaceLimit, 2},
      {kLadderSellCancel, false, A::CancelAtPrice, 2},
      {kLadderSellTrigger, false, A::PlaceTrigger, 2},
      {kLadderBuyTrigger, true, A::CancelTriggers, 1},
      {kLadderBuyCancel, true, A::Recentre, 0},
      {kLadderPrice, true, A::Recentre, 0},
      {kLadderSellCancel, true, A::Recentre, 0},
      {kLadderSellTrigger, true, A::CancelTriggers, 2},
      {-1, false, A::None, 0},
      {kLadderColumns, true, A::None, 0},
  };
  for (const Case& c : cases) {
    const LadderClick click = LadderClickOf(c.column, c.right);
    EXPECT_EQ(click.action, c.action) << c.column << (c.right ? " right" : " left");
    EXPECT_EQ(click.side, c.side) << c.column << (c.right ? " right" : " left");
  }
}

}  // namespace
}  // namespace kestrel::test
