/*
 * Checks the table model that shows a stock list to a Qt view. A two-stock day is loaded into a
 * StockListModel, which StockListTableModel wraps together with the colour settings. Quotes
 * applied to the list are then read back through data() as cell text, foreground and background
 * colours. Other tests follow the dataChanged signals for a quote, a session-end clear and a
 * refill with fewer stocks, and pin the column widths CLeftStock derives from the pane width.
 */
#include "panels/StockListTableModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

#include <memory>
#include <string>

#include "charts/ColourSchemes.h"
#include "panels/LeftStock.h"
#include "tradingday/TradingDay.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel {
namespace {

class StockListAdapter : public ::testing::Test {
 protected:
  StockListAdapter() {
    // Both stocks share reference 100 and limits 107 and 93, so a price of 107 or 93 reaches a
    // limit; the first test overrides only the reference.
    day->stockCount = 2;
    const char* const codes[2] = {"2330", "2317"};
    const char* const names[2] = {"台積電", "鴻海"};
    for (size_t s = 0; s < 2; ++s) {
      _StockInfo& stock = day->stocks[s];
      stock.code = codes[s];
      stock.name = names[s];
      stock.reference = 100;
      stock.limitUp = 107;
      stock.limitDown = 93;
    }
    // Rows exist only once Refill has read the filled stock records, so it must follow the loop.
    list.Refill(*day);
  }
  std::string Text(int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString();
  }
  QColor Colour(int row, int column, int role = Qt::ForegroundRole) {
    return model.data(model.index(row, column), role).value<QColor>();
  }
  // Settings hold colours as integers; ColourFromRef turns one into the QColor the model reports,
  // so expectations compare like with like.
  QColor Ref(int32_t colour) { return ColourFromRef(colour); }

  std::unique_ptr<TradingDay> day = std::make_unique<TradingDay>();
  StockListModel list;
  ColourSettings colours;
  // Members are built in declaration order, so day, list and colours exist before the model that
  // refers to them, and the tester, which inspects the model at once, comes last.
  StockListTableModel model{list, colours};
  // Fatal mode aborts the test on the first broken model rule, during setup or any later update.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(StockListAdapter, RowsShowTheQuoteOfTheirStockInItsColours) {
  const QColor up = Ref(colours.STOCK_COLOR_UP);
  const QColor down = Ref(colours.STOCK_COLOR_DOWN);
  const QColor eq = Ref(colours.STOCK_COLOR_EQ);
  const QColor back = Ref(colours.STOCK_COLOR_BK);
  const QColor red(255, 0, 0), green(0, 255, 0), white(255, 255, 255);
  struct Case {
    const char* name;
    float reference;
    _StockRecord record;
    const char *bid, *ask, *price, *change;
    QColor side, bidColour, askColour, priceColour;
    QColor limitBack, limitText;  // the name's and the price's cells
  };
  // Worked changes: 45.65 minus 45.25 gives ▲0.40, 123.5 minus 136 gives ▼12.5, and 512 at a
  // reference of 512 shows --. The last two rows show that a bid or ask given as 0 shows -- and
  // takes the down colour.
  const Case cases[] = {
      {"two decimals kept below 50, at the ask",
       45.25f,
       {"090000", "45.60", "45.65", "45.65", "3", "40"},
       "45.60",
       "45.65",
       "45.65",
       "▲0.40",
       up,
       up,
       up,
       up,
       back,
       Ref(colours.STOCK_COLOR_NAME)},
      {"one decimal below 500, at the bid",
       136.0f,
       {"090000", "123.50", "124.00", "123.50", "5", "45"},
       "123.5",
       "124.0",
       "123.5",
       "▼12.5",
       down,
       down,
       down,
       down,
       back,
       Ref(colours.STOCK_COLOR_NAME)},
      {"no decimals from 500, between, at the reference",
       512.0f,
       {"090000", "511.00", "513.00", "512.00", "1", "46"},
       "511",
       "513",
       "512",
       "--",
       eq,
       down,
       up,
       eq,
       back,
       Ref(colours.STOCK_COLOR_NAME)},
      {"upper price, no ask",
       100.0f,
       {"090000", "107.00", "0", "107.00", "9", "55"},
       "107.0",
       "--",
       "107.0",
       "▲7.00",
       up,
       up,
       down,
       up,
       red,
       white},
      {"lower price, no bid",
       100.0f,
       {"090000", "0", "93.00", "93.00", "2", "57"},
       "--",
       "93.0",
       "93.0",
       "▼7.00",
       up,
       down,
       down,
       down,
       green,
       white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rewrites the same stock's reference and quote, so each case must set everything
    // its expectations read.
    _StockInfo& stock = day->stocks[1];
    stock.reference = c.reference;
    list.ApplyRecord(stock, c.record);
    EXPECT_EQ(Text(1, kStockCode), "2317");
    EXPECT_EQ(Text(1, kStockName), "鴻海");
    EXPECT_EQ(Text(1, kStockBid), c.bid);
    EXPECT_EQ(Text(1, kStockAsk), c.ask);
    EXPECT_EQ(Text(1, kStockPrice), c.price);
    EXPECT_EQ(Text(1, kStockChange), c.change);
    EXPECT_EQ(Text(1, kStockVolume), c.record.volume);
    EXPECT_EQ(Text(1, kStockTotal), c.record.totalVolume);
    // Marker, volume and total share one side colour: up at the ask, down at the bid, unchanged
    // between; the fourth case shows a trade at the bid with no ask still taking the up colour.
    for (int column : {kStockMarker, kStockVolume, kStockTotal})
      EXPECT_EQ(Colour(1, column), c.side) << column;
    EXPECT_EQ(Colour(1, kStockBid), c.bidColour);
    EXPECT_EQ(Colour(1, kStockAsk), c.askColour);
    EXPECT_EQ(Colour(1, kStockChange), c.priceColour);
    EXPECT_EQ(Colour(1, kStockCode), Ref(colours.STOCK_COLOR_ID));
    EXPECT_EQ(Colour(1, kStockName), c.limitText);
    EXPECT_EQ(Colour(1, kStockName, Qt::BackgroundRole), c.limitBack);
    EXPECT_EQ(Colour(1, kStockPrice, Qt::BackgroundRole), c.limitBack);
    // At a limit the price text turns white over the limit background; otherwise it takes the same
    // colour as the change cell.
    EXPECT_EQ(Colour(1, kStockPrice), c.limitBack == back ? c.priceColour : white);
    for (int column : {kStockMarker, kStockCode, kStockBid, kStockChange, kStockTotal})
      EXPECT_EQ(Colour(1, column, Qt::BackgroundRole), back) << column;
    // The other stock's row is untouched.
    EXPECT_EQ(Text(0, kStockPrice), "");
    EXPECT_EQ(Colour(0, kStockVolume), eq);
  }
}

TEST_F(StockListAdapter, RowUpdatesAndTheSessionEndReachTheView) {
  // The spy is attached before any update so it counts every dataChanged the model emits.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  list.ApplyRecord(day->stocks[0], {"090000", "107.00", "0", "107.00", "9", "55"});
  ASSERT_EQ(changed.count(), 1);
  // One change of the whole row.
  EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 0));
  EXPECT_EQ(changed[0][1].toModelIndex(), model.index(0, kStockListColumns - 1));

  changed.clear();
  list.ClearQuotes();
  // Clearing the quotes of this two-stock list emits two dataChanged signals, blanks every column
  // from the bid onward and drops any limit background from the name.
  EXPECT_EQ(changed.count(), 2);
  for (int column = kStockBid; column < kStockListColumns; ++column)
    EXPECT_EQ(Text(0, column), "") << column;
  EXPECT_EQ(Colour(0, kStockName, Qt::BackgroundRole), Ref(colours.STOCK_COLOR_BK));
  EXPECT_EQ(Colour(0, kStockVolume), Ref(colours.STOCK_COLOR_EQ));

  // A new day with fewer stocks takes the rows of the old one away.
  day->stockCount = 1;
  list.Refill(*day);
  EXPECT_EQ(model.rowCount(), 1);
  // The index of the removed row is invalid, so data() returns an invalid QVariant rather than the
  // old stock's code.
  EXPECT_FALSE(model.data(model.index(1, kStockCode), Qt::DisplayRole).isValid());
}

TEST(StockListColumns, WidthsFollowThePane) {
  struct Case {
    int clientWidth;
    int name, others;  // columns 2 and 3..8
  };
  const Case cases[] = {
      {700, 87, 87},  // (700 - 86) / 7 = 87: an even share
      {688, 86, 86},  // 86 still exceeds 85
      {681, 86, 84},  // 85 does not: the name keeps 86, the rest share (681 - 172) / 6
      {500, 86, 54}, {100, 86, 0},  // narrower than the fixed columns: no negative widths
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clientWidth);
    // Marker and code are fixed at 26 and 60, 86 together; for 500 the even share is below 85, so
    // the others get (500 - 172) / 6 = 54 by integer division.
    EXPECT_EQ(CLeftStock::ColumnWidth(kStockMarker, c.clientWidth), 26);
    EXPECT_EQ(CLeftStock::ColumnWidth(kStockCode, c.clientWidth), 60);
    EXPECT_EQ(CLeftStock::ColumnWidth(kStockName, c.clientWidth), c.name);
    for (int column = kStockBid; column < kStockListColumns; ++column)
      EXPECT_EQ(CLeftStock::ColumnWidth(column, c.clientWidth), c.others) << column;
  }
  // A column index past the last column gets width 0.
  EXPECT_EQ(CLeftStock::ColumnWidth(kStockListColumns, 700), 0);
}

}  // namespace
}  // namespace kestrel
