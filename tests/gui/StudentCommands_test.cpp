// Student mode's command in the trainer window with a scripted service: what
// the window shows when entering fails, when polling stops on an error, and
// when a close is refused.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "ModalDriver.h"
#include "OnlineFixture.h"
#include "app/CommandRules.h"
#include "app/TrainerFrame.h"
#include "classroom/StudentCommands.h"
#include "classroom/StudentMode.h"
#include "online/CDlgLogin.h"
#include "online/ServiceLogout.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel::test {
namespace {

constexpr int kPatienceMs = 30000;  // a guard, never a measure
const std::string kInOut = "http://p/net_StudentInOut.asp?id=u1&pwd=pw&mode=";
const std::string kS1 = "http://p/net_StudentS1.asp?id=u1&pwd=pw";

class StudentCommandsTest : public ::testing::Test {
 protected:
  // A trainer logged in with rights "3" through its start-up login.
  void Start(uint32_t pollMs) {
    const auto work = FreshGuiDir();
    AppConfig config = DefaultAppConfig(Folders::FromWork(work));
    ASSERT_TRUE(config.folders.CreateAll());
    ASSERT_EQ(WriteFileAtomically(work / "setup.ini", "[ACCOUNT]\r\n"), "");
    config.bases = kTestBases;
    commands_.OnPrefix(kLoginPrefix, {ScriptedFetcher::Body("3")});
    commands_.On(kUserDataUrl, "3,2099/12/31");
    prompter_.fallback = PromptAnswer::Ok;
    OnlineSeams seams;
    seams.fetcher = &commands_;
    seams.sleeper = &waits_;
    // Polls go to their own fetcher so each test can script and count them apart from command
    // requests.
    seams.studentFetcher = &polls_;
    seams.studentPollMs = pollMs;
    frame_ = std::make_unique<CTrainerFrame>(
        std::move(config), FrameServices{&clock_, &waits_, &prompter_, 1920}, std::move(seams));
    frame_->show();
    ModalDriver driver;
    // The queued action fills in the login dialog the frame opens and runs the login.
    driver.Then<CDlgLogin>([](CDlgLogin& d) {
      d.findChild<QLineEdit*>("account")->setText("u1");
      d.findChild<QLineEdit*>("password")->setText("pw");
      d.RunLogin();
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame_->LoggedIn(); }, kPatienceMs));
  }

  // Scripts a successful logout and leave and answers Yes to any confirm, since a No or a failed
  // logout keeps the frame open; a test that resets frame_ itself skips this.
  void TearDown() override {
    if (frame_ == nullptr) return;
    commands_.On(kLogoutUrl, "0");
    commands_.On(kInOut + "out", "OK");
    prompter_.fallback = PromptAnswer::Yes;
    frame_->close();
  }

  QString Pane0() const { return frame_->StatusPanes()->PaneText(0); }

  ManualClock clock_{5000};
  RecordingSleeper waits_;
  ScriptedPrompter prompter_;
  ScriptedFetcher commands_, polls_;
  std::unique_ptr<CTrainerFrame> frame_;
};

TEST_F(StudentCommandsTest, AnEntryTheServiceDoesNotTakeChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(20));
  const QString pane = Pane0();
  // No reply is scripted for the enter request, so it fails; RunCommand still reports the command
  // as handled.
  ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));  // the enter request fails
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].text, kStudentNoDatabase);
  EXPECT_EQ(prompter_.shown[0].caption, kCaptionError);
  EXPECT_FALSE(frame_->StudentMode());
  EXPECT_FALSE(frame_->StateOf(kCmdStudentMode).checked);
  EXPECT_EQ(Pane0(), pane);
  EXPECT_FALSE(frame_->Student().ThreadRunning());
  EXPECT_EQ(polls_.Urls().size(), 0u);
}

TEST_F(StudentCommandsTest, AnErrorStopsThePollingButNotStudentMode) {
  ASSERT_NO_FATAL_FAILURE(Start(20));
  commands_.On(kInOut + "in", "OK");
  // The first poll succeeds and the second fails, so exactly two polls happen before the thread
  // stops.
  polls_.On(kS1, {ScriptedFetcher::Body("1"), ScriptedFetcher::Failure()});
  ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));
  ASSERT_TRUE(QTest::qWaitFor([this] { return prompter_.shown.size() == 2; }, kPatienceMs));
  EXPECT_EQ(prompter_.shown[1].text, kStudentNetworkError);
  EXPECT_EQ(prompter_.shown[1].caption, kCaptionError);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !frame_->Student().ThreadRunning(); }, kPatienceMs));
  EXPECT_EQ(frame_->Student().State(), kStudentOff);
  EXPECT_TRUE(frame_->StudentMode());  // until the student leaves
  EXPECT_TRUE(frame_->StateOf(kCmdStudentMode).checked);
  EXPECT_FALSE(frame_->StateOf(kCmdOpenFile).enabled);
  EXPECT_EQ(polls_.CountStartingWith(kS1), 2);

  // Leaving and entering again starts a new polling thread.
  prompter_.answers = {PromptAnswer::Yes};
  commands_.On(kInOut + "out", "OK");
  // With Yes answering the confirm and the leave request scripted, this run of the command leaves
  // student mode.
  ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));
  EXPECT_FALSE(frame_->StudentMode());
  polls_.On(kS1, "1");
  ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));
  EXPECT_TRUE(frame_->StudentMode());
  // The first thread made two polls, so a count above 3 shows the new thread has polled.
  ASSERT_TRUE(QTest::qWaitFor([this] { return polls_.CountStartingWith(kS1) > 3; }, kPatienceMs));
  EXPECT_EQ(frame_->Student().State(), kStudentWaitingForDate);
}

TEST_F(StudentCommandsTest, ARefusedCloseKeepsPollingAndAcceptedOneStopsIt) {
  // An hour between polls means only the first poll runs during the test, so the final close must
  // interrupt the thread's wait.
  ASSERT_NO_FATAL_FAILURE(Start(3600 * 1000));
  commands_.On(kInOut + "in", "OK");
  polls_.On(kS1, "1");
  ASSERT_TRUE(frame_->RunCommand(kCmdStudentMode));
  ASSERT_TRUE(QTest::qWaitFor([this] { return polls_.CountStartingWith(kS1) > 0; }, kPatienceMs));

  prompter_.answers = {PromptAnswer::No};
  // A No to the confirm refuses the close before any leave request is sent.
  EXPECT_FALSE(frame_->close());
  EXPECT_TRUE(frame_->isVisible());
  EXPECT_TRUE(frame_->StudentMode());
  EXPECT_TRUE(frame_->Student().ThreadRunning());
  EXPECT_EQ(commands_.CountStartingWith(kInOut + "out"), 0);

  // The logout fails: still open, still polling.
  prompter_.answers = {PromptAnswer::Yes};
  // Rewinding the answer cursor lets the scripted Yes answer this close too.
  prompter_.next = 0;
  commands_.On(kLogoutUrl, "1");
  // The logout replies 1 here and 0 below; with 1 the close fails.
  EXPECT_FALSE(frame_->close());
  EXPECT_TRUE(frame_->Student().ThreadRunning());

  commands_.On(kLogoutUrl, "0");
  commands_.On(kInOut + "out", "OK");
  prompter_.next = 0;
  EXPECT_TRUE(frame_->close());  // the hour-long wait is cut short
  EXPECT_FALSE(frame_->Student().ThreadRunning());
  EXPECT_EQ(commands_.CountStartingWith(kInOut + "out"), 1);
  EXPECT_EQ(prompter_.shown.back().text, kConfirmLogout);
  // Destroying the frame here leaves TearDown nothing to close.
  frame_.reset();
}

}  // namespace
}  // namespace kestrel::test
