// The instructor monitor's list: it follows the class replies row by row, so
// the selected student and the scroll position survive every refresh.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classroom/ClassTable.h"
#include "online/MonitorTableModel.h"

namespace kestrel::test {
namespace {

// A class reply for accounts written "a b c", each as "account:state:result"
// or just "account" (state 1, result 0).
std::vector<ClassRecord> Reply(const std::string& students) {
  // Each whitespace-separated word becomes one record "account,state,2013/05/07,1,result|". Every
  // record has the same date and lots. The joined text goes through ParseClassReply, so the tests
  // use the same parser as real replies. An empty string gives an empty reply.
  std::istringstream in(students);
  std::string reply, word;
  while (in >> word) {
    std::string account = word, state = "1", result = "0";
    if (const size_t c = word.find(':'); c != std::string::npos) {
      account = word.substr(0, c);
      // When there is no second colon, d is npos and d - c - 1 wraps to a huge count, so substr
      // takes the rest of the word. For "a:3", state is "3" and result stays "0". For "a:3:200", c
      // = 1 and d = 3, so state is "3" and result is "200".
      const size_t d = word.find(':', c + 1);
      state = word.substr(c + 1, d - c - 1);
      if (d != std::string::npos) result = word.substr(d + 1);
    }
    reply += account + "," + state + ",2013/05/07,1," + result + "|";
  }
  return ParseClassReply(reply);
}

// Joins column 1 of every row with single spaces, giving the row order as one string to compare.
std::string Accounts(const MonitorTableModel& model) {
  std::string text;
  for (int row = 0; row < model.rowCount(); ++row)
    text += (row ? " " : "") + model.index(row, 1).data().toString().toStdString();
  return text;
}

// Each case fills a table from the "before" reply, wraps it in a model, refills the table from the
// "after" reply and calls Follow. It then counts the row signals of each kind, and the model must
// never reset. A run of neighbouring rows arrives as one signal. For example, "" to "a b c" is one
// rowsInserted. In "a b c d" to "d x b", the rows a and c are not adjacent, so they leave in two
// rowsRemoved.
TEST(MonitorTableModelTest, RowsFollowTheRepliesWithoutAReset) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
    int inserted, removed, moved;  // signals of each kind
    const char* watched;           // a student whose row a persistent index follows
  } cases[] = {
      {"a student joins in the middle", "a b c", "a b x c", 1, 0, 0, "c"},
      {"a student leaves", "a b c", "a c", 0, 1, 0, "c"},
      {"the sort by result reorders", "a b c", "c a b", 0, 0, 1, "a"},
      {"leave, reorder and join at once", "a b c d", "d x b", 1, 2, 1, "b"},
      {"only the figures change", "a:3:0 b:3:0", "a:3:200 b:4:-50", 0, 0, 0, "b"},
      {"the first reply fills the list", "", "a b c", 1, 0, 0, nullptr},
      {"an empty class empties it", "a b c", "", 0, 1, 0, nullptr},
      {"a repeated name is a row of its own", "a a b", "a b a", 0, 0, 1, "b"},
  };
  // Each case builds a fresh table and model, so no signals or rows carry over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MonitorTable table;
    table.Refill(Reply(c.before));
    MonitorTableModel model(table);
    // The tester watches every signal the model sends during Follow and stops the test at the
    // first one that breaks the item-model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The persistent index is taken before the refresh, on column 2 of the watched student's row.
    // It must still point at that student afterwards, which only works if rows are moved and not
    // reset. In "a a b", b is watched because a repeated name cannot be told apart.
    QPersistentModelIndex watched;
    for (int row = 0; c.watched && row < model.rowCount(); ++row)
      if (model.index(row, 1).data().toString() == c.watched) watched = model.index(row, 2);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Reordered rows are counted through layoutChanged.
    QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // The table is refilled first and the model catches up in Follow. The model reads the same
    // table, so Follow must come after each Refill.
    table.Refill(Reply(c.after));
    model.Follow();

    EXPECT_EQ(inserted.count(), c.inserted);
    EXPECT_EQ(removed.count(), c.removed);
    EXPECT_EQ(moved.count(), c.moved);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(model.Rows(), table.rows());
    // Checks columns 0 to 5 against the six fields of the table row. Column 6 is the blank column,
    // checked in another test.
    for (int row = 0; row < model.rowCount(); ++row)
      for (int column = 0; column < 6; ++column)
        EXPECT_EQ(
            model.index(row, column).data().toString().toStdString(),
            std::vector<std::string>({table.rows()[row].number, table.rows()[row].account,
                                      table.rows()[row].state, table.rows()[row].openDate,
                                      table.rows()[row].lots, table.rows()[row].result})[column]);
    if (c.watched) {
      ASSERT_TRUE(watched.isValid());
      EXPECT_EQ(model.index(watched.row(), 1).data().toString(), c.watched);
      EXPECT_EQ(watched.column(), 2);
    }
  }
}

// Only b's result and c's state change. Their neighbouring rows 1 and 2 come as a single
// dataChanged from row 1 to row 2, and the unchanged rows a and d are left out.
TEST(MonitorTableModelTest, ChangedFiguresRepaintOnlyTheirRows) {
  MonitorTable table;
  table.Refill(Reply("a:3:0 b:3:0 c:3:0 d:3:0"));
  MonitorTableModel model(table);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  table.Refill(Reply("a:3:0 b:3:400 c:4:0 d:3:0"));
  model.Follow();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 2);
  changed.clear();
  // The table was not refilled, so Follow finds no difference.
  model.Follow();  // the same reply again: nothing to repaint
  EXPECT_EQ(changed.count(), 0);
}

// Seven columns: six fields and a last one whose title is a full-width space and whose cells are
// empty.
TEST(MonitorTableModelTest, TitlesAndCellsAreCentredAndTheLastColumnIsBlank) {
  MonitorTable table;
  table.Refill(Reply("student1"));
  MonitorTableModel model(table);
  const char* titles[] = {"序號", "帳號名稱", "目前狀態", "開啟日期", "成交口數", "交易損益", "　"};
  ASSERT_EQ(model.columnCount(), 7);
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromUtf8(titles[column]));
    EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignCenter));
    EXPECT_EQ(model.index(0, column).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  }
  // The number column is zero-padded to two digits for the first row.
  EXPECT_EQ(model.index(0, 0).data().toString(), "01");
  // Reply gives state 1 by default, and the model shows it as text.
  EXPECT_EQ(model.index(0, 2).data().toString(), "已登入，等待指派日期");
  EXPECT_EQ(model.index(0, 6).data().toString(), "");
}

TEST(MonitorTableModelTest, TheSelectedStudentAndTheScrollStayAcrossRefreshes) {
  std::string many;
  // Sixty accounts s100 to s159, so row 40 is s140 and the view has something to scroll.
  for (int i = 0; i < 60; ++i) many += "s" + std::to_string(100 + i) + " ";
  MonitorTable table;
  table.Refill(Reply(many));
  MonitorTableModel model(table);
  QTableView view;
  view.setModel(&model);
  view.resize(400, 200);
  view.show();
  view.selectRow(40);
  view.verticalScrollBar()->setValue(30);
  // The value is read back, because the scroll bar clamps whatever is set to its own range.
  const int scrolled = view.verticalScrollBar()->value();

  // A student before the selected one leaves; the rest report new figures.
  std::string after;
  // Skipping i = 5 removes s105, which is above the selection, so s140 moves up from row 40 to row
  // 39. Every other student gets state 3 and result i*10.
  for (int i = 0; i < 60; ++i)
    if (i != 5) after += "s" + std::to_string(100 + i) + ":3:" + std::to_string(i * 10) + " ";
  table.Refill(Reply(after));
  model.Follow();

  const QModelIndexList selected = view.selectionModel()->selectedRows(1);
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].data().toString(), "s140");
  EXPECT_EQ(selected[0].row(), 39);
  // The scroll may move back by one row, because one row above it left.
  EXPECT_GE(view.verticalScrollBar()->value(), scrolled - 1);
  EXPECT_EQ(Accounts(model).substr(0, 14), "s100 s101 s102");
}

}  // namespace
}  // namespace kestrel::test
