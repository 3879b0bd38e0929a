// The pattern days, the date range dialog and the training days with
// scripted replies: the odd replies the practice service never gives, the
// refusals, and what every failure leaves alone.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "ModalDriver.h"
#include "OnlineFixture.h"
#include "app/CommandActions.h"
#include "common/ProfileFile.h"
#include "common/TextCodec.h"
#include "online/CDlgDownZip.h"
#include "online/CDlgLogin.h"
#include "online/CDlgRandomDate.h"
#include "online/CDlgTrain.h"
#include "online/OnlineCommands.h"
#include "online/PatternCommands.h"
#include "online/TrainingListModel.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The pattern request of type 1 for the logged-in account; its reply is a date.
const std::string kPatternUrl = "http://s/net_GetFileNameFromType.asp?id=u1&pwd=pw&theType=1";
const std::string kTrainingListUrl = "http://s/net_GetTrainData_U.asp";
const std::string kNotesPrefix = "http://p/DB/";

// The files of a folder, by name.
Strings FilesIn(const fs::path& folder) {
  // Sorted, so that snapshots taken before and after can be compared regardless of directory
  // order.
  Strings names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PatternCommandsTest : public OnlineFixture {
 protected:
  // Builds OnlineCommands over the fixture's context with the scripted seams. It logs in as u1
  // through the login dialog, which the driver fills in and runs. It then clears the fetcher, so
  // each test sees only its own requests.
  void SetUp() override {
    OnlineFixture::SetUp();
    OnlineSeams seams;
    seams.fetcher = &fetcher_;
    seams.sleeper = &sleeper_;
    seams.prompter = &prompter_;
    commands_ = std::make_unique<OnlineCommands>(*context_, std::move(seams));
    ScriptLogin();
    ModalDriver driver;
    driver.Then<CDlgLogin>([](CDlgLogin& d) {
      d.findChild<QLineEdit*>("account")->setText("u1");
      d.findChild<QLineEdit*>("password")->setText("pw");
      d.RunLogin();
    });
    ASSERT_TRUE(commands_->Login(nullptr));
    fetcher_.Reset();
  }

  // The day 2013/05/07 as the service would send it.
  void ScriptDay() {
    fetcher_.On(NameUrl("2013/05/07"), "TICK_2013_05_07.zip");
    fetcher_.On("http://m/DATA/TICK_2013_05_07.zip", DayArchiveBytes());
  }

  // Each shown message as "text / caption", the form the expected lists use.
  Strings Shown() const {
    Strings texts;
    for (const auto& shown : prompter_.shown) texts.push_back(shown.text + " / " + shown.caption);
    return texts;
  }

  PatternCommands& Patterns() { return commands_->Patterns(); }

  std::unique_ptr<OnlineCommands> commands_;
  RecordingLoadSink sink_;
};

// A first pattern pick loads 2013/05/07 and hides the date. Every later pick that fails must leave
// that day, its tick lines and the date setting as they were, and must not call the sink. A reply
// refused before any download must also add no file to the cache.
TEST_F(PatternCommandsTest, EveryFailedPickLeavesTheLoadedDayAndWritesNoFile) {
  fetcher_.On(kPatternUrl, "2013/05/07");
  ScriptDay();
  {
    ModalDriver driver;
    driver.Then<CDlgDownZip>([](CDlgDownZip& d) { d.RunDownload(); });
    ASSERT_TRUE(Patterns().PatternDay(nullptr, 1, sink_));
  }
  ASSERT_EQ(context_->day->dateText, "2013-05-07");
  EXPECT_TRUE(context_->views.hideDate);

  enum class Dialog { None, Stops, Loads };
  const struct {
    const char* name;
    std::optional<std::string> reply;  // the pattern reply; nothing: no connection
    Dialog download;
    Strings shown;
  } cases[] = {
      {"no connection", std::nullopt, Dialog::None, {"連線失敗，請稍後重試 / 錯誤"}},
      {"no such pattern", "2", Dialog::None, {"目前資料庫查無該種盤型 / 提示"}},
      {"path in the date", "../../x/2013/05/07", Dialog::None, {"未知錯誤，請重試 / 錯誤"}},
      {"dots in a ten-character date", "2013/../07", Dialog::None, {"未知錯誤，請重試 / 錯誤"}},
      {"control character", "2013/05/0\n", Dialog::None, {"未知錯誤，請重試 / 錯誤"}},
      {"no such day", "2013/05/04", Dialog::Stops, {}},
      {"archive that does not load", "2013/05/08", Dialog::Loads, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fetcher_.Reset();
    prompter_.shown.clear();
    sink_.calls.clear();
    if (c.reply) fetcher_.On(kPatternUrl, *c.reply);
    // These are scripted for every case. 2013/05/04 answers the name request with "2", so the
    // download stops with no data. 2013/05/08 downloads 60000 bytes that are not an archive, so
    // the loader refuses it.
    fetcher_.On(NameUrl("2013/05/04"), "2");
    fetcher_.On(NameUrl("2013/05/08"), "TICK_2013_05_08.zip");
    fetcher_.On("http://m/DATA/TICK_2013_05_08.zip", std::string(60000, 'x'));
    // Set back to false, so that a failure hiding the date again would show.
    context_->views.hideDate = false;  // the user showed the date
    const Strings cacheBefore = FilesIn(work_ / "cache");

    std::string status;
    ModalDriver driver;
    if (c.download == Dialog::Stops)
      driver.Then<CDlgDownZip>([&](CDlgDownZip& d) {
        d.RunDownload();
        status = d.StatusText().toStdString();
        d.findChild<QPushButton*>("close")->click();
      });
    if (c.download == Dialog::Loads)
      driver.Then<CDlgDownZip>([](CDlgDownZip& d) { d.RunDownload(); });
    EXPECT_FALSE(Patterns().PatternDay(nullptr, 1, sink_));

    if (c.download == Dialog::None) {
      EXPECT_EQ(Shown(), c.shown);
      // A refused reply never reaches the name request of the day download.
      EXPECT_EQ(fetcher_.CountStartingWith("http://p/net_GetFileName_Future.php"), 0);
      EXPECT_EQ(FilesIn(work_ / "cache"), cacheBefore);
    } else if (c.download == Dialog::Stops) {
      EXPECT_EQ(status, kDownNoData);
      EXPECT_TRUE(Shown().empty());
    } else {
      EXPECT_FALSE(Shown().empty());  // the loader's own message
    }
    EXPECT_TRUE(context_->day->dayLoaded);
    EXPECT_EQ(context_->day->dateText, "2013-05-07");
    // Still the two tick lines of the day loaded first.
    EXPECT_EQ(context_->day->tickLines.size(), 2u);
    EXPECT_FALSE(context_->views.hideDate);
    EXPECT_TRUE(sink_.calls.empty());
  }
}

TEST_F(PatternCommandsTest, PatternCommandsMapToTheirTypes) {
  // The six pattern commands map to the types 0 to 5 in order. 32997 and 32824 give no type.
  const std::pair<int, int> commands[] = {{32878, 0}, {32879, 1}, {32880, 2},
                                          {32881, 3}, {32882, 4}, {32883, 5}};
  for (const auto& [command, type] : commands) EXPECT_EQ(PatternTypeOfCommand(command), type);
  EXPECT_FALSE(PatternTypeOfCommand(32997));
  EXPECT_FALSE(PatternTypeOfCommand(32824));
}

TEST_F(PatternCommandsTest, CancelAfterARefusedRangeKeepsTheRangeSwitchAsItWas) {
  context_->settings.SETRANGE = "0";
  CDlgRandomDate dialog(context_->settings, work_ / "setup.ini", prompter_);
  dialog.findChild<QCheckBox*>("apply")->setChecked(true);
  // A single-digit month and day are refused with the format message. The dialog stays open, so
  // cancel can follow.
  dialog.findChild<QLineEdit*>("start")->setText("2013-1-1");
  dialog.PressOk();
  EXPECT_EQ(
      Shown(),
      Strings{"請使用正確日期格式\n\n2013/03/14或 2013-03-14\n\n月日小於十，前面請加 0 / 提示"});
  dialog.findChild<QPushButton*>("cancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(context_->settings.SETRANGE, "0");
  // Cancel keeps the in-memory switch at "0" and writes no SETRANGE key to setup.ini.
  EXPECT_EQ(ReadProfileString(work_ / "setup.ini", "UI", "SETRANGE"), "");
}

TEST_F(PatternCommandsTest, TheTrainingListCaptionTellsWhatTheServiceSent) {
  // Thirty rows dated 2013/04/01 to 2013/04/30, each "date,file,description|".
  std::string many;
  for (int i = 1; i <= 30; ++i)
    many += "2013/04/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ",T" +
            std::to_string(i) + ".txt,第" + std::to_string(i) + "盤|";
  const struct {
    std::optional<std::string> reply;
    const char* caption;
    int rows;
  } cases[] = {
      {std::nullopt, "訓練盤型 (網路連線中斷...)", 0},
      {"EMPTY", "訓練盤型 (查無資料...)", 0},
      {"ERROR", "訓練盤型 (查無資料...)", 0},
      {many, "訓練盤型", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    fetcher_.Reset();
    if (c.reply) fetcher_.On(kTrainingListUrl, *c.reply);
    // No session is running and there is no download callback; this test only loads the list.
    CDlgTrain dialog(fetcher_, kTestBases, prompter_, [] { return false; }, {});
    dialog.show();
    dialog.LoadList();
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(dialog.Model().rowCount(), c.rows);
    // Loaded once: the timer finds rows, or stopped.
    dialog.LoadList();
    // Once rows have arrived, a second LoadList sends nothing. With no rows, it asks again, so the
    // count is 2.
    EXPECT_EQ(fetcher_.CountStartingWith(kTrainingListUrl), c.rows > 0 ? 1 : 2);
    if (c.rows > 0) {
      QScrollBar* bar = dialog.List()->verticalScrollBar();
      EXPECT_GT(bar->maximum(), 0);
      // The list is scrolled to the bottom, where the last day is.
      EXPECT_EQ(bar->value(), bar->maximum());
      EXPECT_EQ(dialog.Model().index(29, 1).data().toString(), "第30盤");
    }
  }
}

TEST_F(PatternCommandsTest, DownloadNeedsAGoodSelectedRowAndNoSession) {
  // The second row's date lacks zero padding, so it is refused as a day when downloaded.
  fetcher_.On(kTrainingListUrl, "2013/05/06,T1.txt,好日子|2013/5/6,T2.txt,日期不對|");
  const struct {
    const char* name;
    int row;  // -1: none selected
    bool running;
    Strings shown;
  } cases[] = {
      {"nothing selected", -1, false, {"請用滑鼠選擇下載日期 / 提示"}},
      {"session running", 0, true, {"目前盤勢進行中，請先結束盤勢 / 警告"}},
      {"date not a day", 1, false, {"訓練盤資料不存在，請聯絡軟體開發商！ / 警告"}},
      {"good row", 0, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_.shown.clear();
    std::vector<std::string> downloads;
    CDlgTrain dialog(
        fetcher_, kTestBases, prompter_, [&c] { return c.running; },
        [&](QWidget*, const ChosenDay& day, const TrainingRow& row) {
          downloads.push_back(day.chosenDate + " " + day.bookArchiveName + " " + row.fileName);
        });
    dialog.show();
    dialog.LoadList();
    if (c.row >= 0) dialog.List()->selectRow(c.row);
    dialog.findChild<QPushButton*>("download")->click();
    EXPECT_EQ(Shown(), c.shown);
    if (c.shown.empty()) {
      // The callback gets the chosen day, its archive name and the row's file name, and the dialog
      // then accepts.
      EXPECT_EQ(downloads, Strings{"2013/05/06 TICK_102_05_06.zip T1.txt"});
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_FALSE(dialog.isVisible());
    } else {
      EXPECT_TRUE(downloads.empty());
      EXPECT_TRUE(dialog.isVisible());
    }
  }
}

// The notes request gets back a not-found HTML page, which counts as no notes. A file name with a
// path is refused before any notes request. An archive that does not load stops before the notes.
TEST_F(PatternCommandsTest, ATrainingDayWithoutUsableNotesLoadsWithoutThem) {
  const struct {
    const char* name;
    const char* fileName;
    bool archiveLoads;
    bool notesRequested;
    Strings shown;
  } cases[] = {
      {"notes missing", "T1.txt", true, true, {"訓練盤資料不存在，請聯絡軟體開發商！ / 警告"}},
      {"name with a path",
       "..\\T1.txt",
       true,
       false,
       {"訓練盤資料不存在，請聯絡軟體開發商！ / 警告"}},
      {"day does not load", "T1.txt", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fetcher_.Reset();
    prompter_.shown.clear();
    // Notes of the day shown before (the recording sink never clears them).
    context_->notes.entries.clear();
    // Only the failing load starts with notes, to show that they are kept when the day does not
    // change.
    if (!c.archiveLoads) context_->notes.entries = {{"093000", "old\r\n"}};
    const std::string dayBefore = context_->day->dateText;
    fetcher_.On(kTrainingListUrl, std::string("2013/05/06,") + c.fileName + ",說明|");
    fetcher_.On(NameUrl("2013/05/06"), "TICK_2013_05_06.zip");
    fetcher_.On("http://m/DATA/TICK_2013_05_06.zip",
                c.archiveLoads ? DayArchiveBytes() : std::string(60000, 'x'));
    // Every notes URL gets back the same page, matched by prefix.
    fetcher_.OnPrefix(kNotesPrefix, {ScriptedFetcher::Body("<h1>Page Not Found</h1>")});
    QSignalSpy panes(commands_.get(), &OnlineCommands::StatusPaneText);

    ModalDriver driver;
    driver
        .Then<CDlgTrain>([](CDlgTrain& d) {
          d.LoadList();
          d.List()->selectRow(0);
          // The download is pressed from the event loop after this step returns, not inside it.
          QTimer::singleShot(0, &d, [&d] { d.PressDownload(); });
        })
        .Then<CDlgDownZip>([](CDlgDownZip& d) { d.RunDownload(); });
    EXPECT_EQ(Patterns().TrainingDays(nullptr, sink_), c.archiveLoads);

    EXPECT_EQ(fetcher_.CountStartingWith(kNotesPrefix), c.notesRequested ? 1 : 0);
    // No train.dat is left in the cache in any case.
    EXPECT_FALSE(fs::exists(work_ / "cache" / "train.dat"));
    if (c.archiveLoads) {
      EXPECT_EQ(Shown(), c.shown);
      EXPECT_EQ(context_->day->dateText, "2013-05-06");
      EXPECT_TRUE(context_->notes.entries.empty());
    } else {
      EXPECT_EQ(context_->day->dateText, dayBefore);
      // The loader's message only; the notes of the day before stay with it.
      EXPECT_EQ(Shown().size(), 1u);
      EXPECT_EQ(context_->notes.entries.size(), 1u);
    }
    ASSERT_EQ(panes.count(), 1);
    // In every case the status pane signal fires once, with 3 as its first argument.
    EXPECT_EQ(panes[0][0].toInt(), 3);
  }
}

class PatternCommandRules : public FrameFixture {};

// The six pattern items and 32997 are enabled only for a logged-in account that is not a student
// and has no running session. Each has two actions, and the date range command stays enabled in
// all four states.
TEST_F(PatternCommandRules, PatternItemsNeedALoggedInIdleNonStudentAndTheRangeNothing) {
  Make();
  const struct {
    const char* name;
    bool loggedIn;
    bool student;
    bool running;
    bool enabled;
  } cases[] = {
      {"logged out", false, false, false, false},
      {"logged in", true, false, false, true},
      {"student", true, true, false, false},
      {"running", true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame->SetAccountState(c.loggedIn, "");
    frame->SetStudentMode(c.student);
    // A running session is set up with both the day-loaded flag and the clock's running flag.
    Ctx().day->dayLoaded = c.running;
    Ctx().clock.sessionRunning = c.running;
    frame->RefreshCommandStates();
    for (int id : {32878, 32879, 32880, 32881, 32882, 32883, 32997}) {
      EXPECT_EQ(frame->StateOf(id).enabled, c.enabled) << id;
      // The menu item and the tool-bar popup's item.
      const auto actions = frame->Actions().ActionsOf(id);
      EXPECT_EQ(actions.size(), 2u) << id;
      for (QAction* a : actions) EXPECT_EQ(a->isEnabled(), c.enabled) << id;
    }
    EXPECT_TRUE(frame->StateOf(kCmdDateRange).enabled);
  }
}

}  // namespace
}  // namespace kestrel::test
