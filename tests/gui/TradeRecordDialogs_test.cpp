/*
 * Tests the trade history window, the trade diary and the account settings dialog on files under a
 * fresh folder. A history file is written line by line and the window opened on it. Rows are then
 * ticked, deleted or exported while a scripted prompter records every message and answers the
 * confirms, and a replaced save-path chooser stands in for the file dialog. The diary is saved and
 * reopened to compare its stored bytes. The settings dialog is opened on a written setup file to
 * check what it shows, refuses, saves or discards.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "app/AppSettings.h"
#include "common/FileUtil.h"
#include "common/ProfileFile.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "trading/AccountFigures.h"
#include "trading/DlgConfig.h"
#include "trading/DlgTradeDiary.h"
#include "trading/DlgTradeHistory.h"
#include "trading/HistoryTableModel.h"
#include "trading/TradeHistory.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// Throws instead of returning null, so a renamed or absent widget fails the test with its name
// rather than crashing.
template <typename T>
T& Child(QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(name);
  if (child == nullptr) throw std::runtime_error(std::string("no child ") + name);
  return *child;
}

void Click(QWidget& dialog, const char* button) {
  QTest::mouseClick(&Child<QPushButton>(dialog, button), Qt::LeftButton);
}

std::string Read(const fs::path& path) {
  // An absent file reads as a marker text, so it never matches any expected content, even an empty
  // one.
  return ReadWholeFile(path).value_or("<missing>");
}

using Shown = std::vector<std::pair<std::string, std::string>>;

// The prompts shown since the last call, as (text, caption).
Shown TakeShown(ScriptedPrompter& prompter) {
  Shown shown;
  for (const auto& s : prompter.shown) shown.push_back({s.text, s.caption});
  prompter.shown.clear();
  // Answers and the answer cursor are reset too, so the next step scripts its own replies from the
  // start.
  prompter.answers.clear();
  prompter.next = 0;
  return shown;
}

class TradeRecordDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts in a fresh folder with an empty Diary folder, where the history and diary
    // files live.
    dir = FreshGuiDir();
    diary = dir / "Diary";
    fs::create_directories(diary);
  }

  fs::path dir;
  fs::path diary;
  ScriptedPrompter prompter;
};

// Line n of a made-up history file, CR LF ended as the day end writes it.
std::string HistoryLine(int n) {
  // n fills the day digit of both dates, the lot count and the last digit of the balance, so it
  // must stay within 1 to 9; the line ends with an empty field.
  return "2024-05-0" + std::to_string(n) + " 10:00,2024-03-1" + std::to_string(n) + "," +
         std::to_string(n) + ",N/A,0,0,0,0,0,10000" + std::to_string(n) + ",\r\n";
}

class HistoryWindow : public TradeRecordDialogs {
 protected:
  // A history of `count` days, and the window open on it.
  void Open(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += HistoryLine(n);
    ASSERT_EQ(WriteFileAtomically(diary / kTradeHistoryFileName, text), "");
    window = std::make_unique<CDlgTradeHistory>(diary, prompter);
    // The tester checks the history model's rules for the rest of the test and aborts on the first
    // breach.
    tester = std::make_unique<QAbstractItemModelTester>(
        &window->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    window->show();
    QApplication::processEvents();
  }
  QString Cell(int row, int column) const {
    return window->Model().index(row, column).data().toString();
  }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int row = 0; row < window->Model().rowCount(); ++row)
      texts.push_back(Cell(row, column).toStdString());
    return texts;
  }
  // Ticks a row's check box the way the user does: the row current, then Space.
  void Tick(int row) {
    QTableView& list = *window->List();
    list.setFocus();
    list.setCurrentIndex(window->Model().index(row, 0));
    QTest::keyClick(&list, Qt::Key_Space);
  }

  std::unique_ptr<CDlgTradeHistory> window;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(HistoryWindow, ListsTheFilesLinesWithTheirColumns) {
  Open(3);
  EXPECT_EQ(window->windowTitle().toStdString(), "歷史交易記錄");
  const HistoryTableModel& model = window->Model();
  ASSERT_EQ(model.rowCount(), 3);
  const char* headers[] = {"編號",         "訓練日期",     "復盤日期",  "交易口數",
                           "勝率",         "毛損益",       "交易成本",  "總損益",
                           "平均每口毛損", "平均每口淨損", "保證金餘額"};
  const int widths[] = {40, 100, 70, 60, 53, 53, 63, 70, 85, 85, 85};
  // Eleven columns: a row number carrying the check box, then the ten fields of a history line.
  ASSERT_EQ(model.columnCount(), 11);
  for (int c = 0; c < 11; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              headers[c]);
    // As given, or wider where this system's face needs it.
    EXPECT_GE(window->List()->columnWidth(c), widths[c]);
  }
  // No date is cut short.
  const QFontMetrics metrics(window->List()->font());
  EXPECT_GT(window->List()->columnWidth(1), metrics.horizontalAdvance("2024-05-01 10:00"));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"2024-03-11", "2024-03-12", "2024-03-13"}));
  EXPECT_EQ(Cell(2, 10), "100003");
  // Only column 0 carries a check state.
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole), Qt::Unchecked);
  EXPECT_FALSE(model.index(0, 1).data(Qt::CheckStateRole).isValid());
  EXPECT_EQ(window->List()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(window->List()->showGrid());
  // Every column fits without a horizontal scroll bar.
  EXPECT_FALSE(window->List()->horizontalScrollBar()->isVisible());
}

TEST_F(HistoryWindow, DeletesTheTickedRowsOnlyWhenTheUserSaysYes) {
  Open(5);
  Tick(1);
  Tick(2);
  ASSERT_TRUE(window->Model().Rows()[1].checked);
  ASSERT_TRUE(window->Model().Rows()[2].checked);
  // The file's bytes before any delete, so a refusal can be shown to leave them untouched.
  const std::string before = Read(diary / kTradeHistoryFileName);

  prompter.answers = {PromptAnswer::No};
  Click(*window, "deleteSelected");
  EXPECT_EQ(TakeShown(prompter), (Shown{{"要刪除選取的紀錄嗎?", "警告"}}));
  EXPECT_EQ(window->Model().rowCount(), 5);
  EXPECT_EQ(Read(diary / kTradeHistoryFileName), before);

  prompter.answers = {PromptAnswer::Yes};
  Click(*window, "deleteSelected");
  EXPECT_EQ(TakeShown(prompter), (Shown{{"要刪除選取的紀錄嗎?", "警告"}}));
  EXPECT_EQ(Read(diary / kTradeHistoryFileName), HistoryLine(1) + HistoryLine(4) + HistoryLine(5));
  // The numbers stay as they were until the window opens again.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "4", "5"}));
  EXPECT_EQ(Column(1),
            (std::vector<std::string>{"2024-05-01 10:00", "2024-05-04 10:00", "2024-05-05 10:00"}));

  // A new window numbers the three kept lines afresh, 1 to 3.
  CDlgTradeHistory reopened(diary, prompter);
  ASSERT_EQ(reopened.Model().rowCount(), 3);
  EXPECT_EQ(reopened.Model().index(2, 0).data().toString(), "3");
}

TEST_F(HistoryWindow, DeletingAllEmptiesTheListAndTheFile) {
  Open(3);
  prompter.answers = {PromptAnswer::No};
  Click(*window, "deleteAll");
  EXPECT_EQ(TakeShown(prompter), (Shown{{"要刪除全部紀錄嗎?", "警告"}}));
  EXPECT_EQ(window->Model().rowCount(), 3);

  prompter.answers = {PromptAnswer::Yes};
  Click(*window, "deleteAll");
  EXPECT_EQ(TakeShown(prompter), (Shown{{"要刪除全部紀錄嗎?", "警告"}}));
  EXPECT_EQ(window->Model().rowCount(), 0);
  // Deleting all leaves an empty file rather than an absent one, which would read as the marker
  // text.
  EXPECT_EQ(Read(diary / kTradeHistoryFileName), "");
}

TEST_F(HistoryWindow, AFileThatCannotBeRewrittenKeepsTheListAsTheFileHasIt) {
  Open(3);
  // The folder gone and a file in its place: the rewrite cannot even start.
  fs::remove_all(diary);
  ASSERT_EQ(WriteFileAtomically(diary, "not a folder"), "");
  Click(*window, "deleteAll");
  const Shown shown = TakeShown(prompter);
  // Two prompts are shown, the last one with the error caption, and the list keeps its three rows.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].second, "錯誤");
  EXPECT_EQ(window->Model().rowCount(), 3);
}

TEST_F(HistoryWindow, ExportsEveryRowToTheChosenPath) {
  Open(3);
  // A tick does not narrow the export: every row is written below.
  Tick(0);
  QStringList suggested;
  QString answer;
  // Stands in for the save dialog: it checks that the window is the parent, records the suggested
  // path and returns whatever answer holds.
  window->SetChooseSavePath([&](QWidget* parent, const QString& path) {
    EXPECT_EQ(parent, window.get());
    suggested << path;
    return answer;
  });

  // An empty answer is a cancel.
  Click(*window, "exportHistory");
  EXPECT_TRUE(TakeShown(prompter).empty());
  ASSERT_EQ(suggested.size(), 1);
  EXPECT_EQ(fs::path(suggested[0].toStdString()), diary / "歷史交易記錄.csv");
  EXPECT_FALSE(fs::exists(diary / "歷史交易記錄.csv"));

  answer = QString::fromStdString((dir / "out.csv").string());
  Click(*window, "exportHistory");
  EXPECT_TRUE(TakeShown(prompter).empty());
  // The export is written in CP950 with a header lacking the number column; each row is its
  // history line without the row number or the trailing empty field, CR LF ended.
  EXPECT_EQ(Cp950ToUtf8(Read(dir / "out.csv")),
            "訓練日期,復盤日期,交易口數,勝率,毛損益,交易成本,總損益,平均每口毛損,平均每口淨損,"
            "保證金餘額\r\n"
            "2024-05-01 10:00,2024-03-11,1,N/A,0,0,0,0,0,100001\r\n"
            "2024-05-02 10:00,2024-03-12,2,N/A,0,0,0,0,0,100002\r\n"
            "2024-05-03 10:00,2024-03-13,3,N/A,0,0,0,0,0,100003\r\n");

  answer = QString::fromStdString((dir / "missing" / "out.csv").string());
  Click(*window, "exportHistory");
  // A folder that does not exist makes the write fail and shows the export error.
  EXPECT_EQ(TakeShown(prompter), (Shown{{kExportFileFailed, "錯誤"}}));
}

TEST_F(TradeRecordDialogs, HistoryWindowShowsTheWinRateOfEachRecordedDay) {
  struct Case {
    const char* name;
    AccountStatistics stats;
    const char* shown;
  };
  AccountStatistics won;
  won.lotsTraded = 2;
  won.winCount = 1;
  // A rate is shown only when hasWinRate is set: one win shows 100.0%, no wins shows 0%, and a
  // record without a rate shows N/A.
  won.hasWinRate = true;
  won.winRate = 100;
  AccountStatistics lost = won;
  lost.winCount = 0;
  lost.lossCount = 1;
  lost.winRate = 0;
  AccountStatistics open;
  open.lotsTraded = 1;
  const Case cases[] = {
      {"one winning close", won, "100.0%"},
      {"only losing closes", lost, "0%"},
      {"only an open lot", open, "N/A"},
  };
  // The three records are appended in case order, so row i of the window belongs to case i.
  for (const Case& c : cases)
    ASSERT_EQ(WriteHistoryRecord(diary, c.stats, "2024-03-15", {2024, 5, 2, 21, 7}), std::nullopt)
        << c.name;

  CDlgTradeHistory window(diary, prompter);
  ASSERT_EQ(window.Model().rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(cases[row].name);
    EXPECT_EQ(window.Model().index(row, 4).data().toString().toStdString(), cases[row].shown);
  }
}

TEST_F(TradeRecordDialogs, DiaryKeepsTwoLinesAcrossASaveAndAReopen) {
  auto window = std::make_unique<CDlgTradeDiary>(diary, "2024-03-15", prompter);
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(window->windowTitle().toStdString(), "交易日誌");
  EXPECT_EQ(Child<QLabel>(*window, "diaryDate").text(), "2024-03-15");
  QPlainTextEdit& edit = Child<QPlainTextEdit>(*window, "diaryText");
  // A new diary opens with placeholder text and the focus in the editor.
  EXPECT_EQ(edit.toPlainText(), "在此加入日誌並儲存");
  EXPECT_EQ(window->focusWidget(), &edit);

  edit.clear();
  QTest::keyClicks(&edit, "first line");
  QTest::keyClick(&edit, Qt::Key_Return);
  // Typed and inserted text make two lines; the file stores them in CP950 joined by CR LF, with no
  // break after the last.
  edit.insertPlainText("第二行");
  Click(*window, "saveDiary");
  EXPECT_EQ(TakeShown(prompter), (Shown{{"成功儲存", "Kestrel"}}));
  EXPECT_EQ(Read(diary / "2024-03-15.DAT"), Utf8ToCp950("first line\r\n第二行"));
  // The first window is destroyed before a second one reads the file back.
  window.reset();

  CDlgTradeDiary reopened(diary, "2024-03-15", prompter);
  QStringList lines = Child<QPlainTextEdit>(reopened, "diaryText").toPlainText().split('\n');
  // Every line comes back followed by a break, so the last one is empty.
  EXPECT_EQ(lines, (QStringList{"first line", "第二行", ""}));
}

TEST_F(TradeRecordDialogs, DiaryThatCannotBeSavedSaysSo) {
  CDlgTradeDiary window(diary, "2024-03-15", prompter);
  // Replacing the folder with a file makes the save fail.
  fs::remove_all(diary);
  ASSERT_EQ(WriteFileAtomically(diary, "not a folder"), "");
  Click(window, "saveDiary");
  EXPECT_EQ(TakeShown(prompter), (Shown{{"無法儲存檔案請回報該問題", "Kestrel"}}));
}

class SettingsDialog : public TradeRecordDialogs {
 protected:
  void Open(const std::string& ini) {
    setup = dir / "setup.ini";
    ASSERT_EQ(WriteFileAtomically(setup, ini), "");
    // The dialog reads the setup file and edits the account figures and settings held by the
    // fixture, so tests can inspect them after a save.
    dialog = std::make_unique<CDlgConfig>(setup, account, settings, prompter);
    dialog->show();
    QApplication::processEvents();
  }
  QLineEdit& Box(const char* name) { return Child<QLineEdit>(*dialog, name); }
  void Type(const char* box, const char* text) {
    Box(box).clear();
    QTest::keyClicks(&Box(box), text);
  }
  // Reads a key of the ACCOUNT section straight from the setup file, to see what a save wrote
  // there.
  std::string Key(const char* key) const { return ReadProfileString(setup, "ACCOUNT", key); }

  fs::path setup;
  AccountFigures account;
  AppSettings settings;
  std::unique_ptr<CDlgConfig> dialog;
};

TEST_F(SettingsDialog, OpensWithTheFileAndTheBalanceInMemory) {
  account.marginBalance = 123456;
  Open("[ACCOUNT]\r\nBIGFEE=120\r\nTRADE=1\r\n");
  EXPECT_EQ(dialog->windowTitle().toStdString(), "啟使資料設定");
  EXPECT_EQ(Box("bigFee").text(), "120");
  // SMALLFEE is absent from the file, yet the box shows 50.
  EXPECT_EQ(Box("smallFee").text(), "50");
  // The balance comes from the account in memory, not from the file.
  EXPECT_EQ(Box("margin").text(), "123456");
  // TRADE=1 selects the large contract; a save of the small one writes 0, as a later test shows.
  EXPECT_TRUE(Child<QRadioButton>(*dialog, "large").isChecked());
  EXPECT_FALSE(Child<QRadioButton>(*dialog, "small").isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*dialog, "setMargin").isChecked());
  EXPECT_EQ(Child<QPushButton>(*dialog, "save").text(), "儲存");
  QStringList labels;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
  // Sorting makes the comparison independent of the order findChildren returns.
  labels.sort();
  EXPECT_EQ(labels, (QStringList{"交易商品", "大台", "小台", "手續費設定"}));
}

TEST_F(SettingsDialog, ARefusalIsShownAndTheDialogStaysOpen) {
  struct Case {
    const char* name;
    const char *bigFee, *smallFee;
    bool setMargin;
    const char* margin;
    const char* message;
  };
  const Case cases[] = {
      {"large fee 0", "0", "50", false, "", "請設定大台手續費"},
      {"mini fee empty", "200", "", false, "", "請設定小台手續費"},
      {"balance 0 while ticked", "200", "50", true, "0", "請設定保證金"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens a new dialog on a freshly written file with TRADE=1, so an unchanged key
    // shows nothing was saved.
    Open("[ACCOUNT]\r\nTRADE=1\r\n");
    Type("bigFee", c.bigFee);
    Type("smallFee", c.smallFee);
    Type("margin", c.margin);
    Child<QCheckBox>(*dialog, "setMargin").setChecked(c.setMargin);
    Child<QRadioButton>(*dialog, "small").setChecked(true);
    Click(*dialog, "save");
    EXPECT_EQ(TakeShown(prompter), (Shown{{c.message, "警告"}}));
    EXPECT_TRUE(dialog->isVisible());
    // A refused save keeps the dialog open with result 0 and no product name.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_TRUE(dialog->ProductName().isEmpty());
    EXPECT_EQ(Key("TRADE"), "1");
  }
}

TEST_F(SettingsDialog, SavingAnotherContractClosesAndReportsIt) {
  SelectContract(account, true);
  Open("[ACCOUNT]\r\nBIGFEE=200\r\nSMALLFEE=40\r\nTRADE=1\r\n");
  Child<QRadioButton>(*dialog, "small").setChecked(true);
  Type("smallFee", "45");
  Click(*dialog, "save");
  // A valid save shows no message, accepts the dialog and updates the account, the settings and
  // the file together.
  EXPECT_TRUE(TakeShown(prompter).empty());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->ProductName(), "小台指");
  EXPECT_EQ(account.productName, "小台指");
  EXPECT_EQ(account.pointValue, 50);
  EXPECT_EQ(account.feePerLot, 45);
  EXPECT_EQ(Key("TRADE"), "0");
  EXPECT_EQ(Key("SMALLFEE"), "45");
  EXPECT_EQ(settings.TRADE, "0");
}

TEST_F(SettingsDialog, EnterAndEscapeCloseWithoutSaving) {
  const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
  for (Qt::Key key : keys) {
    SCOPED_TRACE(key);
    Open("[ACCOUNT]\r\nBIGFEE=200\r\nTRADE=1\r\n");
    const std::string before = Read(setup);
    Type("bigFee", "150");
    Child<QRadioButton>(*dialog, "small").setChecked(true);
    // Each key is sent to the fee box after editing; the dialog closes rejected, and neither the
    // file nor the in-memory fee changes.
    QTest::keyClick(&Box("bigFee"), key);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Read(setup), before);
    EXPECT_EQ(account.bigFee, 200);
    EXPECT_TRUE(prompter.shown.empty());
  }
}

}  // namespace
}  // namespace kestrel::test
