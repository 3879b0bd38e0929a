// The student's polling state machine with a scripted service, its thread and
// the student mode command.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "OnlineSupport.h"
#include "TestDir.h"
#include "classroom/HandOffQueue.h"
#include "classroom/InterruptibleSleeper.h"
#include "classroom/StudentMode.h"
#include "classroom/StudentPoller.h"
#include "classroom/StudentWindow.h"
#include "common/Prompter.h"
#include "online/ScriptedFetcher.h"

namespace kestrel::test {
namespace {

using namespace std::chrono_literals;
using Reply = ScriptedFetcher::Reply;

// Shorthand for a scripted reply carrying a body.
Reply Body(const std::string& body) {
  return ScriptedFetcher::Body(body);
}

// Every student URL carries id st and password pw. kFileName is completed with the assigned date.
const std::string kQuery = "?id=st&pwd=pw";
// Each polled stage S1, S2 and S3 has its own END acknowledgement URL.
const std::string kS1 = "http://p/net_StudentS1.asp" + kQuery;
const std::string kS1Done = "http://p/net_StudentS1END.asp" + kQuery;
const std::string kS2 = "http://p/net_StudentS2.asp" + kQuery;
const std::string kS2Done = "http://p/net_StudentS2END.asp" + kQuery;
const std::string kS3 = "http://p/net_StudentS3.asp" + kQuery;
const std::string kS3Done = "http://p/net_StudentS3END.asp" + kQuery;
// Asks which archive holds a date. The tests script "2" for a day without data and a TICK_ name
// for a day that can be delivered.
const std::string kFileName = "http://p/net_GetFileName_Future.php" + kQuery + "&SelDate=";

// Records what the polling thread asked of the window.
class FakeStudentWindow final : public StudentWindow {
 public:
  // Each window call records itself, runs onCall (the hand-off test uses it to leave mid-call) and
  // returns the scripted result.
  bool LoadDay(const DownloadResult& download) override {
    calls.push_back("load " + download.archiveToLoad);
    if (onCall) onCall();
    return loads;
  }
  bool OpenSession() override {
    calls.push_back("open");
    if (onCall) onCall();
    return opens;
  }
  // ends is consumed front to back; once it is empty, every end succeeds.
  bool EndSession() override {
    calls.push_back("end");
    if (onCall) onCall();
    if (ends.empty()) return true;
    const bool ended = ends.front();
    ends.pop_front();
    return ended;
  }
  SessionFigures Figures() override { return figures; }
  DownloadChoices Choices() override { return choices; }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    messages.push_back(text);
    captions.push_back(caption);
  }
  // downloads records each dialog's start and end apart from calls, so their order can be checked
  // alone.
  void DownloadStarted(const ChosenDay& day) override {
    downloads.push_back("start " + day.chosenDate);
  }
  void DownloadEnded(const DownloadResult& result) override {
    downloads.push_back(result.archiveDownloaded ? "done" : "failed");
  }
  DownloadView& DownloadStatus() override { return view; }

  bool loads = true;
  DownloadChoices choices;
  std::vector<std::string> downloads;
  bool opens = true;
  std::deque<bool> ends;
  SessionFigures figures;
  std::function<void()> onCall;
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  std::vector<std::string> captions;
  SilentDownloadView view;
};

class StudentPollerTest : public ::testing::Test {
 protected:
  // waits_ wraps recorded_, and poller_ takes fetcher_, waits_ and window_. All of these are
  // declared before poller_, so they are constructed first.
  StudentPollerTest() : waits_(&recorded_), poller_(Config(), fetcher_, waits_, window_) {}

  // A fresh cache and data folder for each poller built by the fixture.
  static StudentConfig Config() {
    StudentConfig config;
    config.bases = {"http://p", "http://s", "http://m"};
    config.account.userId = "st";
    config.account.password = "pw";
    const auto dir = FreshDir();
    config.cacheFolder = dir / "cache";
    config.dataFolder = dir / "data";
    return config;
  }

  // A day the scripted service can deliver.
  void ScriptDay(const std::string& date) {
    // "2013/05/07" becomes TICK_2013_05_07.zip from characters 0-3, 5-6 and 8-9. The file-name
    // request for the date is scripted with that name, and a 60000-byte archive is placed under
    // the third base's DATA folder.
    std::string name =
        "TICK_" + date.substr(0, 4) + "_" + date.substr(5, 2) + "_" + date.substr(8, 2) + ".zip";
    fetcher_.On(kFileName + date, name);
    fetcher_.On("http://m/DATA/" + name, std::string(60000, 'z'));
  }

  ScriptedFetcher fetcher_;
  RecordingSleeper recorded_;
  InterruptibleSleeper waits_;
  FakeStudentWindow window_;
  StudentPoller poller_;
};

// Reply "1" and "2013/05/07\n" are not taken as dates, so nothing is fetched. The exact date
// downloads, loads through the window and is acknowledged with S1END, moving the poller to
// downloaded without any message.
TEST_F(StudentPollerTest, AnAssignedDayIsDownloadedLoadedAndAcknowledged) {
  poller_.SetStateForTest(kStudentWaitingForDate);
  fetcher_.On(kS1, {Body("1"), Body("2013/05/07\n"), Body("2013/05/07")});
  ScriptDay("2013/05/07");
  fetcher_.On(kS1Done, "");

  poller_.Step();  // nothing assigned
  // Unlike the login reply, a trailing newline is not trimmed here.
  poller_.Step();  // eleven characters: not a date
  EXPECT_EQ(poller_.State(), kStudentWaitingForDate);
  EXPECT_TRUE(window_.calls.empty());
  EXPECT_EQ(fetcher_.CountStartingWith(kFileName), 0);

  poller_.Step();
  EXPECT_EQ(poller_.State(), kStudentDownloaded);
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"load TICK_2013_05_07.zip"}));
  EXPECT_EQ(fetcher_.CountStartingWith(kS1Done), 1);
  EXPECT_TRUE(window_.messages.empty());
}

// The ended state is polled like waiting for a date. A date refused with "2" is reported once and
// not asked for again when offered again. A later date that downloads but fails to load shows the
// same message and becomes the last refused date. No acknowledgement is sent and the state stays
// ended.
TEST_F(StudentPollerTest, ARefusedDateIsReportedOnceAndNotRetried) {
  poller_.SetStateForTest(kStudentEnded);  // polled like state 1
  fetcher_.On(kS1, {Body("2013/05/07"), Body("2013/05/07"), Body("2013/05/08")});
  fetcher_.On(kFileName + "2013/05/07", "2");  // no data that day
  ScriptDay("2013/05/08");
  window_.loads = false;  // and the other day does not load

  poller_.Step();
  poller_.Step();
  EXPECT_EQ(window_.messages, (std::vector<std::string>{kStudentNoData}));
  EXPECT_EQ(fetcher_.CountStartingWith(kFileName + "2013/05/07"), 1);
  EXPECT_EQ(poller_.LastRefusedDate(), "2013/05/07");

  poller_.Step();  // another date is tried; its failed load takes the same path
  EXPECT_EQ(window_.messages, (std::vector<std::string>{kStudentNoData, kStudentNoData}));
  EXPECT_EQ(poller_.LastRefusedDate(), "2013/05/08");
  EXPECT_EQ(fetcher_.CountStartingWith(kS1Done), 0);
  EXPECT_EQ(poller_.State(), kStudentEnded);
}

// The window's choices are read at each download, so setting realBook between the two steps
// affects only the second download.
TEST_F(StudentPollerTest, TheDownloadSettingsAreReadAtEachDownload) {
  // The student turns the recorded book on after entering student mode: the
  // next assigned day follows the setting as it is then.
  poller_.SetStateForTest(kStudentWaitingForDate);
  fetcher_.On(kS1, {Body("2013/05/07"), Body("2013/05/08")});
  ScriptDay("2013/05/07");
  ScriptDay("2013/05/08");
  fetcher_.On(kS1Done, "");
  const std::string book = "http://m/TICKDATA/";

  poller_.Step();
  EXPECT_EQ(fetcher_.CountStartingWith(book), 0);
  window_.choices.realBook = true;
  // Back to ended, so the next S1 reply is taken as a new assignment.
  poller_.SetStateForTest(kStudentEnded);
  poller_.Step();
  // The test expects exactly this book archive name under TICKDATA, requested once, and no book
  // request for the first day.
  EXPECT_EQ(fetcher_.CountStartingWith(book + "TICK_102_05_08.zip"), 1);
  EXPECT_EQ(fetcher_.CountStartingWith(book), 1);
  EXPECT_EQ(window_.downloads,
            (std::vector<std::string>{"start 2013/05/07", "done", "start 2013/05/08", "done"}));
}

// With the file-name reply "2", the download dialog starts and ends as failed before the no-data
// message, and LoadDay is never called.
TEST_F(StudentPollerTest, AFailedDownloadEndsItsDialogBeforeTheMessage) {
  poller_.SetStateForTest(kStudentWaitingForDate);
  fetcher_.On(kS1, "2013/05/07");
  fetcher_.On(kFileName + "2013/05/07", "2");
  poller_.Step();
  EXPECT_EQ(window_.downloads, (std::vector<std::string>{"start 2013/05/07", "failed"}));
  EXPECT_EQ(window_.messages, (std::vector<std::string>{kStudentNoData}));
  EXPECT_TRUE(window_.calls.empty());
}

// Each case has a failing fetch or an unexpected acknowledgement. The poller must turn off with
// one message under the error caption. A refused S2END gets its own open-state message. URLs left
// unscripted fail.
TEST_F(StudentPollerTest, ErrorsStopThePollingWithTheirMessage) {
  const struct {
    const char* name;
    int state;
    std::vector<std::pair<std::string, Reply>> script;
    const char* message;
  } cases[] = {
      {"S1 fails", kStudentWaitingForDate, {}, kStudentNetworkError},
      {"S1 done fails", kStudentWaitingForDate, {{kS1, Body("2013/05/07")}}, kStudentNetworkError},
      {"S1 done refused",
       kStudentWaitingForDate,
       {{kS1, Body("2013/05/07")}, {kS1Done, Body("ERROR")}},
       kStudentStateError},
      {"S2 fails", kStudentDownloaded, {}, kStudentNetworkError},
      {"S2 done refused",
       kStudentDownloaded,
       {{kS2, Body("3")}, {kS2Done, Body("x")}},
       kStudentOpenStateError},
      {"S3 fails", kStudentRunning, {}, kStudentNetworkError},
      {"S3 error", kStudentRunning, {{kS3, Body("ERROR")}}, kStudentStateError},
      {"S3 done refused",
       kStudentRunning,
       {{kS3, Body("4")}, {kS3Done, Body("1")}},
       kStudentStateError},
      {"S3 done fails", kStudentRunning, {{kS3, Body("4")}}, kStudentNetworkError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fetcher_.Reset();
    window_.messages.clear();
    window_.calls.clear();
    ScriptDay("2013/05/07");
    for (const auto& [url, reply] : c.script) {
      // The S3 poll carries extra query fields, so it is scripted by the prefix "kS3&" rather than
      // the exact URL.
      if (url == kS3) {
        fetcher_.OnPrefix(kS3 + "&", {reply});
      } else {
        fetcher_.On(url, {reply});
      }
    }
    poller_.SetStateForTest(c.state);
    poller_.Step();
    EXPECT_EQ(poller_.State(), kStudentOff);
    EXPECT_EQ(window_.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(window_.captions, (std::vector<std::string>{kCaptionError}));
    window_.captions.clear();
    // A Step in the off state must ask nothing and show nothing more.
    poller_.Step();  // stopped: nothing more is asked
    EXPECT_EQ(window_.messages.size(), 1u);
  }
}

// S2 reply "2" keeps waiting, and "3" asks the window to open the session. When opening fails, no
// S2END is sent and the next Step acts on "3" again. The tests expect the last scripted reply to
// repeat once the list runs out.
TEST_F(StudentPollerTest, TheOpenSignalOpensTheSessionOnTheWindow) {
  poller_.SetStateForTest(kStudentDownloaded);
  fetcher_.On(kS2, {Body("2"), Body("3")});
  fetcher_.On(kS2Done, "");
  poller_.Step();
  EXPECT_EQ(poller_.State(), kStudentDownloaded);
  EXPECT_TRUE(window_.calls.empty());

  window_.opens = false;  // no day loaded: the signal is taken again next time
  poller_.Step();
  EXPECT_EQ(poller_.State(), kStudentDownloaded);
  EXPECT_EQ(fetcher_.CountStartingWith(kS2Done), 0);

  window_.opens = true;
  poller_.Step();
  EXPECT_EQ(poller_.State(), kStudentRunning);
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"open", "open"}));
}

// S3 reply "3" keeps the session running, and "4" asks the window to end it. A cancelled end sends
// no S3END, and the next "4" retries; after the end succeeds, the poller is ended. Each S3 poll
// reports the window's figures {3, -1250} as dealLot and TotalLoss.
TEST_F(StudentPollerTest, TheCloseSignalEndsTheSessionAndACancelledEndIsRetried) {
  poller_.SetStateForTest(kStudentRunning);
  window_.figures = {3, -1250};
  fetcher_.OnPrefix(kS3 + "&", {Body("3"), Body("4")});
  fetcher_.On(kS3Done, "");
  window_.ends = {false, true};

  poller_.Step();
  EXPECT_EQ(poller_.State(), kStudentRunning);
  poller_.Step();  // "4", but the student cancelled the end
  EXPECT_EQ(poller_.State(), kStudentRunning);
  EXPECT_EQ(fetcher_.CountStartingWith(kS3Done), 0);
  poller_.Step();  // "4" again
  EXPECT_EQ(poller_.State(), kStudentEnded);
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"end", "end"}));
  EXPECT_EQ(fetcher_.Urls().front(), kS3 + "&dealLot=3&TotalLoss=-1250");
}

// If Leave is called while the window is handling load, open or end, the call's result must not
// revive the poller. It stays off, sends no acknowledgement and shows no message.
TEST_F(StudentPollerTest, ALeaveDuringAHandOffIsNeverOverwritten) {
  const struct {
    const char* name;
    int state;
    const char* doneUrl;
  } cases[] = {
      {"load", kStudentWaitingForDate, "http://p/net_StudentS1END.asp"},
      {"open", kStudentDownloaded, "http://p/net_StudentS2END.asp"},
      {"end", kStudentRunning, "http://p/net_StudentS3END.asp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fetcher_.Reset();
    ScriptDay("2013/05/07");
    fetcher_.On(kS1, "2013/05/07");
    fetcher_.On(kS2, "3");
    fetcher_.OnPrefix(kS3 + "&", {Body("4")});
    // onCall runs inside the window call, that is, during the hand-off itself.
    window_.onCall = [this] { poller_.Leave(); };
    poller_.SetStateForTest(c.state);
    poller_.Step();
    EXPECT_EQ(poller_.State(), kStudentOff);
    EXPECT_EQ(fetcher_.CountStartingWith(c.doneUrl), 0);
    EXPECT_TRUE(window_.messages.empty());
  }
}

// RoundSleeper holds the thread at each poll wait until the test releases it through the queue.
// Leaving and starting again while the thread waits reuses that thread. So three releases after
// the first wait give four S1 polls in all.
TEST(StudentThreadTest, OnlyOnePollerRunsAndStopJoinsIt) {
  HandOffQueue queue;
  RoundSleeper gate(queue, kStudentPollMs);
  InterruptibleSleeper waits(&gate);
  ScriptedFetcher fetcher;
  fetcher.On(kS1, "1");
  FakeStudentWindow window;
  StudentConfig config;
  config.bases = {"http://p", "http://s", "http://m"};
  config.account.userId = "st";
  config.account.password = "pw";
  StudentPoller poller(config, fetcher, waits, window);

  poller.Start();
  // RunUntil runs queued work until the gate reports a waiting thread, failing after 30 s.
  ASSERT_TRUE(queue.RunUntil([&] { return gate.Waiting(); }, 30s));
  // Leave and enter again while the thread still waits: it takes the new session.
  poller.Leave();
  poller.Start();
  EXPECT_TRUE(poller.ThreadRunning());
  for (int round = 0; round < 3; ++round) {
    gate.Release();
    ASSERT_TRUE(queue.RunUntil([&] { return gate.Waiting(); }, 30s));
  }
  // MostWaiting of 1 shows the second Start did not add a thread.
  EXPECT_EQ(gate.MostWaiting(), 1);
  EXPECT_EQ(poller.State(), kStudentWaitingForDate);
  EXPECT_EQ(fetcher.CountStartingWith(kS1), 4);

  // Leave, and the thread ends after its wait; the next start makes a new one.
  poller.Leave();
  // The release wakes the thread, which finds it has left and ends; the spin waits for that.
  gate.Release();
  while (poller.ThreadRunning()) std::this_thread::yield();
  // The new thread polls once before its first wait, bringing S1 to five.
  poller.Start();
  ASSERT_TRUE(queue.RunUntil([&] { return gate.Waiting(); }, 30s));
  EXPECT_EQ(fetcher.CountStartingWith(kS1), 5);

  // Open lets every later wait pass, so Stop can join without more releases.
  gate.Open();
  poller.Stop();
  EXPECT_FALSE(poller.ThreadRunning());
  EXPECT_TRUE(window.messages.empty());
}

// Real waits and a queue nobody runs. The thread downloads the day and then blocks in the load
// hand-off. Stop must still release and join it, show no prompt and send no S1END.
TEST(StudentThreadTest, StopReleasesAThreadWaitingForTheWindowOrTheClock) {
  const auto dir = FreshDir();
  StudentConfig config;
  config.bases = {"http://p", "http://s", "http://m"};
  config.account.userId = "st";
  config.account.password = "pw";
  config.cacheFolder = dir / "cache";
  config.dataFolder = dir / "data";
  ScriptedFetcher fetcher;
  fetcher.On(kS1, "2013/05/07");
  fetcher.On(kFileName + "2013/05/07", "TICK_2013_05_07.zip");
  fetcher.On("http://m/DATA/TICK_2013_05_07.zip", std::string(60000, 'z'));

  // Nobody runs the window's calls: the thread blocks in the load hand-off.
  HandOffQueue queue;
  class Session final : public StudentSession {
   public:
    bool SessionRunning() const override { return false; }
    bool DayLoaded() const override { return false; }
    bool Load(const DownloadResult&) override { return true; }
    void Open() override {}
    void End() override {}
    SessionFigures Figures() const override { return {}; }
    DownloadChoices Choices() const override { return {}; }
  } session;
  ScriptedPrompter prompter;
  SilentDownloadView view;
  // The window passes its calls through the queue, which this test never runs, so the session's
  // Load is never reached.
  QueuedStudentWindow window(queue, session, prompter, view);
  InterruptibleSleeper realWaits;  // real six-second waits, cut short by Stop
  StudentPoller poller(config, fetcher, realWaits, window);
  poller.Start();
  poller.Stop();
  EXPECT_FALSE(poller.ThreadRunning());
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(fetcher.CountStartingWith(kS1Done), 0);
}

// Open needs a loaded day and also succeeds when the session is already open. Load is refused
// while a session runs. End fails when the session's End leaves it running, and succeeds when it
// is already ended.
TEST(StudentHandOffTest, TheWindowRulesGuardLoadOpenAndEnd) {
  class Session final : public StudentSession {
   public:
    bool SessionRunning() const override { return running; }
    bool DayLoaded() const override { return loaded; }
    // Records the load and returns true.
    bool Load(const DownloadResult&) override { return loaded = true; }
    void Open() override { running = true; }
    void End() override {
      if (!cancelEnd) running = false;
    }
    SessionFigures Figures() const override { return {}; }
    DownloadChoices Choices() const override { return {}; }
    bool running = false, loaded = false, cancelEnd = false;
  } s;
  const DownloadResult download;
  EXPECT_FALSE(HandleOpenRequest(s));  // no day yet
  EXPECT_TRUE(HandleLoadRequest(s, download));
  EXPECT_TRUE(HandleOpenRequest(s));
  EXPECT_FALSE(HandleLoadRequest(s, download));  // not while a session runs
  EXPECT_TRUE(HandleOpenRequest(s));             // already open
  s.cancelEnd = true;
  EXPECT_FALSE(HandleEndRequest(s));
  s.cancelEnd = false;
  EXPECT_TRUE(HandleEndRequest(s));
  EXPECT_TRUE(HandleEndRequest(s));  // already ended
}

// The worker makes nine window calls. The owner waits on the arrival hook and runs the queue until
// all nine ran. seen marks any call run off the owner thread with " ON WORKER", so the final
// comparison catches it.
TEST(StudentHandOffTest, EveryWindowCallRunsOnTheOwnerThread) {
  // The owner hears of each call through the arrival hook, after the call is
  // queued, and runs it there: session, choices, the download dialog and its
  // status all see only the owner's thread.
  HandOffQueue queue;
  std::mutex mutex;
  std::condition_variable heard;
  int arrivals = 0;
  // The hook runs when a call is queued, possibly on the worker. The mutex guards arrivals, and
  // heard wakes the owner.
  queue.SetArrivalHook([&] {
    std::lock_guard lock(mutex);
    ++arrivals;
    heard.notify_all();
  });
  const std::thread::id owner = std::this_thread::get_id();
  std::vector<std::string> seen;  // what ran, each on the owner thread
  auto note = [&](const std::string& what) {
    seen.push_back(what + (std::this_thread::get_id() == owner ? "" : " ON WORKER"));
  };
  class Session final : public StudentSession {
   public:
    explicit Session(std::function<void(const std::string&)> note) : note_(std::move(note)) {}
    bool SessionRunning() const override { return false; }
    bool DayLoaded() const override { return true; }
    bool Load(const DownloadResult&) override {
      note_("load");
      return true;
    }
    void Open() override {}
    void End() override {}
    SessionFigures Figures() const override {
      note_("figures");
      return {2, 5};
    }
    DownloadChoices Choices() const override {
      note_("choices");
      return {true, false};
    }
    void DownloadStarted(const ChosenDay& day) override { note_("start " + day.chosenDate); }
    void DownloadEnded(const DownloadResult&) override { note_("end"); }

   private:
    std::function<void(const std::string&)> note_;
  } session(note);
  class View final : public DownloadView {
   public:
    explicit View(std::function<void(const std::string&)> note) : note_(std::move(note)) {}
    void SetStatus(const std::string& text) override { note_("status " + text); }
    void SetRange(uint64_t maximum) override { note_("range " + std::to_string(maximum)); }
    void SetPosition(uint64_t position) override { note_("at " + std::to_string(position)); }

   private:
    std::function<void(const std::string&)> note_;
  } view(note);
  ScriptedPrompter prompter;
  QueuedStudentWindow window(queue, session, prompter, view);

  SessionFigures figures;
  DownloadChoices choices;
  bool loaded = false;
  // Nine calls: choices, start, three status calls, end, load, figures and a message. The message
  // goes to the prompter, so seen holds eight entries.
  std::thread worker([&] {
    choices = window.Choices();
    window.DownloadStarted(*ChooseDayFromText("2013/05/07"));
    window.DownloadStatus().SetStatus(kDownRequesting);
    window.DownloadStatus().SetRange(10);
    window.DownloadStatus().SetPosition(4);
    window.DownloadEnded(DownloadResult{});
    loaded = window.LoadDay(DownloadResult{});
    figures = window.Figures();
    window.ShowMessage(kStudentNoData, kCaptionError);
  });
  // The number of window calls the worker makes, which the loop below must run.
  const int expected = 9;
  for (int ran = 0; ran < expected;) {
    {
      std::unique_lock lock(mutex);
      // The wait returns once more arrivals have been heard than calls have run. The 30 s bound
      // makes a lost hand-off fail instead of hang.
      ASSERT_TRUE(heard.wait_for(lock, 30s, [&] { return arrivals > ran; }));
    }
    // Heard of more calls than have run: one is queued already.
    const size_t now = queue.RunPending();
    // RunPending may run several queued calls at once; ran counts all of them.
    ASSERT_GE(now, 1u);
    ran += static_cast<int>(now);
  }
  worker.join();
  EXPECT_EQ(seen, (std::vector<std::string>{"choices", "start 2013/05/07",
                                            std::string("status ") + kDownRequesting, "range 10",
                                            "at 4", "end", "load", "figures"}));
  // Choices returned {true, false} on the owner thread; the worker must see the first field,
  // safeDownload, as true.
  EXPECT_TRUE(choices.safeDownload);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(figures.dealQty, 2);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, kStudentNoData);
}

// Toggle's result is empty when the mode does not change and holds the pane text when it does.
// Entering goes through mode=in; an unreachable service shows the no-database error. Leaving asks
// a warning question first.
TEST(StudentModeTest, EnterAndLeaveGoThroughTheServiceAndTheQuestion) {
  HandOffQueue queue;
  RoundSleeper gate(queue, kStudentPollMs);
  InterruptibleSleeper waits(&gate);
  // Two fetchers: commands carries enter and leave, polls carries the thread's requests, so their
  // scripts stay apart.
  ScriptedFetcher commands, polls;
  polls.On(kS1, "1");
  FakeStudentWindow window;
  ScriptedPrompter prompter;
  StudentConfig config;
  config.bases = {"http://p", "http://s", "http://m"};
  config.account.userId = "st";
  config.account.password = "pw";
  StudentMode mode(config, commands, polls, waits, window, prompter);
  const std::string in = "http://p/net_StudentInOut.asp" + kQuery + "&mode=in";
  const std::string out = "http://p/net_StudentInOut.asp" + kQuery + "&mode=out";

  EXPECT_FALSE(mode.Toggle());  // the service cannot be reached
  EXPECT_FALSE(mode.active());
  EXPECT_EQ(prompter.shown.back().text, kStudentNoDatabase);
  EXPECT_EQ(prompter.shown.back().caption, kCaptionError);

  // Once mode=in answers "OK", student mode turns on and the poller thread starts waiting for a
  // date.
  commands.On(in, "OK");
  EXPECT_EQ(mode.Toggle(), std::string(kStudentEnteredPane));
  EXPECT_TRUE(mode.active());
  EXPECT_EQ(prompter.shown.back().text, kStudentEntered);
  ASSERT_TRUE(queue.RunUntil([&] { return gate.Waiting(); }, 30s));
  EXPECT_EQ(mode.state(), kStudentWaitingForDate);

  // Answers for the next three toggles: No; then Yes with the leave request failing; then Yes with
  // it succeeding.
  prompter.answers = {PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::Yes};
  EXPECT_FALSE(mode.Toggle());  // answered No
  EXPECT_EQ(prompter.shown.back().text, kStudentLeaveQuestion);
  EXPECT_EQ(prompter.shown.back().caption, kCaptionWarning);
  EXPECT_FALSE(mode.Toggle());  // the leave request fails
  EXPECT_TRUE(mode.active());
  EXPECT_EQ(prompter.shown.back().text, kStudentNoDatabase);
  // Any body counts as a successful leave.
  commands.On(out, "whatever");
  EXPECT_EQ(mode.Toggle(), std::string(kStudentLeftPane));
  EXPECT_FALSE(mode.active());
  EXPECT_EQ(mode.state(), kStudentOff);
  EXPECT_EQ(prompter.shown.back().text, kStudentLeft);

  // Open lets the thread's waits pass so Shutdown can stop the poller thread.
  gate.Open();
  mode.Shutdown();
  EXPECT_FALSE(mode.poller().ThreadRunning());
}

// Requests of both of a student's fetchers in the order the service answers
// them; a poll can be held in flight until the test lets it through.
class ServiceOrder {
 public:
  // Both sides share one mutex and record each answered URL in the order served. The side
  // registered through Polls blocks while holding is on, and sets held_ so the test knows a poll
  // is in flight.
  class Side final : public Fetcher {
   public:
    Side(ServiceOrder& order, std::string reply) : order_(order), reply_(std::move(reply)) {}
    bool Fetch(const std::string& url, std::string& buffer, const FetchOptions&) override {
      std::unique_lock lock(order_.mutex_);
      if (order_.holdPolls_ && this == order_.polls_) {
        order_.held_ = true;
        order_.changed_.notify_all();
        // The wait releases the mutex, so ReleasePolls and the other side can take it while the
        // poll is held.
        order_.changed_.wait(lock, [this] { return !order_.holdPolls_; });
      }
      order_.answered_.push_back(url);
      buffer = reply_;
      return true;
    }
    void Abort() override {}

   private:
    ServiceOrder& order_;
    std::string reply_;
  };

  // Marks which Side is the poll side and returns it, so it can be passed straight to StudentMode.
  Side& Polls(Side& side) { polls_ = &side; return side; }
  // Clears held_ so WaitUntilAPollIsHeld waits for a newly held poll.
  void HoldPolls() { std::lock_guard lock(mutex_); holdPolls_ = true; held_ = false; }
  void WaitUntilAPollIsHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  void ReleasePolls() {
    { std::lock_guard lock(mutex_); holdPolls_ = false; }
    changed_.notify_all();
  }
  // Returns a copy taken under the lock, safe to read while the threads run.
  std::vector<std::string> Answered() { std::lock_guard lock(mutex_); return answered_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Side* polls_ = nullptr;
  bool holdPolls_ = false;
  bool held_ = false;
  std::vector<std::string> answered_;
};

// Enter, then let the first wait pass while polls are held, so the second S1 poll is held in
// flight. Then leave: the leave must wait for that poll, so the service answers two S1 polls and
// the leave comes last.
TEST(StudentModeTest, APollUnderWayWhenTheStudentLeavesIsAnsweredBeforeTheLeave) {
  HandOffQueue queue;
  RoundSleeper gate(queue, kStudentPollMs);
  InterruptibleSleeper waits(&gate);
  ServiceOrder order;
  ServiceOrder::Side commands(order, "OK");
  ServiceOrder::Side pollSide(order, "1");
  FakeStudentWindow window;
  ScriptedPrompter prompter;
  StudentConfig config;
  config.bases = {"http://p", "http://s", "http://m"};
  config.account.userId = "st";
  config.account.password = "pw";
  StudentMode mode(config, commands, order.Polls(pollSide), waits, window, prompter);
  const std::string out = "http://p/net_StudentInOut.asp" + kQuery + "&mode=out";

  ASSERT_TRUE(mode.Toggle());
  ASSERT_TRUE(queue.RunUntil([&] { return gate.Waiting(); }, 30s));
  // The next poll is sent and held at the service while the student leaves.
  order.HoldPolls();
  gate.Release();
  order.WaitUntilAPollIsHeld();
  // The 50 ms delay lets Toggle start the leave before the poll is let through. A leave that did
  // not wait would be answered before the held poll.
  std::thread service([&] {
    // The leave waits for the poll under way; let the poll through only once
    // the leave has started.
    std::this_thread::sleep_for(50ms);
    order.ReleasePolls();
  });
  prompter.answers = {PromptAnswer::Yes};
  EXPECT_EQ(mode.Toggle(), std::string(kStudentLeftPane));
  service.join();
  gate.Open();
  mode.Shutdown();

  // The leave is the last thing the service heard.
  const std::vector<std::string> answered = order.Answered();
  ASSERT_FALSE(answered.empty());
  EXPECT_EQ(answered.back(), out);
  // Two S1 polls are expected: the one sent before the first wait and the one held.
  EXPECT_EQ(std::count(answered.begin(), answered.end(), kS1), 2);
  EXPECT_TRUE(window.messages.empty());
}

}  // namespace
}  // namespace kestrel::test
