// Pattern days, the date range and the training days from the main window
// against the practice service.
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "ModalDriver.h"
#include "OnlineSupport.h"
#include "app/TrainerFrame.h"
#include "common/ProfileFile.h"
#include "online/CDlgDownZip.h"
#include "online/CDlgLogin.h"
#include "online/CDlgRandomDate.h"
#include "online/CDlgTrain.h"
#include "online/CWebGrab.h"
#include "online/ServiceLogout.h"
#include "online/TrainingListModel.h"
#include "replay/DlgTrainNote.h"
#include "replay/ReplayCommands.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRandomDay = 32878;
constexpr int kRisingDay = 32879;
constexpr int kTrainingDays = 32997;

// The real client, with every URL it was asked for.
class RecordingFetcher final : public Fetcher {
 public:
  // Each URL is recorded before the real client is asked, so a request that fails still shows up
  // in `urls`.
  bool Fetch(const std::string& url, std::string& buffer, const FetchOptions& options) override {
    urls.push_back(url);
    return grab_.Fetch(url, buffer, options);
  }
  void Abort() override { grab_.Abort(); }

  // Returns every recorded URL that contains `part` anywhere, in the order they were asked for; an
  // empty result means no such request was made.
  std::vector<std::string> Matching(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& url : urls)
      if (url.find(part) != std::string::npos) found.push_back(url);
    return found;
  }

  std::vector<std::string> urls;

 private:
  CWebGrab grab_;
};

// The trainer's main window on a manual clock, logged in as demo by its own
// start-up login.
class PatternTrainingOnline : public ::testing::Test {
 protected:
  // The fetcher, sleeper and prompter are handed to the frame before its start-up login, so every
  // request, wait and prompt of the session goes through the fixture's recorders.
  void SetUp() override {
    server_ = &PracticeServer::Shared();
    ASSERT_TRUE(server_->ok()) << server_->error();
    bases_ = server_->Bases();
    // A hold left by an earlier test of the process would refuse the login.
    LogOut();

    work_ = FreshGuiDir();
    AppConfig config = DefaultAppConfig(Folders::FromWork(work_));
    ASSERT_TRUE(config.folders.CreateAll());
    config.bases = bases_;
    config.installedVersion = PracticeServer::kLatestVersion;  // no update question
    // Any prompt without a scripted answer is answered Ok and recorded, so tests inspect `Shown()`
    // rather than block on a dialog.
    prompter_.fallback = PromptAnswer::Ok;
    OnlineSeams seams;
    seams.fetcher = &fetcher_;
    seams.sleeper = &sleeper_;
    frame_ = std::make_unique<CTrainerFrame>(
        std::move(config), FrameServices{&clock_, &sleeper_, &prompter_, 1920}, seams);
    frame_->resize(1600, 900);
    frame_->show();

    ModalDriver driver;
    driver.Then<CDlgLogin>([](CDlgLogin& d) {
      d.findChild<QLineEdit*>("account")->setText("demo");
      d.findChild<QLineEdit*>("password")->setText("demo");
      d.RunLogin();
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame_->Online().LoggedIn(); }, 10000));
    // The start-up login's requests are cleared, so each test's `Matching` counts only what its
    // own commands asked for.
    fetcher_.urls.clear();
  }

  void TearDown() override {
    // The window goes first, then the account is released at the service, so a failing test still
    // leaves demo free for the next login.
    frame_.reset();
    LogOut();
  }

  void LogOut() {
    CWebGrab grab;
    AccountState demo;
    demo.userId = "demo";
    demo.password = "demo";
    // Uses its own client, not `fetcher_`, so these logout requests never appear among the
    // recorded URLs.
    SendLogout(grab, bases_, demo);
  }

  TrainerContext& Ctx() { return frame_->Context(); }
  std::string DatePane() const { return frame_->StatusPanes()->PaneText(2).toStdString(); }
  // Each prompt becomes "text / caption", so one comparison checks both the message and its
  // caption.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& shown : prompter_.shown) texts.push_back(shown.text + " / " + shown.caption);
    return texts;
  }

  // A pattern command whose day arrives and loads.
  void PickPatternDay(int command) {
    ModalDriver driver;
    // The download dialog runs its download as soon as it appears; `RunCommand` returns only after
    // that modal step is done.
    driver.Then<CDlgDownZip>([](CDlgDownZip& d) { d.RunDownload(); });
    ASSERT_TRUE(frame_->RunCommand(command));
  }

  PracticeServer* server_ = nullptr;
  ServiceBases bases_;
  fs::path work_;
  ManualClock clock_{5000};
  RecordingSleeper sleeper_{&clock_};
  ScriptedPrompter prompter_;
  RecordingFetcher fetcher_;
  std::unique_ptr<CTrainerFrame> frame_;
};

TEST_F(PatternTrainingOnline, APatternDayLoadsWithItsDateHiddenAndAnEmptyPickKeepsIt) {
  // After the login, the pattern command is expected to be enabled before it is run.
  EXPECT_TRUE(frame_->StateOf(kRandomDay).enabled);
  PickPatternDay(kRandomDay);

  const TradingDay& day = *Ctx().day;
  ASSERT_TRUE(day.dayLoaded) << testing::PrintToString(Shown());
  EXPECT_EQ(day.dateText.substr(0, 8), "2013-05-");
  EXPECT_TRUE(frame_->HideDate());
  EXPECT_EQ(DatePane(), "　隱藏中");
  EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
  // With no date range set, the single file-name request carries only the account and type, with
  // no date parameters.
  const auto requests = fetcher_.Matching("net_GetFileNameFromType.asp");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0],
            bases_.secondary + "/net_GetFileNameFromType.asp?id=demo&pwd=demo&theType=0");

  // A range without trading days: the service has no such day; nothing is
  // downloaded and the day stays.
  const std::string loaded = day.dateText;
  const size_t ticks = day.tickLines.size();
  // The range is written straight into the settings instead of through the dialog; 2000 is
  // expected to hold no pattern day at the service.
  Ctx().settings.SETRANGE = "1";
  Ctx().settings.SETRANGE_START = "2000/01/01";
  Ctx().settings.SETRANGE_END = "2000/12/31";
  fetcher_.urls.clear();
  ASSERT_TRUE(frame_->RunCommand(kRisingDay));
  EXPECT_EQ(Shown(), std::vector<std::string>{"目前資料庫查無該種盤型 / 提示"});
  // The refusal comes before any file request, so the loaded day's date, tick count and hidden
  // date all stay as they were.
  EXPECT_TRUE(fetcher_.Matching("net_GetFileName_Future.php").empty());
  EXPECT_TRUE(Ctx().day->dayLoaded);
  EXPECT_EQ(Ctx().day->dateText, loaded);
  EXPECT_EQ(Ctx().day->tickLines.size(), ticks);
  EXPECT_TRUE(frame_->HideDate());
}

TEST_F(PatternTrainingOnline, TheDateRangeDialogStoresTheRangeThatPatternRequestsCarry) {
  bool openedTicked = true;
  std::string openedStart, openedEnd;
  bool openAfterRefusal = false;
  std::vector<std::string> refusals;
  {
    ModalDriver driver;
    driver.Then<CDlgRandomDate>([&](CDlgRandomDate& d) {
      EXPECT_EQ(d.windowTitle(), "日期區間設定");
      auto* apply = d.findChild<QCheckBox*>("apply");
      auto* start = d.findChild<QLineEdit*>("start");
      auto* end = d.findChild<QLineEdit*>("end");
      openedTicked = apply->isChecked();
      openedStart = start->text().toStdString();
      openedEnd = end->text().toStdString();
      apply->setChecked(true);
      start->setText("2013-05-01");
      // February 2013 has no 29th, so the first Ok must be refused with a prompt and leave the
      // dialog open; the second Ok, with a valid end, closes it.
      end->setText("2013-02-29");
      d.PressOk();
      refusals = Shown();
      openAfterRefusal = d.isVisible();
      end->setText("2013-05-31");
      d.PressOk();
    });
    ASSERT_TRUE(frame_->RunCommand(kCmdDateRange));
  }

  // The dialog opened unticked with the default whole-year range in slashes; what is stored is the
  // text as typed, dashes included.
  EXPECT_FALSE(openedTicked);
  EXPECT_EQ(openedStart, "2013/01/01");
  EXPECT_EQ(openedEnd, "2013/12/31");
  EXPECT_EQ(refusals, std::vector<std::string>{"該日期可能無效，例如2月沒有29日 / 提示"});
  EXPECT_TRUE(openAfterRefusal);
  const fs::path setup = work_ / "setup.ini";
  EXPECT_EQ(ReadProfileString(setup, "UI", "SETRANGE"), "1");
  EXPECT_EQ(ReadProfileString(setup, "UI", "SETRANGE_START"), "2013-05-01");
  EXPECT_EQ(ReadProfileString(setup, "UI", "SETRANGE_END"), "2013-05-31");

  PickPatternDay(kRandomDay);
  const auto requests = fetcher_.Matching("net_GetFileNameFromType.asp");
  ASSERT_EQ(requests.size(), 1u);
  // Once the range is on, the same request gains `startdate` and `enddate`, taken from the stored
  // values.
  EXPECT_EQ(requests[0], bases_.secondary +
                             "/net_GetFileNameFromType.asp?id=demo&pwd=demo&theType=0"
                             "&startdate=2013-05-01&enddate=2013-05-31");
  EXPECT_TRUE(Ctx().day->dayLoaded);
  EXPECT_EQ(Ctx().day->dateText.substr(0, 8), "2013-05-");
}

TEST_F(PatternTrainingOnline, ATrainingDayLoadsWithItsNotesAndTheWindowShowsThem) {
  QString caption;
  std::vector<std::string> row;
  bool fileNameShown = true;
  {
    ModalDriver driver;
    driver
        .Then<CDlgTrain>([&](CDlgTrain& d) {
          d.LoadList();
          caption = d.windowTitle();
          const TrainingListModel& model = d.Model();
          // With any count other than one row, the dialog is rejected and `row` stays empty, so
          // the size check below fails instead of reading a wrong row.
          if (model.rowCount() != 1) return d.reject();
          for (int column = 0; column < 3; ++column)
            row.push_back(model.index(0, column).data().toString().toStdString());
          // The file-name column is expected to be hidden even though its value is still read from
          // the model for the URL check.
          fileNameShown = !d.List()->isColumnHidden(TrainingListModel::kFileName);
          d.List()->selectRow(0);
          // Queued: the download dialog's own step comes next.
          QTimer::singleShot(0, &d, [&d] { d.PressDownload(); });
        })
        .Then<CDlgDownZip>([](CDlgDownZip& d) { d.RunDownload(); });
    ASSERT_TRUE(frame_->RunCommand(kTrainingDays));
  }

  EXPECT_EQ(caption, "訓練盤型");
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[0], PracticeServer::kTrainingDay);
  EXPECT_FALSE(row[1].empty());
  EXPECT_FALSE(fileNameShown);
  EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
  // The third column names the file, which must have been fetched exactly once under `/DB/`.
  EXPECT_EQ(fetcher_.Matching("/DB/" + row[2]).size(), 1u);
  const TradingDay& day = *Ctx().day;
  ASSERT_TRUE(day.dayLoaded);
  EXPECT_EQ(day.dateText, "2013-05-06");
  EXPECT_FALSE(frame_->HideDate());
  EXPECT_EQ(DatePane(), " 2013-05-06");
  ASSERT_FALSE(Ctx().notes.entries.empty());
  // The training day leaves no `train.dat` in the cache folder.
  EXPECT_FALSE(fs::exists(work_ / "cache" / "train.dat"));

  // The replay reaches the first note's time: the window shows it.
  const _TrainDataList first = Ctx().notes.entries.front();
  ASSERT_TRUE(frame_->RunCommand(kCmdOpenSession));
  // The note time is "HHMMSS"; for example "090000" gives 32400 seconds, less 31500 is 900, so the
  // clock moves 900000 ms.
  const int seconds = std::stoi(first.time.substr(0, 2)) * 3600 +
                      std::stoi(first.time.substr(2, 2)) * 60 + std::stoi(first.time.substr(4, 2));
  clock_.Advance(static_cast<uint32_t>(seconds - 31500) * 1000u);
  QString shownNote;
  ModalDriver noteDriver;
  noteDriver.Then<CDlgTrainNote>([&](CDlgTrainNote& d) {
    shownNote = d.NoteText();
    d.accept();
  });
  // The heartbeat replays up to the clock; the note dialog it opens is modal, so the driver reads
  // its text and accepts it.
  Ctx().engine.Heartbeat();
  EXPECT_EQ(shownNote.simplified(), QString::fromStdString(first.note).simplified());
  // Showing the first note moves the notes' cursor on to the second entry.
  EXPECT_EQ(Ctx().notes.nextIndex, 1);
}

}  // namespace
}  // namespace kestrel::test
