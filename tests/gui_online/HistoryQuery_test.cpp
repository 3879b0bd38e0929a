// The historical query window against the practice service: the catalogue,
// a month, a day's picture and "載入盤勢".
#include <QComboBox>
#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include "LoggedInCommands.h"
#include "online/CDlgDownPicture.h"
#include "online/CDlgDownZip.h"
#include "online/CDlgHisPicture.h"
#include "online/CDlgQueryHis.h"
#include "online/HistoryMonthModel.h"
#include "online/HistoryQuery.h"
#include "tradingday/TradingDay.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// Each test logs in a newly added account. The modal driver answers the login dialog when Login
// opens it.
class HistoryWindowTest : public LoggedInCommands {
 protected:
  void LogIn() {
    const std::string id = AddAccount("history");
    ModalDriver driver;
    driver.Then<CDlgLogin>([&](CDlgLogin& d) { TypeAndLogIn(d, id); });
    ASSERT_TRUE(commands_->Login(nullptr));
  }

  RecordingLoadSink sink_;
};

// The row of the day in the list, or -1.
int RowOf(const HistoryMonthModel& model, const std::string& day) {
  // A linear scan that compares each row's first field with the day text.
  for (size_t i = 0; i < model.Rows().size(); ++i)
    if (model.Rows()[i][0] == day) return static_cast<int>(i);
  return -1;
}

TEST_F(HistoryWindowTest, BrowsesAMonthShowsADaysPictureAndLoadsTheDay) {
  LogIn();
  // The spy keeps every status-pane message emitted during the test; only the last one is checked
  // at the end.
  QSignalSpy panes(commands_.get(), &OnlineCommands::StatusPaneText);
  const fs::path picture = work_ / "cache" / kPictureFile;

  ModalDriver driver;
  // The driver runs this lambda when QueryHistory, called below, opens the window modally, so
  // every check inside it happens within that call.
  driver.Then<CDlgQueryHis>([&](CDlgQueryHis& d) {
    d.FillCatalogue();
    EXPECT_EQ(d.windowTitle().toStdString(), kHistoryCaption);
    EXPECT_EQ(d.RangeText(), "2013/05/06 ~ 2013/05/08");
    ASSERT_EQ(d.YearCombo()->count(), 1);
    EXPECT_EQ(d.YearCombo()->currentText(), "2013");
    EXPECT_EQ(d.MonthCombo()->currentText(), "01");

    // A month without days says so in the caption; May has the generated days.
    d.PressQuery();
    EXPECT_EQ(d.windowTitle().toStdString(), kHistoryNoMonth);
    EXPECT_EQ(d.Model().rowCount(), 0);
    d.MonthCombo()->setCurrentText("05");
    d.PressQuery();
    EXPECT_EQ(d.windowTitle().toStdString(), kHistoryCaption);
    ASSERT_EQ(d.Model().rowCount(), 3);
    for (const MonthRecord& row : d.Model().Rows())
      for (const std::string& field : row) EXPECT_FALSE(field.empty()) << row[0];
    Snapshot(d, "query");

    const int row = RowOf(d.Model(), PracticeServer::kDay);
    ASSERT_GE(row, 0);
    d.List()->selectRow(row);
    {
      // PressPicture first opens the download dialog and then the picture window, and the handlers
      // are matched in that order.
      ModalDriver nested;
      nested
          .Then<CDlgDownPicture>([&](CDlgDownPicture& p) {
            Snapshot(p, "picture-download");
            p.RunFetch();
          })
          .Then<CDlgHisPicture>([&](CDlgHisPicture& p) {
            EXPECT_EQ(p.windowTitle(), "歷史盤型");
            EXPECT_EQ(p.size(), QSize(945, 633));
            ASSERT_TRUE(p.Movie()->isValid());
            EXPECT_EQ(p.Movie()->state(), QMovie::Running);
            EXPECT_EQ(p.Movie()->currentImage().size(), QSize(945, 633));
            Snapshot(p, "picture");
            p.accept();
          });
      d.PressPicture();
    }
    // The fetched picture lands in the working folder's cache; its size floor shows a real image
    // arrived.
    EXPECT_GE(fs::file_size(picture), kMinPictureBytes);
    EXPECT_EQ(d.RangeText(), "2013/05/06 ~ 2013/05/08");
    EXPECT_TRUE(prompter_.shown.empty());

    // Loading goes through the zip download dialog and then hides the query window.
    ModalDriver nested;
    nested.Then<CDlgDownZip>([](CDlgDownZip& z) { z.RunDownload(); });
    d.PressLoad();
    EXPECT_FALSE(d.isVisible());
  });
  commands_->QueryHistory(nullptr, sink_);

  EXPECT_TRUE(prompter_.shown.empty());
  EXPECT_TRUE(context_->day->dayLoaded);
  EXPECT_FALSE(sink_.calls.empty());
  ASSERT_TRUE(commands_->LastChosenDay());
  EXPECT_EQ(commands_->LastChosenDay()->chosenDate, PracticeServer::kDay);
  ASSERT_FALSE(panes.isEmpty());
  // The last pane message names pane 3 with empty text.
  EXPECT_EQ(panes.back()[0].toInt(), 3);
  EXPECT_TRUE(panes.back()[1].toString().isEmpty());
}

// Picture and load without a selection give two "select a day first" notices. Loading a selected
// day while a session runs gives the warning, and nothing is fetched or loaded.
TEST_F(HistoryWindowTest, WithoutASelectionOrWhileADayRunsNothingIsFetchedOrLoaded) {
  LogIn();
  ModalDriver driver;
  driver.Then<CDlgQueryHis>([&](CDlgQueryHis& d) {
    d.FillCatalogue();
    d.MonthCombo()->setCurrentText("05");
    d.PressQuery();
    d.PressPicture();
    d.PressLoad();
    d.List()->selectRow(0);
    // Set straight on the context to make the program behave as if a session were running.
    context_->clock.sessionRunning = true;
    d.PressLoad();
    EXPECT_TRUE(d.isVisible());
    d.reject();
  });
  commands_->QueryHistory(nullptr, sink_);

  ASSERT_EQ(prompter_.shown.size(), 3u);
  EXPECT_EQ(prompter_.shown[0].text, kSelectDayFirst);
  EXPECT_EQ(prompter_.shown[0].caption, kCaptionNotice);
  EXPECT_EQ(prompter_.shown[1].text, kSelectDayFirst);
  EXPECT_EQ(prompter_.shown[2].text, "目前盤勢進行中，請先結束盤勢");
  EXPECT_EQ(prompter_.shown[2].caption, kCaptionWarning);
  EXPECT_FALSE(fs::exists(work_ / "cache" / kPictureFile));
  EXPECT_FALSE(context_->day->dayLoaded);
}

}  // namespace
}  // namespace kestrel::test
