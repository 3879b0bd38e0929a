#include "panels/RightDownView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <string>

#include "charts/ColourSchemes.h"
#include "panels/TickListTableModel.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

struct Layout {
  bool bottomUp;
  int height;  // 1300: taller than the 50 blank rows a list starts with
};

// The tick list shown offscreen, fed as the replay feeds it at high speed:
// rows go in with redrawing off, then redrawing on and the list scrolled.
class TickListPainting : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    list.SetBottomUp(GetParam().bottomUp);
    view.resize(480, GetParam().height);
    view.show();
    Settle();
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void Heartbeat(int rows) {
    for (int i = 0; i < rows; ++i) {
      ++second;
      const std::string key = "09" + std::to_string(1000 + second / 60).substr(2) +
                              std::to_string(100 + second % 60).substr(1);
      const std::string price = std::to_string(8000 + second % 7);
      list.InsertTickRow(day, key, "8000", "8003", price, std::to_string(1 + second % 5), false);
    }
    list.EnableRedraw();
    view.ScrollToRow(list.ScrollRow());
    Settle();
  }

  // The list (rows, header, scroll bar) as the window shows it, after all
  // the partial repaints.
  QImage OnScreen() {
    return view.screen()
        ->grabWindow(view.winId(), 0, 0, view.width(), view.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The list painted afresh.
  QImage Repainted() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  TradingDay day;
  TickListModel list;
  ColourSettings colours;
  TickListTableModel model{list, colours};
  CRightDownView view{model, colours};
  int second = 0;
};

TEST_P(TickListPainting, HeartbeatsShowWhatAFullRepaintShows) {
  const bool bottomUp = GetParam().bottomUp;
  // From the blank rows through a full list, with a selected row riding along.
  for (int beat = 0; beat < 30; ++beat) {
    SCOPED_TRACE(beat);
    if (beat == 5) view.selectRow(bottomUp ? model.rowCount() - 3 : 2);
    Heartbeat(1 + beat % 3);
    ASSERT_EQ(OnScreen(), Repainted());
    // The newest row stays in view: the first row top-down, the last bottom-up.
    const int newest = bottomUp ? model.rowCount() - 1 : 0;
    const QRect newestRect = view.visualRect(model.index(newest, 0));
    EXPECT_TRUE(view.viewport()->rect().contains(newestRect));
  }
  // The selection followed its row.
  const QModelIndexList selected = view.selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(model.data(model.index(selected[0].row(), 0), Qt::DisplayRole).toString(), "09:00:07");

  // A rewind takes rows away again; the list still shows what it holds.
  list.RemoveRowsFrom(90030);
  view.ScrollToRow(list.ScrollRow());
  Settle();
  EXPECT_EQ(OnScreen(), Repainted());
}

INSTANTIATE_TEST_SUITE_P(ScrollModes, TickListPainting,
                         ::testing::Values(Layout{false, 300}, Layout{true, 300},
                                           Layout{false, 1300}, Layout{true, 1300}),
                         [](const auto& info) {
                           return std::string(info.param.bottomUp ? "BottomUp" : "TopDown") +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace kestrel
