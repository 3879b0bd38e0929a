/*
 * Checks the stock list pane, first on its own and then inside the main frame. The StockListView
 * fixture wraps a StockListModel in a StockListTableModel, shows it in a CLeftStock, feeds records
 * through the list model and inspects what the viewport paints. The StockListPane fixture loads a
 * small day into a full frame. Its tests check that choosing a row switches chart two to that
 * stock and that chart two's stock walking moves the row. They also check that rows past the day's
 * stocks choose nothing, and that a replay fills the rows and a session end blanks them.
 */
#include "panels/LeftStock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <memory>
#include <vector>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "charts/ChartView.h"
#include "charts/ColourSchemes.h"
#include "panels/StockListTableModel.h"
#include "replay/ReplayCommands.h"
#include "tradingday/TradingDay.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel::test {
namespace {

// Pumps the event queue several times, so that events posted while earlier ones were handled, such
// as deferred repaints, are done before a test looks.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The regions a widget was asked to paint.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      regions.push_back(static_cast<QPaintEvent*>(event)->region());
    // Returning false lets the paint go on to the widget; the log only watches.
    return false;
  }
  std::vector<QRegion> regions;
};

// The list alone over the stocks of a small day, shown 700 x 200.
class StockListView : public ::testing::Test {
 protected:
  // The list is refilled before the view is shown, so the first paint already has the day's rows.
  void Show() {
    list.Refill(*day);
    view.resize(700, 200);
    view.show();
    Settle();
  }

  // Members are built in declaration order: the table model is built from the list and colours,
  // and the view from the model, so this order must stay.
  std::unique_ptr<TradingDay> day = SmallChartDay();
  StockListModel list;
  ColourSettings colours;
  StockListTableModel model{list, colours};
  CLeftStock view{model, colours};
};

// A row update at speed repaints that row and nothing else.
TEST_F(StockListView, OnlyTheChangedRowRepaints) {
  // Three stocks, the third a copy of the second under another code, so row 1 has a neighbour
  // above and below, and a repaint spilling past it would show.
  day->stockCount = 3;
  day->stocks[2] = day->stocks[1];
  day->stocks[2].code = "2454";
  Show();

  // Logging starts after Show, so the first full paint is not counted.
  PaintLog log(*view.viewport());
  // Two records land before any event is handled; the test expects a single repaint of row 1, and
  // the displayed price to read 100.5 without the trailing zero.
  list.ApplyRecord(day->stocks[1], {"090000", "100.50", "101.00", "101.00", "3", "30"});
  list.ApplyRecord(day->stocks[1], {"090001", "100.50", "101.00", "100.50", "2", "32"});
  Settle();
  // The row's area spans from column 0's cell to the kStockTotal cell; the one painted region must
  // lie inside it.
  const QRect row =
      view.visualRect(model.index(1, 0)) | view.visualRect(model.index(1, kStockTotal));
  ASSERT_EQ(log.regions.size(), 1u);
  EXPECT_TRUE(QRegion(row).contains(log.regions[0].boundingRect()));
  EXPECT_EQ(model.data(model.index(1, kStockPrice), Qt::DisplayRole).toString(), "100.5");
}

// The name and the last price of a stock at its upper price sit on red, the
// other cells on the list's background; a selected row shows its highlight.
TEST_F(StockListView, TheUpperPriceIsPaintedOnRed) {
  Show();
  // The test relies on 107.00 being stock 0's upper price in the small day.
  list.ApplyRecord(day->stocks[0], {"090000", "107.00", "0", "107.00", "3", "30"});
  Settle();
  // Fraction of a cell's pixels that exactly match a colour, with 2 pixels trimmed from each side
  // to skip borders. For example, a 100 x 20 cell counts its inner 96 x 16, so more than 768 of
  // 1536 pixels must match to pass 0.5. The viewport is grabbed anew on each call, so a later
  // selection is seen.
  auto share = [this](int row, int column, QColor colour) {
    const QImage image = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(model.index(row, column)).adjusted(2, 2, -2, -2);
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) n += image.pixelColor(x, y) == colour;
    return static_cast<double>(n) / (cell.width() * cell.height());
  };
  const QColor red(255, 0, 0);
  const QColor back = ColourFromRef(colours.STOCK_COLOR_BK);
  EXPECT_GT(share(0, kStockName, red), 0.5);
  EXPECT_GT(share(0, kStockPrice, red), 0.5);
  EXPECT_GT(share(0, kStockBid, back), 0.5);
  // Row 1's stock reached no upper price, so none of its name cell is red.
  EXPECT_EQ(share(1, kStockName, red), 0);
  // Once the row is selected, its highlight covers the red completely.
  view.selectRow(0);
  Settle();
  EXPECT_EQ(share(0, kStockName, red), 0);
}

class StockListPane : public FrameFixture {
 protected:
  // The list pane is switched on in the stored settings before the frame is built.
  void MakeWithDay() {
    AppConfig config = Config();
    config.settings.VIEW_STOCKLIST = 1;
    config.settings.RUN_SPEED = 8;
    Make(std::move(config));
    LoadDay(SmallChartDay());
  }
  // The day is copied into the context, and the list is refilled from that copy before the frame
  // hears of the load.
  void LoadDay(std::unique_ptr<TradingDay> day) {
    *Ctx().day = *day;
    Ctx().stockList.Refill(*Ctx().day);
    frame->ChartsDayLoaded();
    Settle();
  }
  CLeftStock& List() { return *frame->StockListView(); }
  CChartView& Two() { return *frame->ChartPane(2); }
  QPoint RowCentre(int row) {
    return List().visualRect(List().model()->index(row, kStockName)).center();
  }
  // A user's double-click: a click, then the second press as a double-click.
  void DoubleClick(QPoint at) {
    QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }
  void DoubleClick(int row) { DoubleClick(RowCentre(row)); }
  void Enter(int row) {
    List().selectRow(row);
    QTest::keyClick(&List(), Qt::Key_Return);
    Settle();
  }
  // The list as the window shows it after the partial repaints, and painted afresh.
  QImage OnScreen() {
    // grabWindow takes window coordinates, so the list's origin is mapped into the frame. Both
    // images are turned to RGB32 so that QImage equality compares pixels rather than formats.
    const QPoint at = List().mapTo(frame.get(), QPoint(0, 0));
    return frame->screen()
        ->grabWindow(frame->winId(), at.x(), at.y(), List().width(), List().height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  QImage Repainted() { return List().grab().toImage().convertToFormat(QImage::Format_RGB32); }
  std::string Text(int row, int column) {
    const QAbstractItemModel& m = *List().model();
    return m.data(m.index(row, column), Qt::DisplayRole).toString().toStdString();
  }
};

TEST_F(StockListPane, ARowChosenShowsItsStockInChartTwo) {
  MakeWithDay();
  ASSERT_TRUE(List().isVisible());
  ASSERT_EQ(Two().Mode(), 1);
  const QImage futures = Two().Picture();
  struct Case {
    const char* how;
    int row;
  };
  // Each case picks a different row than the one before, so each must change chart two's picture.
  const Case cases[] = {{"double-click", 1}, {"Enter", 0}, {"Enter", 1}, {"double-click", 0}};
  QImage previous = futures;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.row));
    if (std::string(c.how) == "Enter")
      Enter(c.row);
    else
      DoubleClick(c.row);
    EXPECT_EQ(Two().Mode(), kModeStock);
    EXPECT_EQ(Ctx().settings.DRAW2_VIEWMODE, kModeStock);
    EXPECT_EQ(Ctx().views.view[1].selectedStock, c.row);
    // The picture is the chosen stock's, drawn already.
    const QImage shown = Two().Picture();
    EXPECT_NE(shown, previous);
    // A full redraw giving the same picture shows that the choice had already drawn it completely.
    Two().RedrawFull();
    EXPECT_EQ(Two().Picture(), shown);
    previous = shown;
  }
  // Enter without a selected row chooses nothing.
  List().clearSelection();
  QTest::keyClick(&List(), Qt::Key_Return);
  // selectedStock keeps the 0 left by the last case.
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 0);
}

TEST_F(StockListPane, ChartTwoWalkingItsStocksMovesTheSelectedRow) {
  MakeWithDay();
  DoubleClick(0);
  QTest::keyClick(&Two(), Qt::Key_Down);
  ASSERT_EQ(Ctx().views.view[1].selectedStock, 1);
  EXPECT_EQ(List().currentIndex().row(), 1);
  EXPECT_TRUE(List().selectionModel()->isRowSelected(1, {}));
  QTest::keyClick(&Two(), Qt::Key_Up);
  EXPECT_EQ(List().currentIndex().row(), 0);
}

TEST_F(StockListPane, RowsBeyondTheDaysStocksChooseNothing) {
  MakeWithDay();
  DoubleClick(1);
  ASSERT_EQ(Ctx().views.view[1].selectedStock, 1);
  // The day now has one stock while the list still shows two rows.
  Ctx().day->stockCount = 1;
  // The frame is told of the change, but the list is not refilled, so it keeps its two rows.
  frame->ChartsDayLoaded();
  ASSERT_EQ(List().model()->rowCount(), 2);
  DoubleClick(1);
  Enter(1);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 0);
  // A new day of one stock: where its second row was there is nothing.
  const QPoint second = RowCentre(1);
  // The point is taken before the new day loads, so the clicks below land where row 1 used to be.
  std::unique_ptr<TradingDay> smaller = SmallChartDay();
  smaller->stockCount = 1;
  LoadDay(std::move(smaller));
  ASSERT_EQ(List().model()->rowCount(), 1);
  DoubleClick(second);
  QTest::keyClick(&List(), Qt::Key_Return);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 0);
  DoubleClick(0);
  EXPECT_EQ(Ctx().views.view[1].selectedStock, 0);
  EXPECT_EQ(Two().Mode(), kModeStock);
}

TEST_F(StockListPane, TheReplayFillsTheRowsAndTheSessionEndEmptiesThem) {
  MakeWithDay();
  ASSERT_TRUE(frame->RunCommand(kCmdOpenSession));
  // With the heartbeat timer stopped, only ReplayUntil moves the replay, here up to 9 * 3600 + 10
  // * 60 = 33600.
  frame->StopHeartbeatTimer();
  ReplayUntil(Ctx(), clock, 9 * 3600 + 10 * 60);
  Settle();
  const _StockInfo& first = Ctx().day->stocks[0];
  // The assertions take the record before the cursor as the one shown; requiring it above zero
  // means at least two records were applied.
  const int32_t shown = first.cursor - 1;
  ASSERT_GT(shown, 0);
  EXPECT_EQ(Text(0, kStockPrice), first.records[static_cast<size_t>(shown)].price);
  EXPECT_EQ(Text(0, kStockTotal), first.records[static_cast<size_t>(shown)].totalVolume);
  // The window's pixels after partial repaints must match a fresh full paint.
  EXPECT_EQ(OnScreen(), Repainted());

  ASSERT_TRUE(frame->RunCommand(kCmdEndSession));
  Settle();
  // After the end every column from kStockBid on is blank, while the names stay.
  for (int row = 0; row < 2; ++row)
    for (int column = kStockBid; column < kStockListColumns; ++column)
      EXPECT_EQ(Text(row, column), "") << row << " " << column;
  EXPECT_EQ(Ctx().stockList.ItemData(0), kNeutralStockCode);
  EXPECT_EQ(Text(1, kStockName), "鴻海");
  EXPECT_EQ(OnScreen(), Repainted());
}

}  // namespace
}  // namespace kestrel::test
