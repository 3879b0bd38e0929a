#pragma once

// What a test needs to drive the trainer's instructor monitor against the
// practice service: an instructor's main window logged in, the monitor's
// waits sped up, and students reduced to their requests.

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameFixture.h"
#include "ModalDriver.h"
#include "OnlineSupport.h"
#include "app/TrainerFrame.h"
#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "online/CDlgLogin.h"
#include "online/CDlgLogout.h"
#include "online/CDlgMaster.h"
#include "online/CWebGrab.h"
#include "online/ReplyText.h"

namespace kestrel::test {

// Runs the event loop until `done` holds; false when `limit` passed first.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  QDeadlineTimer deadline(limit);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  return true;
}

// The monitor thread's waits: each moves the monitor's clock on by its whole
// length but takes a hundredth of it, so the class list is asked for about
// every 40 ms instead of every 3.5 s, without flooding the service.
class FastForwardSleeper final : public Sleeper {
 public:
  explicit FastForwardSleeper(ManualClock& clock) : clock_(clock) {}
  void SleepMs(uint32_t ms) override {
    clock_.Advance(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max<uint32_t>(1, ms / 100)));
  }

 private:
  ManualClock& clock_;
};

// A student's program reduced to its requests: no window, no thread.
class StudentRequests {
 public:
  StudentRequests(ServiceBases bases, std::string id)
      : bases_(std::move(bases)), id_(std::move(id)) {}

  // The page's reply text; "<no connection>" when the fetch failed.
  std::string Page(const std::string& page, const std::string& extra = "") {
    CWebGrab grab;
    std::string buffer;
    if (!grab.Fetch(bases_.primary + "/" + page + "?id=" + id_ + "&pwd=student" + extra, buffer))
      return "<no connection>";
    return WithoutLineFeeds(FullReplyText(buffer));
  }
  bool LogInAndEnter() {
    return Page("net_Login_Future.php", "&code=") == "3" &&
           Page("net_StudentInOut.asp", "&mode=in") == "OK";
  }
  void LeaveAndLogOut() {
    Page("net_StudentInOut.asp", "&mode=out");
    Page("net_Logout_Future.php");
  }
  // The polls of a student's program through one lesson.
  std::string PollForDay() { return Page("net_StudentS1.asp"); }
  std::string AcknowledgeDay() { return Page("net_StudentS1END.asp"); }
  std::string PollForOpen() { return Page("net_StudentS2.asp"); }
  std::string AcknowledgeOpen() { return Page("net_StudentS2END.asp"); }
  std::string Report(int lots, int result) {
    return Page("net_StudentS3.asp",
                "&dealLot=" + std::to_string(lots) + "&TotalLoss=" + std::to_string(result));
  }

  const std::string& id() const { return id_; }

 private:
  ServiceBases bases_;
  std::string id_;
};

// The trainer's main window, logged in as the practice instructor through the
// start-up login, with scripted prompts (answering yes), and the monitor's
// clock and waits ready to be handed to the monitor before its command.
class InstructorFrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server = &PracticeServer::Shared();
    ASSERT_TRUE(server->ok()) << server->error();
    work = FreshGuiDir();
    AppConfig config = DefaultAppConfig(Folders::FromWork(work));
    ASSERT_TRUE(config.folders.CreateAll());
    ASSERT_EQ(WriteFileAtomically(work / "setup.ini", "[ACCOUNT]\r\n"), "");
    config.bases = server->Bases();
    config.installedVersion = "999";  // no update is offered
    prompter.fallback = PromptAnswer::Yes;
    FrameServices services{&frameClock, &frameWaits, &prompter, 1920};
    OnlineSeams seams;
    seams.sleeper = &frameWaits;
    seams.prompter = &prompter;
    seams.openUrl = [](const QUrl&) { return true; };
    frame = std::make_unique<CTrainerFrame>(std::move(config), services, seams);
    frame->Monitor().SetSeams(Seams());
    frame->resize(1200, 800);
    frame->show();

    ModalDriver driver;
    driver.Then<CDlgLogin>([](CDlgLogin& d) {
      d.findChild<QLineEdit*>("account")->setText("teacher");
      d.findChild<QLineEdit*>("password")->setText("teacher");
      d.findChild<QCheckBox*>("remember")->setChecked(false);
      d.RunLogin();
    });
    ASSERT_TRUE(WaitFor([this] { return frame->LoggedIn(); })) << "the instructor's login";
    ASSERT_TRUE(frame->Online().Account().IsInstructor());
  }

  void TearDown() override {
    for (StudentRequests& s : students) s.LeaveAndLogOut();
    CloseFrame();
  }

  // The program closes: the confirmation (yes), the logout and its dialog.
  void CloseFrame() {
    if (!frame || !frame->isVisible()) return;
    ModalDriver driver;
    if (frame->LoggedIn()) driver.Then<CDlgLogout>([](CDlgLogout& d) { d.Run(); });
    frame->close();
  }

  // The monitor's stand-ins: the fast waits and the scripted prompts.
  MonitorSeams Seams() {
    MonitorSeams seams;
    seams.clock = &monitorClock;
    seams.waits = &monitorWaits;
    seams.prompter = &prompter;
    return seams;
  }

  // Command 33003 as the menu runs it; the window it opened.
  CDlgMaster* OpenMonitor() {
    if (!frame->RunCommand(kCmdInstructorMonitor)) return nullptr;
    return frame->Monitor().Window();
  }

  // Students who log in and enter class mode; they leave again at the end.
  void EnterStudents(std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
      students.emplace_back(server->Bases(), id);
      ASSERT_TRUE(students.back().LogInAndEnter()) << id;
    }
  }

  PracticeServer* server = nullptr;
  std::filesystem::path work;
  ManualClock frameClock{5000};
  RecordingSleeper frameWaits{&frameClock};
  ManualClock monitorClock{1000};
  FastForwardSleeper monitorWaits{monitorClock};
  ScriptedPrompter prompter;
  std::unique_ptr<CTrainerFrame> frame;
  std::vector<StudentRequests> students;
};

}  // namespace kestrel::test
