// The instructor monitor: class reply, list, loop, buttons, unlock, export.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "OnlineSupport.h"
#include "TestDir.h"
#include "classroom/InstructorMonitor.h"
#include "classroom/InterruptibleSleeper.h"
#include "classroom/ScoreExport.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "online/ScriptedFetcher.h"

namespace kestrel::test {
namespace {

// kQuery carries the account from MonitorTest::Config, and the sort flag picks the order of the
// list: 0 for the default order, 1 when it is sorted by result.
const ServiceBases kBases{"http://p", "http://s", "http://m"};
const std::string kQuery = "?id=t&pwd=pw";
const std::string kRead = "http://p/net_MasterRead.asp" + kQuery + "&sort=0";
const std::string kReadSorted = "http://p/net_MasterRead.asp" + kQuery + "&sort=1";

// Like month records, a class record needs a closing '|': "s4,1" is dropped; the fifth field keeps
// any further commas, and empty fields stay empty strings.
TEST(ClassReplyTest, RecordsNeedTheirTrailingBar) {
  const auto records = ParseClassReply("s1,3,2013/05/07,2,-400|s2,,,,|s3,5,2013/05/07,4,1,2|s4,1");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].account, "s1");
  EXPECT_EQ(records[0].stateCode, "3");
  EXPECT_EQ(records[0].openDate, "2013/05/07");
  EXPECT_EQ(records[0].lots, "2");
  EXPECT_EQ(records[0].result, "-400");
  EXPECT_EQ(records[1].stateCode, "");
  EXPECT_EQ(records[2].result, "1,2");  // the last field runs to the end
  EXPECT_TRUE(ParseClassReply("EMPTY").empty());
}

// An empty code reads the same as "0", and an unknown code such as "9" is shown as it is.
TEST(ClassReplyTest, StateCodesReadAsTheirTexts) {
  const struct {
    const char* code;
    const char* text;
  } cases[] = {{"", "未登入"},
               {"0", "未登入"},
               {"1", "已登入，等待指派日期"},
               {"2", "資料已下載，等待開盤"},
               {"3", "盤勢進行中"},
               {"4", "等待結束盤勢"},
               {"5", "盤勢已結束，等待指派日期"},
               {"9", "9"}};
  for (const auto& c : cases) EXPECT_EQ(StudentStateText(c.code), c.text) << c.code;
}

// Refill replaces every row, so rows drop out when their students leave the reply, and numbers are
// two-digit positions from 01; after the second refill, b becomes 01.
TEST(ClassReplyTest, TheListFollowsTheReplyAsStudentsComeAndGo) {
  MonitorTable table;
  table.Refill(ParseClassReply("a,1,,0,0|b,2,2013/05/07,0,0|"));
  ASSERT_EQ(table.rows().size(), 2u);
  EXPECT_EQ(table.rows()[1].number, "02");
  EXPECT_EQ(table.rows()[1].state, "資料已下載，等待開盤");
  table.Refill(ParseClassReply("b,3,2013/05/07,1,200|c,1,,0,0|"));
  ASSERT_EQ(table.rows().size(), 2u);
  EXPECT_EQ(table.rows()[0].number, "01");
  EXPECT_EQ(table.rows()[0].account, "b");
  EXPECT_EQ(table.rows()[0].result, "200");
  EXPECT_EQ(table.rows()[1].account, "c");
  table.Refill({});
  EXPECT_TRUE(table.rows().empty());
}

// The indicator repeats every four steps, so 4 shows the same as 0.
TEST(ClassReplyTest, TheTitleIndicatorTurns) {
  EXPECT_EQ(MonitorTitle(0), "講師監控視窗 －");
  EXPECT_EQ(MonitorTitle(1), "講師監控視窗 ＼");
  EXPECT_EQ(MonitorTitle(2), "講師監控視窗 ｜");
  EXPECT_EQ(MonitorTitle(3), "講師監控視窗 ／");
  EXPECT_EQ(MonitorTitle(4), "講師監控視窗 －");
}

// Records the monitor thread's calls.
class FakeMonitorWindow final : public MonitorWindow {
 public:
  void Refill(const std::vector<ClassRecord>& records, bool clearFirst) override {
    refills.push_back(records);
    clears.push_back(clearFirst);
  }
  void AdvanceTitle() override { ++titles; }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    messages.push_back(text);
    EXPECT_EQ(caption, kCaptionError);
  }
  std::vector<std::vector<ClassRecord>> refills;
  std::vector<bool> clears;
  std::vector<std::string> messages;
  int titles = 0;
};

// The monitor is declared last because it holds the fetcher, clock, waits and window; declaring it
// last builds it after them and destroys it before them.
class MonitorTest : public ::testing::Test {
 public:
  static MonitorConfig Config();

 protected:
  // waits_ wraps recorded_, which is declared before it and so already built.
  MonitorTest() : waits_(&recorded_), monitor_(Config(), fetcher_, clock_, waits_, window_) {}

  ScriptedFetcher fetcher_;
  // The clock starts at 1000 ms and moves only when Advance is called, so refresh timing is exact.
  ManualClock clock_{1000};
  RecordingSleeper recorded_{&clock_};
  InterruptibleSleeper waits_;
  FakeMonitorWindow window_;
  InstructorMonitor monitor_;
  // yes_ has no scripted answers; its default answer serves as the confirming answer in the button
  // tests.
  ScriptedPrompter yes_;
};

// Account "t"/"pw" produces the kQuery suffix used in every monitor URL.
MonitorConfig MonitorTest::Config() {
  MonitorConfig config;
  config.bases = kBases;
  config.account.userId = "t";
  config.account.password = "pw";
  return config;
}

// The first Pass refreshes at once; a pass refreshes again only after more than 3500 ms: 3500 is
// not enough, 3501 is. The "ERROR" reply resets the timer without refilling, so the next Pass at
// the same time sends nothing.
TEST_F(MonitorTest, TheListIsRefreshedAtOnceThenEveryThreeAndAHalfSeconds) {
  fetcher_.On(kRead, {ScriptedFetcher::Body("s1,1,,0,0|"), ScriptedFetcher::Body("ERROR"),
                      ScriptedFetcher::Body("s1,2,2013/05/07,0,0|s2,1,,0,0|")});
  monitor_.Pass();
  ASSERT_EQ(window_.refills.size(), 1u);
  EXPECT_EQ(window_.refills[0][0].account, "s1");
  clock_.Advance(3500);
  monitor_.Pass();  // not more than 3,500 ms yet
  EXPECT_EQ(fetcher_.CountStartingWith(kRead), 1);
  clock_.Advance(1);
  monitor_.Pass();  // "ERROR": ignored, but it counts as a refresh
  EXPECT_EQ(window_.refills.size(), 1u);
  monitor_.Pass();
  EXPECT_EQ(fetcher_.CountStartingWith(kRead), 2);
  clock_.Advance(3501);
  monitor_.Pass();
  ASSERT_EQ(window_.refills.size(), 2u);
  EXPECT_EQ(window_.refills[1].size(), 2u);
  // The title advances on each of the five passes, whether a refresh happens or not.
  EXPECT_EQ(window_.titles, 5);
  EXPECT_TRUE(window_.messages.empty());
}

// With no reply scripted, each pass reports the service offline and tries again at once, without
// waiting out the interval.
TEST_F(MonitorTest, AFailedRefreshIsReportedAndRetriedOnTheNextPass) {
  monitor_.Pass();
  monitor_.Pass();
  EXPECT_EQ(window_.messages, (std::vector<std::string>{kMonitorOffline, kMonitorOffline}));
  EXPECT_EQ(fetcher_.CountStartingWith(kRead), 2);
}

// Each press asks for confirmation and leaves one pending request that the next Pass sends;
// pressing Open twice still sends one request, while the prompter records both confirmations, so
// Close is shown[3].
TEST_F(MonitorTest, ButtonsSendOneRequestEachAndReportRefusals) {
  fetcher_.On(kRead, "");
  fetcher_.On("http://p/net_MasterSelDate.asp" + kQuery + "&theDate=2013/05/07", "");
  fetcher_.On("http://p/net_MasterOpen.asp" + kQuery, "ERROR");
  monitor_.Pass();  // the first refresh

  monitor_.PressAssign(yes_, [] { return ChooseDay(2013, 5, 7); });
  EXPECT_EQ(monitor_.PendingRequest(), kRequestAssign);
  EXPECT_EQ(monitor_.AssignedDate(), "2013/05/07");
  monitor_.Pass();
  EXPECT_EQ(monitor_.PendingRequest(), kRequestNone);
  // The assigned date goes into theDate as year/month/day with zero padding.
  EXPECT_EQ(fetcher_.CountStartingWith("http://p/net_MasterSelDate.asp"), 1);

  monitor_.PressOpen(yes_);
  monitor_.PressOpen(yes_);  // twice before the thread takes it
  monitor_.Pass();
  monitor_.Pass();
  EXPECT_EQ(fetcher_.CountStartingWith("http://p/net_MasterOpen.asp"), 1);
  monitor_.PressClose(yes_);  // the service cannot be reached for it
  monitor_.Pass();
  // "ERROR" to Open gives the state-failed message; Close has no scripted reply, so it reports
  // offline.
  EXPECT_EQ(window_.messages, (std::vector<std::string>{kMonitorStateFailed, kMonitorOffline}));
  EXPECT_EQ(yes_.shown[0].text, kConfirmAssign);
  EXPECT_EQ(yes_.shown[1].text, kConfirmOpen);
  EXPECT_EQ(yes_.shown[3].text, kConfirmClose);

  ScriptedPrompter no;
  no.fallback = PromptAnswer::No;
  bool picked = false;
  // When the confirmation is refused, the day picker is never called and nothing becomes pending.
  monitor_.PressAssign(no, [&] {
    picked = true;
    return ChooseDay(2013, 5, 8);
  });
  monitor_.PressOpen(no);
  monitor_.PressClose(no);
  EXPECT_FALSE(picked);
  EXPECT_EQ(monitor_.PendingRequest(), kRequestNone);
  // A calendar closed without a day sends nothing.
  monitor_.PressAssign(yes_, [] { return std::optional<ChosenDay>(); });
  EXPECT_EQ(monitor_.PendingRequest(), kRequestNone);

  // A refused assignment gives its own date-failed message.
  fetcher_.On("http://p/net_MasterSelDate.asp" + kQuery + "&theDate=2013/05/07", "ERROR");
  monitor_.PressAssign(yes_, [] { return ChooseDay(2013, 5, 7); });
  monitor_.Pass();
  EXPECT_EQ(window_.messages.back(), kMonitorDateFailed);
}

// Runs `during` inside the fetch of a URL starting with `prefix`.
class InterceptingFetcher final : public Fetcher {
 public:
  InterceptingFetcher(ScriptedFetcher& inner, std::string prefix, std::function<void()> during)
      : inner_(inner), prefix_(std::move(prefix)), during_(std::move(during)) {}
  bool Fetch(const std::string& url, std::string& buffer, const FetchOptions& options) override {
    if (url.rfind(prefix_, 0) == 0 && during_) std::exchange(during_, nullptr)();
    return inner_.Fetch(url, buffer, options);
  }
  void Abort() override { inner_.Abort(); }

 private:
  ScriptedFetcher& inner_;
  std::string prefix_;
  std::function<void()> during_;
};

// Close is pressed from inside the Open fetch, so the request being sent and the new press
// overlap; the new press must survive the end of the Open send and go out on the next pass.
TEST(MonitorRequestTest, APressWhileARequestIsBeingSentIsKeptForTheNextPass) {
  ScriptedFetcher service;
  service.On(kRead, "a,3,2013/05/07,0,0|");
  service.On("http://p/net_MasterOpen.asp" + kQuery, "");
  service.On("http://p/net_MasterClose.asp" + kQuery, "");
  ManualClock clock{1000};
  RecordingSleeper recorded{&clock};
  InterruptibleSleeper waits(&recorded);
  FakeMonitorWindow window;
  ScriptedPrompter yes;
  // The pointer is set after the monitor is built, because the fetcher has to exist before it.
  InstructorMonitor* pressed = nullptr;
  // The instructor presses "收盤" while "開盤" is on its way to the service.
  InterceptingFetcher fetcher(service, "http://p/net_MasterOpen.asp",
                              [&] { pressed->PressClose(yes); });
  InstructorMonitor monitor(MonitorTest::Config(), fetcher, clock, waits, window);
  pressed = &monitor;
  monitor.Pass();
  monitor.PressOpen(yes);
  monitor.Pass();
  EXPECT_EQ(service.CountStartingWith("http://p/net_MasterOpen.asp"), 1);
  EXPECT_EQ(monitor.PendingRequest(), kRequestClose);
  monitor.Pass();
  EXPECT_EQ(service.CountStartingWith("http://p/net_MasterClose.asp"), 1);
  EXPECT_EQ(monitor.PendingRequest(), kRequestNone);
  EXPECT_TRUE(window.messages.empty());
}

// A 4000 ms step is above the 3500 ms interval, so each pass refreshes; only the first refresh
// after the sort changes asks the window to clear first, and both later refreshes use sort=1.
TEST_F(MonitorTest, ChangingTheSortEmptiesTheListOnceAndAsksInTheNewOrder) {
  fetcher_.On(kRead, "a,1,,0,0|");
  fetcher_.On(kReadSorted, "a,1,,0,0|");
  monitor_.Pass();
  monitor_.SetSortByResult(true);
  clock_.Advance(4000);
  monitor_.Pass();
  clock_.Advance(4000);
  monitor_.Pass();
  EXPECT_EQ(window_.clears, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(fetcher_.CountStartingWith(kReadSorted), 2);
}

// A second Start leaves the one running thread in place, and Stop ends it before returning.
TEST_F(MonitorTest, TheThreadStartsOnceAndStopsWhenTheProgramCloses) {
  fetcher_.On(kRead, "a,1,,0,0|");
  monitor_.Start();
  monitor_.Start();
  EXPECT_TRUE(monitor_.Running());
  monitor_.Stop();
  EXPECT_FALSE(monitor_.Running());
  EXPECT_TRUE(window_.messages.empty());
}

// A service that never answers: every fetch waits until it is aborted.
class SilentFetcher final : public Fetcher {
 public:
  bool Fetch(const std::string&, std::string&, const FetchOptions& = {}) override {
    std::unique_lock lock(mutex_);
    // The counter and notify let AwaitFetch know a thread is inside Fetch before Stop is called.
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return aborted_; });
    return false;
  }
  void Abort() override {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
  }
  void AwaitFetch() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool aborted_ = false;
};

// Stop must return even while the thread is inside a fetch that never ends, and the aborted fetch
// must produce no offline message.
TEST(MonitorThreadTest, StopReleasesAThreadWaitingForTheServiceOrTheWindow) {
  // In a transfer that never ends: Stop aborts it, and says nothing of it.
  {
    SilentFetcher service;
    ManualClock clock;
    InterruptibleSleeper waits;
    FakeMonitorWindow window;
    InstructorMonitor monitor(MonitorTest::Config(), service, clock, waits, window);
    monitor.Start();
    service.AwaitFetch();
    monitor.Stop();
    EXPECT_FALSE(monitor.Running());
    EXPECT_TRUE(window.messages.empty());
  }
  // In a hand-off nobody runs (the window is going away).
  {
    // The queued window posts calls for another thread to run; here nobody runs them, so the
    // monitor thread waits on its hand-off until Stop.
    ScriptedFetcher fetcher;
    fetcher.On(kRead, "a,1,,0,0|");
    ManualClock clock;
    InterruptibleSleeper waits;  // real half-second waits, cut short by Stop
    HandOffQueue queue;
    std::mutex mutex;
    std::condition_variable arrived;
    bool waiting = false;
    // The hook signals the first queued call, so Stop is called only once the thread is waiting on
    // that call.
    queue.SetArrivalHook([&] {
      std::lock_guard lock(mutex);
      waiting = true;
      arrived.notify_all();
    });
    MonitorTable table;
    ScriptedPrompter prompter;
    QueuedMonitorWindow window(queue, table, prompter);
    InstructorMonitor monitor(MonitorTest::Config(), fetcher, clock, waits, window);
    monitor.Start();
    {
      std::unique_lock lock(mutex);
      arrived.wait(lock, [&] { return waiting; });
    }
    monitor.Stop();
    EXPECT_FALSE(monitor.Running());
  }
}

// A worker thread makes three window calls; each is queued before the hook fires on that thread,
// and the main thread runs them with RunPending.
TEST(MonitorHandOffTest, EachCallIsAnnouncedBeforeTheOwnerRunsItOnItsOwnThread) {
  HandOffQueue queue;
  std::mutex mutex;
  std::condition_variable announced;
  int arrivals = 0;
  std::thread::id announcedOn;
  queue.SetArrivalHook([&] {
    std::lock_guard lock(mutex);
    ++arrivals;
    announcedOn = std::this_thread::get_id();
    announced.notify_all();
  });
  MonitorTable table;
  ScriptedPrompter prompter;
  std::vector<std::string> titles;
  size_t rowsWhenRefilled = 0;
  std::thread::id refilledOn;
  QueuedMonitorWindow window(
      queue, table, prompter, [&](const std::string& title) { titles.push_back(title); },
      [&] {
        rowsWhenRefilled = table.rows().size();
        refilledOn = std::this_thread::get_id();
      });
  std::thread worker([&] {
    window.Refill(ParseClassReply("a,1,,0,0|b,3,2013/05/07,2,400|"), false);
    window.AdvanceTitle();
    window.ShowMessage(kMonitorOffline, kCaptionError);
  });
  const std::thread::id workerId = worker.get_id();
  size_t ran = 0;
  // ran adds up the calls run so far; one RunPending may run more than one call, so it only has to
  // reach the call count.
  for (size_t call = 1; call <= 3; ++call) {
    {
      std::unique_lock lock(mutex);
      announced.wait(lock, [&] { return arrivals >= static_cast<int>(call); });
      EXPECT_EQ(announcedOn, workerId);
    }
    // The announcement comes after the call is queued: a run it starts finds
    // it (or it ran already, in a run that found the next call waiting too).
    ran += queue.RunPending();
    EXPECT_GE(ran, call);
  }
  worker.join();
  // The refill callback sees the table after it holds both rows, and it runs on the main thread,
  // not the worker.
  EXPECT_EQ(rowsWhenRefilled, 2u);
  EXPECT_EQ(refilledOn, std::this_thread::get_id());
  EXPECT_EQ(titles, std::vector<std::string>{"講師監控視窗 －"});
  // ShowMessage goes to the prompter when its queued call runs.
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, kMonitorOffline);
}

// Each reply gets a confirmation naming the account, then one notice with the outcome; the
// instructor's password is placed in the URL as it is, "+" and "!" included.
TEST(UnlockTest, TheOutcomeIsShownWithTheAccountName) {
  const struct {
    std::optional<std::string> reply;
    const char* message;
  } cases[] = {
      {std::nullopt, "網路連線中斷...重稍後重試"},
      {"ERROR", "網路連線中斷...請稍後重試"},
      {"OK", "已解除鎖定，請使用者 student2 重新登入"},
      {"NO", "無法解除鎖定，請稍後再試"},
  };
  const std::string name = "student2";
  AccountState instructor;
  instructor.userId = "t";
  instructor.password = "p+w!";
  for (const auto& c : cases) {
    ScriptedFetcher fetcher;
    if (c.reply) fetcher.On("http://s/net_UnlockUser.asp?ID=student2&by=t&pwd=p+w!", *c.reply);
    ScriptedPrompter prompter;
    PressUnlock(fetcher, kBases, instructor, &name, prompter);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "確定解除使用者student2 鎖定狀態？");
    EXPECT_EQ(prompter.shown[1].text, c.message);
    EXPECT_EQ(prompter.shown[1].caption, kCaptionNotice);
  }
  ScriptedFetcher fetcher;
  ScriptedPrompter prompter;
  // With no user selected, only a request to pick one is shown.
  PressUnlock(fetcher, kBases, instructor, nullptr, prompter);
  EXPECT_EQ(prompter.shown.at(0).text, "請使用滑鼠選擇一個使用者");
  prompter.shown.clear();
  // Refusing the confirmation sends no request.
  prompter.fallback = PromptAnswer::No;
  PressUnlock(fetcher, kBases, instructor, &name, prompter);
  EXPECT_TRUE(fetcher.Urls().empty());
}

// Lines end with CRLF, the rule is 52 '=', and columns are padded to 12, 16 and 16 bytes counted
// in CP950, so "學員二" (6 bytes) gets 10 spaces and "student1" gets 8.
TEST(ScoreExportTest, TheFileHasTheHeaderAndOnePaddedLinePerRow) {
  MonitorTable table;
  table.Refill(ParseClassReply("student1,5,2013/05/07,2,-1200|學員二,5,2013/05/07,12,3400|"));
  // The header date is zero-padded year/month/day; the time is not used in the text.
  const LocalDateTime today{2014, 3, 9, 10, 30};
  const std::string rule(52, '=');
  EXPECT_EQ(ScoreExportText(table.rows(), today),
            "學員模擬交易成績(2014/03/09)\r\n\r\n" + rule + "\r\n" +
                "序號        帳號名稱        交易口數        交易損益\r\n" + rule + "\r\n" +
                "01          student1        2               -1200\r\n"
                // six bytes of CP950 for the three characters
                "02          學員二          12              3400\r\n");

  const auto path = FreshDir() / "成績.txt";
  // WriteScoreExport returns false after writing the file as CP950, and true when the file cannot
  // be created in a missing folder.
  EXPECT_FALSE(WriteScoreExport(path, table.rows(), today));
  EXPECT_EQ(ReadFile(path), Utf8ToCp950(ScoreExportText(table.rows(), today)));
  EXPECT_TRUE(WriteScoreExport(FreshDir() / "missing" / "x.txt", table.rows(), today));
}

}  // namespace
}  // namespace kestrel::test
