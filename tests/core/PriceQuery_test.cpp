/*
 * Checks the chart hover queries. HoveredElement maps an x position to the index of a drawn
 * extent, optionally only among one LineCoordKind. TrendQueryText turns the element found into
 * tooltip lines for a chart mode, reading twenty-second buckets, index records or a stock's trades
 * from a TradingDay. QueryTooltipSize gives the tooltip box for a mode and its two options.
 */
#include <gtest/gtest.h>

#include <memory>

#include "charts/PriceQuery.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

TEST(PriceQuery, HoveredElementSearchesTheDrawnExtents) {
  const std::vector<_LineCoord> coords = {{65, 66, 0, LineCoordKind::Slot},
                                          {65.5f, 66.5f, 1, LineCoordKind::Slot},
                                          {70, 80, 3, LineCoordKind::IndexEntry},
                                          {82, 90, 4, LineCoordKind::IndexEntry}};
  EXPECT_EQ(HoveredElement({}, 70), -1);
  EXPECT_EQ(HoveredElement(coords, 64.9), -1);
  EXPECT_EQ(HoveredElement(coords, 65.7), 0);  // the first that holds x
  EXPECT_EQ(HoveredElement(coords, 66.2), 1);
  // 81 lies between the third extent's end at 80 and the fourth's start at 82, and still maps to
  // index 2.
  EXPECT_EQ(HoveredElement(coords, 81), 2);  // a gap: the element before it
  EXPECT_EQ(HoveredElement(coords, 90.1), -1);
  EXPECT_EQ(HoveredElement(coords, 75, LineCoordKind::Slot), -1);
  EXPECT_EQ(HoveredElement(coords, 75, LineCoordKind::IndexEntry), 2);
}

TEST(PriceQuery, TextsOfTrendElements) {
  auto day = std::make_unique<TradingDay>();
  // Bucket 3 starts 3 × 20 s after 08:45:00, so its time reads 08:46:00, and bucket 4 reads
  // 08:46:20.
  day->twentySecondBuckets[3] = {8012, 8005, 8010, 27, 59};
  _IndexRecord& r = day->indexRecords[4];
  r.time = "09001500";
  r.value = 7990.6f;
  r.tradeValue = 12345;
  day->indexCount = 5;
  day->stockCount = 1;
  day->stocks[0].records = {{"090207", "45.6", "45.65", "45.65", "12", "12"}};

  EXPECT_EQ(TrendQueryText(1, *day, 0, {0, 0, 3, LineCoordKind::Slot}),
            " 時: 08:46:00\n 高: 8012\n 低: 8005\n 收: 8010\n 量: 27\n");
  // An empty slot shows the last price before it, with no volume.
  EXPECT_EQ(TrendQueryText(5, *day, 0, {0, 0, 4, LineCoordKind::Slot}),
            " 時: 08:46:20\n 高: 8010\n 低: 8010\n 收: 8010\n 量: 0\n");
  // 7990.6 is rounded to 7991, and a trade value of 12345 is shown as 123 followed by 億.
  EXPECT_EQ(TrendQueryText(2, *day, 0, {0, 0, 4, LineCoordKind::IndexEntry}),
            " 時: 09:00\n 收: 7991\n 量: 123億\n");
  EXPECT_EQ(TrendQueryText(6, *day, 0, {0, 0, 0, LineCoordKind::StockTrade}),
            " 時: 09:02\n 收: 45.65\n 量: 12\n");
  // Mode 3 gives no text for an index entry, and stock 3 lies past a stockCount of 1, so both give
  // an empty string.
  EXPECT_EQ(TrendQueryText(3, *day, 0, {0, 0, 4, LineCoordKind::IndexEntry}), "");
  EXPECT_EQ(TrendQueryText(6, *day, 3, {0, 0, 0, LineCoordKind::StockTrade}), "");
}

TEST(PriceQuery, TooltipSizesByMode) {
  struct Case {
    int32_t mode;
    bool larger, averages;
    TooltipSize size;
  } cases[] = {
      {1, false, false, {75, 73}},  {5, false, false, {75, 73}},  {2, false, false, {80, 50}},
      {6, false, false, {80, 50}},  {8, false, false, {80, 100}}, {7, false, false, {90, 100}},
      {8, false, true, {90, 155}},  {7, false, true, {100, 155}}, {9, true, false, {105, 135}},
      {7, true, false, {125, 135}}, {10, true, true, {135, 220}}, {7, true, true, {155, 220}},
      {1, true, false, {105, 102}}, {2, true, false, {112, 70}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QueryTooltipSize(c.mode, c.larger, c.averages), c.size) << c.mode;
}

}  // namespace
}  // namespace kestrel
