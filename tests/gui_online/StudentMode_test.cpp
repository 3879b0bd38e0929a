// Student mode in the running trainer against the practice service: the
// instructor's side is played by plain requests of the test, the student's by
// a CTrainerFrame whose polling thread hands everything to the window.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "FrameFixture.h"
#include "ModalDriver.h"
#include "OnlineSupport.h"
#include "app/CommandActions.h"
#include "app/CommandRules.h"
#include "app/TrainerFrame.h"
#include "classroom/StudentCommands.h"
#include "classroom/StudentMode.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "online/CDlgDownZip.h"
#include "online/CDlgLogin.h"
#include "online/CWebGrab.h"
#include "online/ReplyText.h"
#include "online/ScriptedFetcher.h"
#include "online/ServiceLogout.h"
#include "panels/Right5BView.h"
#include "panels/RightDownView.h"
#include "replay/SessionControl.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A guard against a flow that never arrives; never a measure of speed.
constexpr int kPatienceMs = 60000;

bool OnUiThread() {
  return QThread::currentThread() == QApplication::instance()->thread();
}

// The window's prompts, answered from a script; counts any shown off the
// user-interface thread.
class UiPrompter final : public Prompter {
 public:
  void Message(const std::string& text, const std::string& caption) override {
    if (!OnUiThread()) ++offThread;
    script.Message(text, caption);
  }
  PromptAnswer Ask(const std::string& text, const std::string& caption,
                   PromptButtons buttons) override {
    if (!OnUiThread()) ++offThread;
    return script.Ask(text, caption, buttons);
  }
  bool Showed(const std::string& text) const {
    for (const auto& shown : script.shown)
      if (shown.text == text) return true;
    return false;
  }

  ScriptedPrompter script;
  int offThread = 0;
};

// A polling fetcher whose requests are never answered: each waits until the
// fetcher is aborted, and then fails.
class HangingFetcher final : public Fetcher {
 public:
  bool Fetch(const std::string&, std::string&, const FetchOptions&) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.wait(lock, [this] { return aborted_; });
    --waiting_;
    return false;
  }
  void Abort() override {
    {
      std::lock_guard lock(mutex_);
      aborted_ = true;
    }
    changed_.notify_all();
  }
  bool Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
  }
  bool Aborted() const {
    std::lock_guard lock(mutex_);
    return aborted_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool aborted_ = false;
};

// Ends the test program when the guarded step has not returned within the
// patience: a hung close fails at once instead of stalling the whole run.
class Watchdog {
 public:
  explicit Watchdog(const char* what)
      : thread_([this, what] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                                 [this] { return done_; })) {
            std::fprintf(stderr, "%s did not return\n", what);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

class StudentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = &PracticeServer::Shared();
    ASSERT_TRUE(server_->ok()) << server_->error();
    bases_ = server_->Bases();
  }

  void TearDown() override {
    // Whatever happened, the account is logged out for the tests after.
    if (frame_ && frame_->isVisible()) {
      prompter_.script.fallback = PromptAnswer::Yes;
      frame_->close();
    }
    frame_.reset();
  }

  // A trainer logged in as `id` through its start-up login; `seams` as given
  // for the student's polling thread.
  void Start(const char* id, OnlineSeams seams) {
    work_ = FreshGuiDir();
    AppConfig config = DefaultAppConfig(Folders::FromWork(work_));
    ASSERT_TRUE(config.folders.CreateAll());
    ASSERT_EQ(WriteFileAtomically(work_ / "setup.ini", "[ACCOUNT]\r\n"), "");
    config.bases = bases_;
    config.installedVersion = PracticeServer::kLatestVersion;  // no update question
    seams.sleeper = &onlineWaits_;
    prompter_.script = ScriptedPrompter{};
    prompter_.script.fallback = PromptAnswer::Ok;
    prompter_.offThread = 0;
    const FrameServices services{&clock_, &frameWaits_, &prompter_, 1920};
    frame_ = std::make_unique<CTrainerFrame>(std::move(config), services, std::move(seams));
    frame_->resize(1600, 900);
    frame_->show();

    ModalDriver driver;
    driver.Then<CDlgLogin>([id](CDlgLogin& d) {
      d.findChild<QLineEdit*>("account")->setText(id);
      d.findChild<QLineEdit*>("password")->setText("student");
      d.findChild<QCheckBox*>("remember")->setChecked(false);
      d.RunLogin();
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame_->LoggedIn(); }, kPatienceMs));
  }

  StudentCommands& Student() { return frame_->Student(); }
  TrainerContext& Ctx() { return frame_->Context(); }
  QString Pane0() const { return frame_->StatusPanes()->PaneText(0); }

  bool Until(const std::function<bool()>& done) { return QTest::qWaitFor(done, kPatienceMs); }

  // An instructor page with the teacher's account and `query` after it.
  std::string Instructor(const std::string& page, const std::string& query = "") {
    CWebGrab grab;
    std::string buffer;
    EXPECT_TRUE(grab.Fetch(bases_.primary + "/" + page + "?id=teacher&pwd=teacher" + query, buffer))
        << page;
    return ReplyText(buffer);
  }

  // The student's row of the instructor's list: id, state, day, lots, result.
  std::string Row(const std::string& id) {
    const std::string list = Instructor("net_MasterRead.asp");
    const size_t at = list.find(id + ",");
    if (at == std::string::npos) return "";
    return list.substr(at, list.find('|', at) - at);
  }

  PracticeServer* server_ = nullptr;
  ServiceBases bases_;
  fs::path work_;
  ManualClock clock_{5000};
  RecordingSleeper frameWaits_;
  RecordingSleeper onlineWaits_;
  UiPrompter prompter_;
  std::unique_ptr<CTrainerFrame> frame_;
};

TEST_F(StudentFrameTest, ALessonRunsThroughTheFrameAndTheStudentLeaves) {
  OnlineSeams seams;
  seams.studentPollMs = 20;
  ASSERT_NO_FATAL_FAILURE(Start("student1", seams));
  const fs::path startedIn = fs::current_path();

  EXPECT_TRUE(frame_->StateOf(kCmdStudentMode).enabled);  // rights "3"
  EXPECT_FALSE(frame_->StateOf(kCmdStudentMode).checked);
  EXPECT_TRUE(frame_->StateOf(kCmdOpenFile).enabled);

  // Entering.
  ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));
  ASSERT_FALSE(prompter_.script.shown.empty());
  EXPECT_EQ(prompter_.script.shown.back().text, kStudentEntered);
  EXPECT_EQ(prompter_.script.shown.back().caption, kCaptionNotice);
  EXPECT_EQ(Pane0().toStdString(), kStudentEnteredPane);
  EXPECT_TRUE(frame_->StudentMode());
  EXPECT_TRUE(frame_->StateOf(kCmdStudentMode).checked);
  for (int greyed : {kCmdOpenFile, kCmdSpeed16, kCmdSpeed32, kCmdHistoryQuery})
    EXPECT_FALSE(frame_->StateOf(greyed).enabled) << greyed;
  EXPECT_TRUE(frame_->Actions().MenuAction(kCmdStudentMode)->isChecked());
  ASSERT_TRUE(Until([this] { return Row("student1").rfind("student1,1,", 0) == 0; }))
      << Row("student1");

  // Every download dialog: its texts, and on which thread they came.
  std::vector<std::string> statuses;
  int offThread = 0;
  QPointer<CDlgDownZip> dialog;
  QObject::connect(&Student(), &StudentCommands::DownloadDialogOpened, [&](CDlgDownZip* d) {
    if (!OnUiThread()) ++offThread;
    dialog = d;
    QObject::connect(d, &CDlgDownZip::StatusShown, [&](const QString& text) {
      if (!OnUiThread()) ++offThread;
      statuses.push_back(text.toStdString());
    });
  });

  // A day without data: the dialog keeps its text until the student closes
  // it, then the message; the date is not tried again.
  ASSERT_EQ(Instructor("net_MasterSelDate.asp", "&theDate=2013/05/04"), "");
  QTimer closer;
  closer.setInterval(1);
  // Runs inside the dialog's own loop, which holds the polling thread.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (dialog && dialog->isVisible() && Student().HandOffRunning()) {
      EXPECT_EQ(dialog->StatusText().toStdString(), FileNameReplyStatus("2"));
      dialog->grab().save(QString::fromStdString((work_ / "student-download.png").string()));
      dialog->findChild<QPushButton*>("close")->click();
    }
  });
  closer.start();
  ASSERT_TRUE(Until([this] { return prompter_.Showed(kStudentNoData); }));
  closer.stop();
  EXPECT_EQ(prompter_.script.shown.back().caption, kCaptionError);
  EXPECT_FALSE(Ctx().day->dayLoaded);
  const size_t noDataMessages = prompter_.script.shown.size();
  QTest::qWait(200);  // ten more polls of the same date
  EXPECT_EQ(prompter_.script.shown.size(), noDataMessages);
  EXPECT_EQ(Student().State(), kStudentWaitingForDate);

  // The day with data: downloaded, loaded by the window, acknowledged.
  statuses.clear();
  Ctx().settings.REAL_5B = 1;  // turned on after entering: still used
  ASSERT_EQ(Instructor("net_MasterSelDate.asp", "&theDate=2013/05/07"), "");
  ASSERT_TRUE(Until([this] { return Student().State() == kStudentDownloaded; }));
  EXPECT_TRUE(Ctx().day->dayLoaded);
  EXPECT_EQ(Ctx().day->dateText, "2013-05-07");
  EXPECT_TRUE(Ctx().day->hasRealBook);
  EXPECT_TRUE(frame_->BestFiveView()->isVisible());
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), kDownRequesting);
  EXPECT_EQ(statuses.back(), kDownBook);
  EXPECT_TRUE(dialog.isNull());                            // closed itself
  EXPECT_FALSE(frame_->StateOf(kCmdOpenSession).enabled);  // the instructor opens
  EXPECT_EQ(Row("student1").rfind("student1,2,2013/05/07,", 0), 0u) << Row("student1");
  frame_->grab().save(QString::fromStdString((work_ / "student-mode.png").string()));

  // The instructor opens: the session runs and the figures are reported.
  ASSERT_EQ(Instructor("net_MasterOpen.asp"), "");
  ASSERT_TRUE(Until([this] { return Student().State() == kStudentRunning; }));
  EXPECT_TRUE(Ctx().clock.sessionRunning);
  EXPECT_TRUE(frame_->TickListView()->HeartbeatActive());
  EXPECT_FALSE(frame_->StateOf(kCmdEndSession).enabled);
  ASSERT_TRUE(Until([this] { return Row("student1") == "student1,3,2013/05/07,0,0"; }))
      << Row("student1");

  // The instructor closes: the session ends with the instructor's notice.
  ASSERT_EQ(Instructor("net_MasterClose.asp"), "");
  ASSERT_TRUE(Until([this] { return Student().State() == kStudentEnded; }));
  EXPECT_FALSE(Ctx().clock.sessionRunning);
  EXPECT_EQ(prompter_.script.shown.back().text, kInstructorClosedText);
  EXPECT_EQ(prompter_.script.shown.back().caption, kCaptionNotice);
  EXPECT_FALSE(prompter_.script.shown.back().question);
  EXPECT_EQ(Row("student1").rfind("student1,5,", 0), 0u) << Row("student1");

  // Leaving, after the question.
  prompter_.script.answers = {PromptAnswer::Yes};
  prompter_.script.next = 0;
  ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));
  const auto& shown = prompter_.script.shown;
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2].text, kStudentLeaveQuestion);
  EXPECT_EQ(shown[shown.size() - 2].caption, kCaptionWarning);
  EXPECT_EQ(shown.back().text, kStudentLeft);
  EXPECT_EQ(Pane0().toStdString(), kStudentLeftPane);
  EXPECT_FALSE(frame_->StudentMode());
  EXPECT_FALSE(frame_->StateOf(kCmdStudentMode).checked);
  EXPECT_TRUE(frame_->StateOf(kCmdOpenSession).enabled);
  ASSERT_TRUE(Until([this] { return !Student().ThreadRunning(); }));
  EXPECT_EQ(Row("student1").rfind("student1,0,", 0), 0u) << Row("student1");

  // Nothing ran on the polling thread, and the working folder never moved.
  EXPECT_EQ(prompter_.offThread, 0);
  EXPECT_EQ(offThread, 0);
  EXPECT_EQ(fs::current_path(), startedIn);
  for (const auto& s : shown) EXPECT_NE(s.text, kStudentNetworkError);
}

TEST_F(StudentFrameTest, ClosingWhileThePollerWaitsOrFetchesEndsAtOnceAndLeaves) {
  const struct {
    const char* id;
    bool hang;  // the poll's request never answers
  } cases[] = {{"student2", false}, {"student3", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ScriptedFetcher answering;
    answering.OnPrefix(bases_.primary + "/net_StudentS1.asp", {ScriptedFetcher::Body("1")});
    HangingFetcher hanging;
    OnlineSeams seams;
    seams.studentFetcher = c.hang ? static_cast<Fetcher*>(&hanging) : &answering;
    seams.studentPollMs = 3600 * 1000;  // only an interrupted wait ends in time
    ASSERT_NO_FATAL_FAILURE(Start(c.id, seams));
    ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));
    ASSERT_TRUE(frame_->StudentMode());
    ASSERT_TRUE(Until([&] {
      return c.hang ? hanging.Waiting() : answering.CountStartingWith(bases_.primary) > 0;
    }));

    prompter_.script.answers = {PromptAnswer::Yes};  // log out and leave
    prompter_.script.next = 0;
    {
      Watchdog guard("closing the student's frame");
      EXPECT_TRUE(frame_->close());
    }
    EXPECT_FALSE(Student().ThreadRunning());
    EXPECT_EQ(hanging.Aborted(), c.hang);
    EXPECT_FALSE(frame_->LoggedIn());
    EXPECT_EQ(Row(c.id).rfind(std::string(c.id) + ",0,", 0), 0u) << Row(c.id);
    for (const auto& shown : prompter_.script.shown)
      EXPECT_TRUE(shown.text == kStudentEntered || shown.text == kConfirmLogout) << shown.text;
    frame_.reset();  // joins nothing more
  }
}

}  // namespace
}  // namespace kestrel::test
