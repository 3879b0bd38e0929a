// The historical query window on scripted replies: the list's columns, the
// captions of network trouble and empty months, a missing picture, and the
// hand-over of "載入盤勢".
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include "ModalDriver.h"
#include "OnlineFixture.h"
#include "app/CommandRules.h"
#include "app/TrainerFrame.h"
#include "online/CDlgDownPicture.h"
#include "online/CDlgHisPicture.h"
#include "online/CDlgLogin.h"
#include "online/CDlgQueryHis.h"
#include "online/HistoryMonthModel.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// These addresses are only keys for the scripted fetcher. A request for any unscripted one fails.
const std::string kYearsUrl = "http://s/net_GetHisYear.asp";
const std::string kRangeUrl = "http://s/net_GetHisRange.asp";
std::string MonthUrl(const std::string& year, const std::string& month) {
  return "http://s/net_GetHisMonthData.asp?theYear=" + year + "&theMonth=" + month;
}

// `days` records of May 2013, the last field holding a comma.
std::string MonthReply(int days) {
  std::string reply;
  // Example: days = 3 gives three '|'-terminated records, 2013/05/01 to 2013/05/03.
  for (int d = 1; d <= days; ++d)
    reply += QString::asprintf(
                 "2013/05/%02d,8000,8100,7900,8050,90000,50,200,上漲盤,開低走高,尾盤拉升|", d)
                 .toStdString();
  return reply;
}

// A 1 by 1 GIF of two frames, 100 ms each, padded with a comment to the size
// of a real picture.
std::string AnimatedGif() {
  using namespace std::string_literals;
  std::string gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"s;
  gif += "!\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"s;  // loop for ever
  for (const char pixels : {'\x44', '\x4c'}) {         // colour 0, then colour 1
    gif += "!\xf9\x04\x00\x0a\x00\x00\x00"s;
    gif += ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"s + pixels + "\x01\x00"s;
  }
  gif += "!\xfe"s;
  for (int block = 0; block < 48; ++block) gif += '\xff' + std::string(255, 'x');
  return gif + "\x00;"s;
}

class HistoryQueryDialogTest : public OnlineFixture {
 protected:
  // The running flag is read through a lambda at each call, so a test can flip it while the dialog
  // is open. Each loaded day's date is appended to loaded_.
  HistoryQueryEnvironment Env() {
    return {fetcher_,
            kTestBases,
            catalogue_,
            work_ / "cache" / "tmp.gif",
            prompter_,
            [this] { return running_; },
            [this](QWidget*, const ChosenDay& day) { loaded_.push_back(day.chosenDate); }};
  }
  // Only the years and the range are scripted here. Each test scripts its own month replies.
  void ScriptCatalogue() {
    fetcher_.On(kYearsUrl, "2013,2012,");
    fetcher_.On(kRangeUrl, "2012/01/02 ~ 2013/05/31");
  }

  HistoryCatalogue catalogue_;
  bool running_ = false;
  std::vector<std::string> loaded_;
};

TEST_F(HistoryQueryDialogTest, TheListHasTheElevenCentredColumns) {
  CDlgQueryHis dialog(Env());
  EXPECT_EQ(dialog.windowTitle(), "歷史盤型查詢");
  const QStringList titles = {"日期", "開盤", "最高",   "最低",   "收盤", "總量",
                              "漲跌", "震幅", "主盤型", "次盤型", "　"};
  // The eleventh column has a blank title and a width of 0.
  const int widths[] = {80, 45, 45, 45, 45, 55, 45, 45, 75, 95, 0};
  QTableView& list = *dialog.List();
  ASSERT_EQ(list.model()->columnCount(), 11);
  for (int c = 0; c < 11; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(list.model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    EXPECT_EQ(list.columnWidth(c), widths[c]);
  }
  EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(list.showGrid());
  ASSERT_EQ(dialog.MonthCombo()->count(), 12);
  EXPECT_EQ(dialog.MonthCombo()->itemText(0), "01");
  EXPECT_EQ(dialog.MonthCombo()->itemText(11), "12");
  EXPECT_EQ(dialog.MonthCombo()->currentText(), "01");

  HistoryMonthModel model;
  // Fatal mode stops the test at the first broken model rule the tester sees.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetRows(ParseMonthRecords(MonthReply(3)));
  ASSERT_EQ(model.rowCount(), 3);
  // The last field keeps its inner comma, so column 9 shows both words.
  EXPECT_EQ(model.index(0, 9).data().toString(), "開低走高,尾盤拉升");
  EXPECT_EQ(model.index(2, 0).data().toString(), "2013/05/03");
  EXPECT_EQ(model.index(1, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_EQ(model.index(1, 10).data().toString(), "");
}

TEST_F(HistoryQueryDialogTest, NetworkTroubleAndEmptyMonthsShowInTheCaptionOnly) {
  {
    // No service: the caption says so and the next opening tries again.
    CDlgQueryHis dialog(Env());
    // Nothing is scripted yet, so every fetch fails and the dialog leaves the years and the range
    // empty.
    dialog.FillCatalogue();
    EXPECT_EQ(dialog.windowTitle(), "歷史盤型查詢 (網路連線中斷...)");
    EXPECT_EQ(dialog.YearCombo()->count(), 0);
    EXPECT_EQ(dialog.RangeText(), "");
  }
  ScriptCatalogue();
  fetcher_.On(MonthUrl("2013", "02"), "EMPTY");
  fetcher_.On(MonthUrl("2013", "05"), MonthReply(30));
  CDlgQueryHis dialog(Env());
  dialog.show();
  dialog.FillCatalogue();
  EXPECT_EQ(dialog.windowTitle(), "歷史盤型查詢");
  EXPECT_EQ(dialog.RangeText(), "2012/01/02 ~ 2013/05/31");
  ASSERT_EQ(dialog.YearCombo()->count(), 2);
  EXPECT_EQ(dialog.YearCombo()->currentText(), "2013");

  // An unscripted month shows the network caption and an "EMPTY" reply shows the no-data caption,
  // both with no rows. Only May fills 30 rows.
  const struct {
    const char* month;
    const char* caption;
    int rows;
  } cases[] = {
      {"03", "歷史盤型查詢 (網路連線中斷...)", 0},  // no reply scripted
      {"02", "歷史盤型查詢 (該月份無資料...)", 0},
      {"05", "歷史盤型查詢", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    dialog.MonthCombo()->setCurrentText(c.month);
    dialog.PressQuery();
    EXPECT_EQ(dialog.windowTitle(), c.caption);
    EXPECT_EQ(dialog.Model().rowCount(), c.rows);
  }
  // The list shows its last row.
  QScrollBar* scroll = dialog.List()->verticalScrollBar();
  EXPECT_GT(scroll->maximum(), 0);
  EXPECT_EQ(scroll->value(), scroll->maximum());
}

TEST_F(HistoryQueryDialogTest, APictureThatIsMissingOrTooSmallIsNotFound) {
  ScriptCatalogue();
  fetcher_.On(MonthUrl("2013", "05"), MonthReply(3));
  // Rows 0 and 2 must both end in "not found": row 0 gets 5000 bytes and row 2 gets no reply. Row
  // 1's 20000 bytes are kept for the check below.
  fetcher_.On("http://p/HISDATA_6631/2013-05-01.gif", std::string(5000, 'g'));   // an error page
  fetcher_.On("http://p/HISDATA_6631/2013-05-02.gif", std::string(20000, 'g'));  // no picture
  CDlgQueryHis dialog(Env());
  dialog.FillCatalogue();
  dialog.MonthCombo()->setCurrentText("05");
  dialog.PressQuery();

  for (int row : {0, 2}) {
    SCOPED_TRACE(row);
    prompter_.shown.clear();
    dialog.List()->selectRow(row);
    ModalDriver driver;
    driver.Then<CDlgDownPicture>([](CDlgDownPicture& d) { d.RunFetch(); });
    dialog.PressPicture();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, "找不到圖檔");
    EXPECT_EQ(prompter_.shown[0].caption, "錯誤");
    EXPECT_EQ(dialog.RangeText(), "2012/01/02 ~ 2013/05/31");
  }
  // A failed download leaves no temporary picture behind.
  EXPECT_FALSE(fs::exists(work_ / "cache" / "tmp.gif"));
  ASSERT_FALSE(fetcher_.Requests().empty());
  // Picture downloads ask the fetcher for progress reporting.
  EXPECT_TRUE(fetcher_.Requests().back().withProgress);

  // Bytes that are no picture still open the window, which says so.
  prompter_.shown.clear();
  // Row 1's 20000 bytes are not a picture, yet they are large enough to open the window. There the
  // movie is invalid and the label shows text instead.
  dialog.List()->selectRow(1);
  QString shown;
  ModalDriver driver;
  driver.Then<CDlgDownPicture>([](CDlgDownPicture& d) { d.RunFetch(); })
      .Then<CDlgHisPicture>([&](CDlgHisPicture& d) {
        EXPECT_FALSE(d.Movie()->isValid());
        shown = d.Picture()->text();
        d.accept();
      });
  dialog.PressPicture();
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(HistoryQueryDialogTest, AnAnimatedPicturePlaysInAWindowOfItsSize) {
  ScriptCatalogue();
  fetcher_.On(MonthUrl("2013", "05"), MonthReply(1));
  fetcher_.On("http://p/HISDATA_6631/2013-05-01.gif", AnimatedGif());
  CDlgQueryHis dialog(Env());
  dialog.FillCatalogue();
  dialog.MonthCombo()->setCurrentText("05");
  dialog.PressQuery();
  dialog.List()->selectRow(0);
  ModalDriver driver;
  driver.Then<CDlgDownPicture>([](CDlgDownPicture& d) { d.RunFetch(); })
      .Then<CDlgHisPicture>([&](CDlgHisPicture& d) {
        EXPECT_EQ(d.windowTitle(), "歷史盤型");
        // The window size is fixed at 945 by 633, even for a 1 by 1 picture.
        EXPECT_EQ(d.size(), QSize(945, 633));
        ASSERT_TRUE(d.Movie()->isValid());
        EXPECT_EQ(d.Movie()->frameCount(), 2);
        EXPECT_EQ(d.Movie()->state(), QMovie::Running);
        EXPECT_EQ(d.Movie()->nextFrameDelay(), 100);
        d.accept();
      });
  dialog.PressPicture();
  EXPECT_TRUE(prompter_.shown.empty());
  // The downloaded bytes are saved to the temporary file unchanged.
  EXPECT_EQ(ReadWholeFile(work_ / "cache" / "tmp.gif"), AnimatedGif());
}

TEST_F(HistoryQueryDialogTest, LoadHandsTheSelectedDayOverAndCloses) {
  ScriptCatalogue();
  fetcher_.On(MonthUrl("2013", "05"), MonthReply(3));
  CDlgQueryHis dialog(Env());
  ModalDriver driver;
  // The handler runs inside dialog.exec(). The first load has no selection and prompts. The second
  // is refused with a warning while a session runs, and the dialog stays open. The third hands row
  // 1 over and accepts.
  driver.Then<CDlgQueryHis>([&](CDlgQueryHis& d) {
    d.FillCatalogue();
    d.MonthCombo()->setCurrentText("05");
    d.PressQuery();
    d.PressLoad();  // nothing selected
    d.List()->selectRow(1);
    running_ = true;
    d.PressLoad();
    running_ = false;
    EXPECT_TRUE(d.isVisible());
    d.PressLoad();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // Row 1 of the three-day reply is 2013/05/02, and only the successful load reached the callback.
  EXPECT_EQ(loaded_, std::vector<std::string>{"2013/05/02"});
  ASSERT_EQ(prompter_.shown.size(), 2u);
  EXPECT_EQ(prompter_.shown[0].text, "請用滑鼠選擇日期查看");
  EXPECT_EQ(prompter_.shown[0].caption, "提示");
  EXPECT_EQ(prompter_.shown[1].text, "目前盤勢進行中，請先結束盤勢");
  EXPECT_EQ(prompter_.shown[1].caption, "警告");
}

TEST_F(HistoryQueryDialogTest, TheCatalogueIsFilledFromItsOwnTimerAfterOpening) {
  ScriptCatalogue();
  CDlgQueryHis dialog(Env());
  // The closer polls every 5 ms and accepts once years appear. The guard fails the test and
  // rejects the dialog after 10 s.
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (dialog.YearCombo()->count() > 0) dialog.accept();
  });
  closer.start();
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the catalogue was never filled";
    dialog.reject();
  });
  guard.start(10000);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // The dialog's own timer fetched the years exactly once.
  EXPECT_EQ(fetcher_.CountStartingWith(kYearsUrl), 1);
}

TEST_F(HistoryQueryDialogTest, TheMainWindowOpensTheQueryOnceLoggedIn) {
  ScriptLogin();
  ScriptCatalogue();
  AppConfig config = DefaultAppConfig(Folders::FromWork(work_));
  config.bases = kTestBases;
  OnlineSeams seams;
  seams.fetcher = &fetcher_;
  seams.sleeper = &sleeper_;
  seams.prompter = &prompter_;
  CTrainerFrame frame(std::move(config), FrameServices{&clock_, &sleeper_, &prompter_, 1920},
                      seams);
  // Before logging in, the history command does not run.
  EXPECT_FALSE(frame.RunCommand(kCmdHistoryQuery));

  QStringList years;
  ModalDriver driver;
  driver
      .Then<CDlgLogin>([](CDlgLogin& d) {
        d.findChild<QLineEdit*>("account")->setText("u1");
        d.findChild<QLineEdit*>("password")->setText("pw");
        d.RunLogin();
      })
      .Then<CDlgQueryHis>([&](CDlgQueryHis& d) {
        d.FillCatalogue();
        for (int i = 0; i < d.YearCombo()->count(); ++i) years << d.YearCombo()->itemText(i);
        d.reject();
      });
  // Logging in through the scripted dialog enables the query. The query's catalogue then holds the
  // two scripted years, and no prompt was shown.
  EXPECT_TRUE(frame.RunCommand(kCmdLogin));
  EXPECT_TRUE(frame.RunCommand(kCmdHistoryQuery));
  EXPECT_EQ(years, (QStringList{"2013", "2012"}));
  EXPECT_TRUE(prompter_.shown.empty());
}

}  // namespace
}  // namespace kestrel::test
