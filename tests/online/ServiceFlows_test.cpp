// The real client against the practice service: login, logout, day download
// and load, patterns, training days, the historical query, the update, unlock.
#include <gtest/gtest.h>

#include "OnlineSupport.h"
#include "TestDir.h"
#include "app/AppSettings.h"
#include "classroom/InstructorMonitor.h"
#include "common/ProfileFile.h"
#include "common/Prompter.h"
#include "online/CWebGrab.h"
#include "online/HistoryQuery.h"
#include "online/ServiceLogout.h"
#include "online/SoftwareUpdate.h"
#include "online/TrainingDownload.h"
#include "replay/TrainingNotes.h"
#include "trading/AccountFigures.h"
#include "tradingday/DayArchiveLoader.h"
#include "tradingday/TradingDay.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// One trainer installation: its folder, settings file and account.
struct Client {
  // Each client gets its own folder and a setup.ini starting at MARGIN=100000, so two
  // installations share the practice server but not their stored codes.
  Client(const fs::path& root, const std::string& name) {
    work = root / name;
    fs::create_directories(work);
    setup = work / "setup.ini";
    WriteFile(setup, "[ACCOUNT]\r\nMARGIN=100000\r\n");
  }
  // Cache and data are only paths under the client's folder; they are not created here.
  fs::path Cache() const { return work / "cache"; }
  fs::path Data() const { return work / "data"; }

  // grab, sleeper, account and view belong to one installation, so each client talks to the server
  // through its own CWebGrab.
  fs::path work, setup;
  CWebGrab grab;
  RecordingSleeper sleeper;
  AccountState account;
  RecordingLoginView view;
};

// Fixture on the shared practice server. Each test gets a fresh root folder, and SetUp's assertion
// stops the test when the server did not start.
class ServiceFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = &PracticeServer::Shared();
    ASSERT_TRUE(server_->ok()) << server_->error();
    bases_ = server_->Bases();
    root_ = FreshDir();
  }

  // Logs in with remember set and a fixed fourth LoginInput value. It reports only whether the
  // account ended up logged in.
  bool LogIn(Client& client, const std::string& id, const std::string& password) {
    LoginEnvironment env{client.grab, client.sleeper, bases_, client.setup};
    return PressLogin(env, {id, password, true, 1234567u}, client.account, client.view).loggedIn;
  }

  // The prompter has no answers scripted, yet close is expected, so an unscripted confirmation
  // must act as Yes. The figures are all default, which leaves the stored margin at 100000, as the
  // first test checks.
  void LogOut(Client& client) {
    ScriptedPrompter yes;
    AccountFigures figures;
    CloseEnvironment env{client.grab, yes, bases_, client.setup};
    EXPECT_TRUE(RunCloseRequest(env, client.account, false, false, figures).close);
  }

  // DownloadEnvironment is filled from the client's grab, sleeper, account and folders. realBook
  // decides whether the recorded book is fetched too.
  DownloadResult Download(Client& client, const ChosenDay& day, RecordingDownloadView& view,
                          bool realBook = true) {
    const DownloadEnvironment env{client.grab,    client.sleeper, bases_, client.account,
                                  client.Cache(), client.Data(),  false,  realBook};
    return RunDayDownload(env, day, view);
  }

  PracticeServer* server_ = nullptr;
  ServiceBases bases_;
  fs::path root_;
};

// One account used from two installations. A wrong password gives the invalid status. The home
// login stores a six-digit code, and while home is logged in, the office login with another stored
// code is rejected. After home logs out, the office gets in.
TEST_F(ServiceFlowTest, AnAccountIsUsedFromOnePlaceUntilItLogsOut) {
  Client home(root_, "home"), office(root_, "office");
  EXPECT_FALSE(LogIn(home, "trader1", "wrong"));
  EXPECT_EQ(home.view.statuses.back(), kLoginInvalid);

  ASSERT_TRUE(LogIn(home, "trader1", PracticeServer::kTraderPassword));
  EXPECT_EQ(home.account.rights, "1");
  EXPECT_EQ(home.account.expiryDate, "2099/12/31");
  EXPECT_EQ(ReadProfileString(home.setup, "ACCOUNT", "MARGIM").size(), 6u);

  // Another computer with another stored code is turned away.
  WriteFile(office.setup, "[ACCOUNT]\r\nMARGIM=111111\r\n");
  EXPECT_FALSE(LogIn(office, "trader1", PracticeServer::kTraderPassword));
  EXPECT_EQ(office.view.statuses.back(), kLoginRejected);

  // Logging out with zero figures writes the margin back unchanged.
  LogOut(home);
  EXPECT_EQ(ReadProfileString(home.setup, "ACCOUNT", "MARGIN"), "100000");
  EXPECT_TRUE(LogIn(office, "trader1", PracticeServer::kTraderPassword));
  LogOut(office);
}

// A holiday date yields no archive and the no-data status. The practice day downloads its tick
// archive and book, and writes 5- and 30-minute history files dated 2013_05_06, while the archive
// is for 2013_05_07.
TEST_F(ServiceFlowTest, ADayIsDownloadedWithHistoryAndBookAndLoads) {
  Client client(root_, "trader");
  ASSERT_TRUE(LogIn(client, "trader2", PracticeServer::kTraderPassword));

  RecordingDownloadView holiday;
  EXPECT_FALSE(Download(client, *ChooseDay(2013, 5, 11), holiday).archiveDownloaded);
  EXPECT_EQ(holiday.statuses.back(), kDownNoData);

  RecordingDownloadView view;
  const DownloadResult result = Download(client, *ChooseDayFromText(PracticeServer::kDay), view);
  ASSERT_TRUE(result.archiveDownloaded) << view.statuses.back();
  EXPECT_TRUE(result.hasRealBook);
  EXPECT_EQ(result.archiveToLoad, "TICK_2013_05_07.zip");
  EXPECT_TRUE(fs::exists(client.Data() / "2013_05_06_MIN5K.DAT"));
  EXPECT_TRUE(fs::exists(client.Data() / "2013_05_06_MIN30K.DAT"));

  AppSettings settings;
  ScriptedPrompter prompter;
  DayLoadSink sink;
  const DayLoadContext context{client.Cache(), client.Data(),  settings,
                               prompter,       client.sleeper, sink};
  TradingDay day;
  // Loading the downloaded day fills the TradingDay and removes the zip from the cache. On
  // failure, the first prompt text explains why.
  ASSERT_TRUE(LoadDownloadedDay(day, result, context))
      << (prompter.shown.empty() ? "" : prompter.shown[0].text);
  EXPECT_TRUE(day.dayLoaded);
  EXPECT_EQ(day.dateText, "2013-05-07");
  EXPECT_FALSE(day.tickLines.empty());
  EXPECT_TRUE(day.hasRealBook);
  EXPECT_FALSE(day.bookLines.empty());
  EXPECT_FALSE(fs::exists(client.Cache() / result.archiveToLoad));

  // The next download finds the history in place.
  const size_t kFiles = std::distance(fs::directory_iterator(client.Data()), {});
  RecordingDownloadView again;
  EXPECT_TRUE(Download(client, *ChooseDay(2013, 5, 8), again, false).archiveDownloaded);
  EXPECT_GE(static_cast<size_t>(std::distance(fs::directory_iterator(client.Data()), {})), kFiles);
  LogOut(client);
}

// A pattern request limited to May 2013 returns a day with its date hidden, starting "2013/05/".
// The training list has one row, the practice training day, which downloads. Its notes load into a
// schedule and leave no notes file in the cache.
TEST_F(ServiceFlowTest, PatternAndTrainingDaysComeWithTheirDateAndNotes) {
  Client client(root_, "trainee");
  ASSERT_TRUE(LogIn(client, "trader3", PracticeServer::kTraderPassword));

  AppSettings settings;
  settings.SETRANGE = "1";
  settings.SETRANGE_START = "2013-05-01";
  settings.SETRANGE_END = "2013-05-31";
  const DayPick pattern = RequestPatternDay(client.grab, bases_, client.account, 0, settings);
  ASSERT_TRUE(pattern.day) << (pattern.message ? pattern.message->text : "");
  EXPECT_TRUE(pattern.hideDate);
  EXPECT_EQ(pattern.day->chosenDate.substr(0, 8), "2013/05/");

  const TrainingList list = FetchTrainingList(client.grab, bases_);
  EXPECT_EQ(list.caption, "訓練盤型");
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].date, PracticeServer::kTrainingDay);
  const DayPick training = PickTrainingDay(&list.rows[0], false);
  ASSERT_TRUE(training.day);
  RecordingDownloadView view;
  ASSERT_TRUE(Download(client, *training.day, view, false).archiveDownloaded);

  TrainingSchedule schedule;
  bool loaded = false;
  // The callback receives the fetched notes file; loaded records what LoadTrainingNotes returned.
  const auto message =
      FetchTrainingNotes(client.grab, bases_, list.rows[0].fileName, client.Cache(),
                         [&](const fs::path& path) { loaded = LoadTrainingNotes(schedule, path); });
  EXPECT_FALSE(message);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(schedule.entries.empty());
  EXPECT_FALSE(fs::exists(client.Cache() / kTrainingNotesFile));

  // An unknown notes name returns the missing-notes message; the callback does nothing in this
  // case.
  const auto missing = FetchTrainingNotes(client.grab, bases_, "NO_SUCH_NOTES.txt", client.Cache(),
                                          [](const fs::path&) {});
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->text, kTrainingNotesMissing);
  LogOut(client);
}

// Runs without any login. The catalogue fills with one year and the date range. May lists three
// rows, whose second is the practice day with a non-empty ninth column. February gives the
// no-month caption.
TEST_F(ServiceFlowTest, TheHistoricalQueryListsMonthsAndShowsPictures) {
  CWebGrab grab;
  HistoryCatalogue catalogue;
  std::vector<std::string> captions;
  catalogue.Fill(grab, bases_, [&](const std::string& c) { captions.push_back(c); });
  ASSERT_TRUE(catalogue.filled());
  EXPECT_EQ(catalogue.years(), (std::vector<std::string>{"2013"}));
  EXPECT_EQ(catalogue.rangeText(), "2013/05/06 ~ 2013/05/08");
  EXPECT_EQ(captions.back(), kHistoryCaption);

  const MonthQuery may = QueryMonth(grab, bases_, "2013", "05");
  EXPECT_EQ(may.caption, kHistoryCaption);
  ASSERT_EQ(may.rows.size(), 3u);
  EXPECT_EQ(may.rows[1][0], PracticeServer::kDay);
  EXPECT_FALSE(may.rows[1][8].empty());
  EXPECT_EQ(QueryMonth(grab, bases_, "2013", "02").caption, kHistoryNoMonth);

  const fs::path gif = root_ / kPictureFile;
  // The saved picture must start with "GIF"; a date without data makes FetchPicture return false.
  EXPECT_TRUE(FetchPicture(grab, bases_, PracticeServer::kDay, gif, nullptr));
  EXPECT_EQ(ReadFile(gif).substr(0, 3), "GIF");
  EXPECT_FALSE(FetchPicture(grab, bases_, "2013/02/01", gif, nullptr));
}

// At the latest version there is no reply and no prompt. At "249" the reply names the update
// archive. RunUpdate then replaces Kestrel.exe, adds Readme.txt and leaves neither Kestrel.bak nor
// the archive behind.
TEST_F(ServiceFlowTest, ANewerVersionIsOfferedAndInstalled) {
  CWebGrab grab;
  ScriptedPrompter prompter;
  prompter.answers = {PromptAnswer::Yes};
  EXPECT_FALSE(CheckForUpdate(grab, bases_, PracticeServer::kLatestVersion, prompter));
  EXPECT_TRUE(prompter.shown.empty());
  const auto reply = CheckForUpdate(grab, bases_, "249", prompter);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->updateArchiveName, PracticeServer::kUpdateArchive);

  const fs::path program = root_;
  WriteFile(program / "Kestrel.exe", "old program");
  // Keeps only the last status text, which must be the done message.
  class View final : public UpdateView {
   public:
    void SetStatus(const std::string& text) override { last = text; }
    void SetRange(uint64_t) override {}
    void SetPosition(uint64_t) override {}
    std::string last;
  } view;
  RecordingSleeper sleeper;
  ASSERT_TRUE(RunUpdate(grab, sleeper, bases_, reply->updateArchiveName, program, view).installed);
  EXPECT_EQ(view.last, kUpdateDone);
  EXPECT_EQ(ReadFile(program / "Kestrel.exe"), "new program");
  EXPECT_EQ(ReadFile(program / "Readme.txt"), "what is new");
  EXPECT_FALSE(fs::exists(program / "Kestrel.bak"));
  EXPECT_FALSE(fs::exists(program / PracticeServer::kUpdateArchive));
}

// The instructor unlocks a student of its class; the service refuses the rest.
TEST_F(ServiceFlowTest, UnlockingAnAccountNamesIt) {
  // The teacher logs in first, and the unlock uses that account. Unlocking student3 shows two
  // prompts, the second naming the user.
  Client teacher(root_, "teacher");
  ASSERT_TRUE(LogIn(teacher, "teacher", "teacher"));
  CWebGrab grab;
  ScriptedPrompter prompter;
  const std::string name = "student3";
  PressUnlock(grab, bases_, teacher.account, &name, prompter);
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[1].text, "已解除鎖定，請使用者 student3 重新登入");
  // The prompter keeps every prompt shown, so only the last is checked. The service refuses both
  // accounts in this list, which surfaces as the network message.
  for (const std::string refused : {"nobody", "trader4"}) {
    PressUnlock(grab, bases_, teacher.account, &refused, prompter);
    EXPECT_EQ(prompter.shown.back().text, "網路連線中斷...請稍後重試");
  }
}

}  // namespace
}  // namespace kestrel::test
